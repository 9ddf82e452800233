// A published frame as pictures: its hash, its PNG, its RGB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

// 6-bit DAC components widened to 8 bits as the card's DAC does: (v << 2) | (v >> 4).
inline uint8_t widen6(uint8_t v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// A hash of what the frame shows: its size, its pixels and its palette.
uint64_t frame_hash(const pc::FrameSlot& frame);
// Graphics: 8-bit indexed PNG with the DAC palette; text: RGB. Returns an error text.
std::string write_frame_png(const pc::FrameSlot& frame, const std::string& path);
// RGB24 pixels, width x height, as a PNG. Returns an error text.
std::string write_rgb_png(const std::string& path, int width, int height, const uint8_t* rgb);
// RGB24 pixels of the frame.
void frame_rgb(const pc::FrameSlot& frame, std::vector<uint8_t>& out);

}  // namespace host
