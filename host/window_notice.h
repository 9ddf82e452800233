// Text the window draws over its picture (a notice at the bottom left, the keys' help at the
// top left), in the machine's 8x8 font scaled with the picture. It lives in the window's
// output only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class TextPlace : uint8_t { top, bottom };

// Draws lines on a dark box into ARGB8888 pixels of the window's output (width x height, pitch
// bytes a row), with font the machine's 8x8 glyphs.
void draw_text_box(const std::vector<std::string>& lines, TextPlace place, const uint8_t* font,
                   uint8_t* pixels, int pitch, int width, int height);

}  // namespace host
