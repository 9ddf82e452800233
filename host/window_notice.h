// A notice (host/core/notices.h) drawn over the window's picture: one line at the bottom
// left, in the machine's 8x8 font scaled with the picture. It lives in the window's output
// only.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Draws text into ARGB8888 pixels of the window's output (width x height, pitch bytes a row),
// with font the machine's 8x8 glyphs.
void draw_notice(const std::string& text, const uint8_t* font, uint8_t* pixels, int pitch,
                 int width, int height);

}  // namespace host
