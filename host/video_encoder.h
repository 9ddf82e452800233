// The video of a recording: ffmpeg turns the frame PNGs and the WAV into one file.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Encodes DIR/frame-%06d.png (from first_frame) and DIR/audio.wav into output: nearest-neighbour
// to 1600 x 1200 (4:3, sharp pixels) before chroma subsampling, at the VGA's 125875/1796
// frames per second. Returns an error text.
std::string encode_video(const std::string& dir, const std::string& output,
                         int64_t first_frame = 0);
bool ffmpeg_available();

}  // namespace host
