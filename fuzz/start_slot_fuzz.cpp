// The loader's command line: the start slot. The input is the argument list, arguments
// separated by NUL bytes. The slot is always one the slot table knows, and a plain decimal
// number in the 16-bit integer range gives its low 8 bits (1 above 16).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "loader/slots.h"

namespace {
// The number a plain "[+-]digits" text stands for, when it fits a 16-bit integer.
bool plain_number(const std::string& text, long& value) {
    size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (i == text.size() || text.size() > 7) {
        return false;
    }
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return false;
        }
    }
    value = std::stol(text);
    return value >= -32768 && value <= 32767;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    const uint8_t slot = loader::ParseStartSlot(args);
    if (slot > loader::kLastSlot) {
        __builtin_trap();
    }
    const int first = loader::FirstSlotFile(slot);
    if (first < 0 || first >= loader::kSlotFileCount) {
        __builtin_trap();
    }
    long value = 0;
    if (args.size() == 1 && plain_number(args[0], value)) {
        const uint8_t low = static_cast<uint8_t>(value & 0xFF);
        if (slot != (low > loader::kLastSlot ? loader::kDefaultSlot : low)) {
            __builtin_trap();
        }
    } else if (args.size() != 1 && slot != loader::kDefaultSlot) {
        __builtin_trap();
    }
    return 0;
}
