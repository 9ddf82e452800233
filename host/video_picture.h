// A frame of the machine at the video's size, nearest-neighbour, in the pixel format ffmpeg
// reads on its pipe: RGB24 (exact colours) or planar 4:2:0 YUV. (ffmpeg's raw reader takes a
// palette after the pixels only once, so indexed frames with a changing palette do not pass.)
#pragma once

#include <cstdint>
#include <vector>

namespace host {

enum class VideoPixels : uint8_t { rgb24, yuv420 };

struct VideoPicture {
    VideoPixels format = VideoPixels::rgb24;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;  // what one frame on the pipe holds
    std::vector<int> column_of;  // source column of each video column
    int source_width = 0;        // the size column_of is for
    // The source bytes holds now: a quarter of the show's frames repeat the one before, and
    // are not drawn again.
    std::vector<uint8_t> drawn;  // palette, then pixels
    int drawn_width = 0, drawn_height = 0;
};

void video_picture_init(VideoPicture& picture, VideoPixels format, int width, int height);
// pixels: source_width x source_height palette indices; palette: 256 6-bit RGB triples.
void draw_video_picture(VideoPicture& picture, const uint8_t* pixels, const uint8_t* palette,
                        int source_width, int source_height);

}  // namespace host
