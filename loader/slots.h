// The part programs in the order of the numbers in their names, the start slot that picks the
// first of them, and the files the loader checks before it starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace loader {

inline constexpr int kSlotFileCount = 17;
inline constexpr std::array<const char*, kSlotFileCount> kSlotFiles = {
    "korvelt2.dat", "korvelt3.dat", "korvelt4.dat", "korvelt5.dat", "korvelt6.dat", "korvelt7.dat",
    "korvelt8.dat", "korvelt9.dat", "korvel10.dat", "korvel11.dat", "korvel12.dat", "korvel13.dat",
    "korvel14.dat", "korvel15.dat", "korvel16.dat", "korvel17.dat", "korvel18.dat"};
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
