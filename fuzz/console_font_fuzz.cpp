/*
 * Feeds arbitrary bytes to the console font parser, with 16 and then 8, into one buffer.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/console_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> glyphs(256 * 16);
    pc::parse_console_font(data, size, 16, glyphs.data());
    pc::parse_console_font(data, size, 8, glyphs.data());
    return 0;
}
