// A frame of the machine as ffmpeg reads it on its pipe. To encode, it goes as palette indices
// with its palette (ffmpeg's raw reader takes a palette after each frame's pixels), at the
// smallest size from which ffmpeg's nearest-neighbour scaling by whole factors makes the
// video's size; to check a capture, as RGB24 at the video's size. Either way each video pixel
// is the source pixel at x * source_width / video_width (rows alike).
#pragma once

#include <cstdint>
#include <vector>

namespace host {

enum class VideoPixels : uint8_t { rgb24, pal8 };

// The frame on the pipe: its size, and how many times ffmpeg repeats each column and row.
struct PipeShape {
    int width = 0;
    int height = 0;
    int column_repeat = 1;
    int row_repeat = 1;
};

// For a video of this size, the pipe's shape that draws graphics and text frames alike exactly
// as drawing at the video's size would.
PipeShape pal8_pipe_shape(int video_width, int video_height);

struct VideoPicture {
    VideoPixels format = VideoPixels::rgb24;
    PipeShape shape;
    std::vector<uint8_t> bytes;  // what one frame on the pipe holds
    std::vector<int> column_of;  // source column of each pipe column
    int source_width = 0;        // the size column_of is for
    // The source bytes holds now: a quarter of the show's frames repeat the one before, and
    // are not drawn again.
    std::vector<uint8_t> drawn;  // palette, then pixels
    int drawn_width = 0, drawn_height = 0;
};

void video_picture_init(VideoPicture& picture, VideoPixels format, int video_width,
                        int video_height);
// pixels: source_width x source_height palette indices; palette: 256 6-bit RGB triples.
void draw_video_picture(VideoPicture& picture, const uint8_t* pixels, const uint8_t* palette,
                        int source_width, int source_height);

}  // namespace host
