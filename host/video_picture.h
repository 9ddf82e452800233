// A frame of the machine at the video's size, nearest-neighbour, in the pixel format ffmpeg
// reads on its pipe: palette-indexed (the palette after the pixels) or planar 4:2:0 YUV.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

enum class VideoPixels : uint8_t { indexed, yuv420 };

struct VideoPicture {
    VideoPixels format = VideoPixels::indexed;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;  // what one frame on the pipe holds
    std::vector<int> column_of;  // source column of each video column
    int source_width = 0;        // the size column_of is for
};

void video_picture_init(VideoPicture& picture, VideoPixels format, int width, int height);
// pixels: source_width x source_height palette indices; palette: 256 6-bit RGB triples.
void draw_video_picture(VideoPicture& picture, const uint8_t* pixels, const uint8_t* palette,
                        int source_width, int source_height);

}  // namespace host
