#include "loader/slots.h"

#include <cstdint>

namespace loader {
namespace {

constexpr int32_t kIntegerMin = -32768;
constexpr int32_t kIntegerMax = 32767;

// The run-time library's conversion to a 16-bit integer: an optional sign and digits, nothing
// else, within range.
bool ConvertInteger(const std::string& text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    int32_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        v = v * 10 + (text[i] - '0');
        if (v > kIntegerMax + 1) {
            return false;
        }
    }
    v = negative ? -v : v;
    if (v < kIntegerMin || v > kIntegerMax) {
        return false;
    }
    value = v;
    return true;
}

}  // namespace

uint8_t ParseStartSlot(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        return kDefaultSlot;
    }
    int32_t value = 0;
    if (!ConvertInteger(arguments[0], value)) {
        return kDefaultSlot;
    }
    const uint8_t slot = static_cast<uint8_t>(value & 0xFF);
    return slot > kLastSlot ? kDefaultSlot : slot;
}

int FirstSlotFile(uint8_t slot) {
    constexpr int kTitleSlot = 2;
    if (slot <= kDefaultSlot) {
        return 0;
    }
    // Slot 2 is the title; from slot 3 on, slot n is file n because the title's follower has
    // no slot of its own.
    return slot == kTitleSlot ? 1 : slot;
}

std::vector<std::string> CheckedFiles() {
    std::vector<std::string> files = {"korvelt1.dat", "korvelt1.tbl"};
    files.insert(files.end(), kSlotFiles.begin(), kSlotFiles.end());
    files.push_back(show_slots::kSetup.file);
    files.push_back("korvelta.mod");
    files.push_back(show_slots::kLoader.file);
    return files;
}

}  // namespace loader
