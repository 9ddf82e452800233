// The text-mode fonts: CP437 glyphs read from a Debian console font (PSF, gzip or plain),
// found through the font's Unicode table.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

inline constexpr const char* kConsoleFont16 = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
inline constexpr const char* kConsoleFont8 = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

// Fills out[256 * height] with the glyph rows (bit 7 leftmost) of every CP437 code; a code
// the font lacks gets the font's replacement glyph or stays empty. Returns an error text,
// empty on success.
std::string load_console_font(const std::string& path, int height, uint8_t* out);
// The same from bytes already in memory (the file's contents after decompression).
std::string parse_console_font(const uint8_t* data, size_t size, int height, uint8_t* out);

}  // namespace pc
