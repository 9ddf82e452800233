// A picture of a text screen as a VGA shows it: 9 x 16 cells, the 16-colour text palette.
#pragma once

#include <cstdint>
#include <string>

#include "text_screen.h"

namespace closing {

// glyphs: 256 glyphs of 16 rows in code page 437 order (pc::load_console_font). Empty on
// success, else what went wrong.
std::string write_preview_png(const TextScreen& screen, const uint8_t* glyphs,
                              const std::string& path);

}  // namespace closing
