// The text-mode fonts: CP437 glyphs read from a Debian console font (PSF, gzip or plain),
// found through the font's Unicode table.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// No one Debian font has every CP437 glyph: FullGreek lacks six that Uni2 has (and draws
// the double lines and shades Uni2 lacks), so the first font is taken and the second fills in.
inline constexpr const char* kConsoleFont16 = "/usr/share/consolefonts/FullGreek-VGA16.psf.gz";
inline constexpr const char* kConsoleFont16Fill = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
inline constexpr const char* kConsoleFont8 = "/usr/share/consolefonts/FullGreek-VGA8.psf.gz";
inline constexpr const char* kConsoleFont8Fill = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

// Fills out[256 * height] with the glyph rows (bit 7 leftmost) of every CP437 code; a code
// the font lacks gets the glyph of the fill font (when given), else the font's replacement
// glyph, else stays empty. Returns an error text, empty on success.
std::string load_console_font(const std::string& path, int height, uint8_t* out,
                              const std::string& fill = {});
// The same from bytes already in memory (the file's contents after decompression); missing
// glyphs are marked in found[256] when it is given, and left as they were in out.
std::string parse_console_font(const uint8_t* data, size_t size, int height, uint8_t* out,
                               bool* found = nullptr);

}  // namespace pc
