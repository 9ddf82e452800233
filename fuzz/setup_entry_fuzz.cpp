// The setup's number entries: the conversion that ReadNumber hands its text to (the key loop
// that builds the text lives in the setup program's main file and reads the BIOS keyboard, so
// only the conversion is fuzzed). Decimal entries as typed, hexadecimal ones behind "$".
#include <cstddef>
#include <cstdint>
#include <string>

#include "setup/setup_text.h"

namespace {
bool only(const std::string& text, const char* allowed) {
    return text.find_first_not_of(allowed) == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string entry(reinterpret_cast<const char*>(data), size);
    for (const std::string& text : {entry, "$" + entry}) {
        const auto value = setup::ConvertNumber(text);
        if (value && !only(text, " +-$0123456789ABCDEFabcdef")) {
            __builtin_trap();  // nothing but blanks, a sign, the marker and digits converts
        }
        // What the setup shows for a port reads back as the same port.
        if (value && *value != 0) {
            std::string shown = setup::HexText(*value);
            shown.pop_back();  // the "h"
            const auto again = setup::ConvertNumber("$" + shown);
            if (!again || *again != *value) {
                __builtin_trap();
            }
        }
    }
    // Digits only, as the entry keys give them: a decimal number up to 65535 converts to itself.
    if (!entry.empty() && entry.size() <= 5 && only(entry, "0123456789")) {
        const unsigned long n = std::stoul(entry);
        const auto value = setup::ConvertNumber(entry);
        if (n <= 0xFFFF && (!value || *value != n)) {
            __builtin_trap();
        }
    }
    return 0;
}
