// User text quoted in a message: cut to a sensible length, control characters shown as '?',
// so a message stays one line whatever was typed.
#pragma once

#include <string>

namespace pc {

inline std::string printable(const std::string& text) {
    std::string out = text.substr(0, 80);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

}  // namespace pc
