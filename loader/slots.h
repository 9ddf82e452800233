// The part programs in the order of the numbers in their names, the start slot that picks the
// first of them, and the files the loader checks before it starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "show_slots.h"

namespace loader {

// The parts are the effects of show/slots.txt, which the build writes out as show_slots.h.
inline constexpr int kSlotFileCount = static_cast<int>(std::size(show_slots::kParts));
constexpr std::array<const char*, kSlotFileCount> slot_files() {
    std::array<const char*, kSlotFileCount> files{};
    for (int i = 0; i < kSlotFileCount; ++i) {
        files[i] = show_slots::kParts[i].file;
    }
    return files;
}
inline constexpr std::array<const char*, kSlotFileCount> kSlotFiles = slot_files();
// Runs only straight after the title part, and not when that one was skipped with Esc.
inline constexpr const char* kTitleFollower = "korvelt4.dat";

inline constexpr uint8_t kDefaultSlot = 1;
inline constexpr uint8_t kLastSlot = 16;

// None or exactly one argument, a decimal number: its low 8 bits, or 1 when it is no number
// or above 16.
uint8_t ParseStartSlot(const std::vector<std::string>& arguments);
// The index in kSlotFiles of the first file run for a start slot.
int FirstSlotFile(uint8_t slot);

// In the order they are checked.
std::vector<std::string> CheckedFiles();

}  // namespace loader
