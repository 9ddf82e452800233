// A picture of a text screen as a VGA shows it: 9 x 16 cells, the 16-colour text palette.
#pragma once

#include <string>

#include "psf_font.h"
#include "text_screen.h"

namespace closing {

// Empty on success, else what went wrong.
std::string write_preview_png(const TextScreen& screen, const PsfFont& font,
                              const std::string& path);

}  // namespace closing
