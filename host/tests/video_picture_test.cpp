// The indexed frame on ffmpeg's pipe, once ffmpeg repeats its columns and rows and looks its
// palette up, is exactly the picture drawn at the video's size.
#include "host/video_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace {

// 256 colours of three bytes each: 256 * 3 = 768.
constexpr size_t kPaletteBytes = 768;

struct Frame {
    int width, height;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // 6-bit triples
};

// The fixed seed makes the same frame in each run, so a failure can be repeated. Pixels are drawn
// before the palette; swapping the loops would change both.
Frame random_frame(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Frame f{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height),
            std::vector<uint8_t>(kPaletteBytes)};
    for (uint8_t& p : f.pixels) {
        p = static_cast<uint8_t>(random());
    }
    for (uint8_t& c : f.palette) {
        // Keeps each channel to 0..63, the range of a 6-bit palette.
        c = static_cast<uint8_t>(random() % 64);
    }
    return f;
}

// What ffmpeg makes of the pipe's frame: each pixel repeated, through the palette after it.
std::vector<uint8_t> as_ffmpeg_scales(const host::VideoPicture& p) {
    const host::PipeShape& s = p.shape;
    // The palette follows the last index directly, at width * height of the pipe's shape, not of
    // the video: for 1600x400 indexes it begins at byte 640000.
    const uint8_t* palette = p.bytes.data() + static_cast<size_t>(s.width) * s.height;
    std::vector<uint8_t> rgb;
    // Walks the video's size and divides back to the pipe's: with a row repeat of 3, output rows
    // 0, 1 and 2 read pipe row 0, and row 3 reads row 1.
    for (int y = 0; y < s.height * s.row_repeat; ++y) {
        for (int x = 0; x < s.width * s.column_repeat; ++x) {
            const uint8_t index =
                p.bytes[static_cast<size_t>(y / s.row_repeat) * s.width + x / s.column_repeat];
            uint32_t argb = 0;
            // Four bytes an entry, copied into a word in the machine's own byte order; alpha is
            // then the top byte and must be opaque.
            std::memcpy(&argb, palette + index * 4, 4);
            EXPECT_EQ(argb >> 24, 0xFFu);
            rgb.push_back(static_cast<uint8_t>(argb >> 16));
            rgb.push_back(static_cast<uint8_t>(argb >> 8));
            rgb.push_back(static_cast<uint8_t>(argb));
        }
    }
    return rgb;
}

// At 1600x1200 the 200 and 400 rows of the two screens repeat 6 and 3 times, so the pipe can leave
// a factor of 3 to ffmpeg and carry 400 rows. Across, 1600 / 320 is 5 but 1600 / 720 is not whole,
// so the columns stay at 1600. At 5760 across the factors are 18 and 8, which share 2: 2880
// columns.
TEST(VideoPicture, ThePipesShapeIsTheSmallestThatScalesBothScreensExactly) {
    struct Case {
        int width, height;
        host::PipeShape shape;
    };
    // A whole factor along an axis only where both screens' pixels come in whole runs of it.
    for (const Case& c : {Case{1600, 1200, {1600, 400, 1, 3}}, Case{3200, 2400, {3200, 400, 1, 6}},
                          Case{5760, 4320, {2880, 4320, 2, 1}}, Case{640, 480, {640, 480, 1, 1}},
                          Case{320, 240, {320, 240, 1, 1}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const host::PipeShape s = host::pal8_pipe_shape(c.width, c.height);
        EXPECT_EQ(s.width, c.shape.width);
        EXPECT_EQ(s.height, c.shape.height);
        EXPECT_EQ(s.column_repeat, c.shape.column_repeat);
        EXPECT_EQ(s.row_repeat, c.shape.row_repeat);
    }
}

TEST(VideoPicture, ThePipesFrameScaledByFfmpegIsThePictureAtTheVideosSize) {
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{
             {1600, 1200}, {3200, 2400}, {5760, 4320}, {640, 480}, {800, 600}, {320, 240}}) {
        for (const Frame& frame : {random_frame(pc::kGraphicsWidth, pc::kGraphicsHeight, 1),
                                   random_frame(pc::kTextWidth, pc::kTextHeight, 2)}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " from " +
                         std::to_string(frame.width));
            // New pictures for each frame, so nothing drawn earlier can hide a difference.
            host::VideoPicture pipe, whole;
            host::video_picture_init(pipe, host::VideoPixels::pal8, width, height);
            host::video_picture_init(whole, host::VideoPixels::rgb24, width, height);
            host::draw_video_picture(pipe, frame.pixels.data(), frame.palette.data(), frame.width,
                                     frame.height);
            host::draw_video_picture(whole, frame.pixels.data(), frame.palette.data(), frame.width,
                                     frame.height);
            // Compared inside EXPECT_TRUE so that a mismatch does not print the bytes: at
            // 5760x4320 each side holds over 74 million.
            EXPECT_TRUE(as_ffmpeg_scales(pipe) == whole.bytes);
        }
    }
}

// A frame like the one before is not drawn again, but one with only its palette changed is.
TEST(VideoPicture, APaletteChangeAloneIsDrawn) {
    Frame frame = random_frame(pc::kGraphicsWidth, pc::kGraphicsHeight, 3);
    host::VideoPicture pipe;
    host::video_picture_init(pipe, host::VideoPixels::pal8, 1600, 1200);
    host::draw_video_picture(pipe, frame.pixels.data(), frame.palette.data(), frame.width,
                             frame.height);
    // A copy, since the next draw changes the picture's bytes in place.
    const std::vector<uint8_t> before = pipe.bytes;
    // Changes the first channel of a colour that pixel 0 uses, so the change shows in the picture.
    // Flipping the lowest bit always gives another value and stays within 6 bits: 63 becomes 62.
    frame.palette[frame.pixels[0] * 3] ^= 1;
    host::draw_video_picture(pipe, frame.pixels.data(), frame.palette.data(), frame.width,
                             frame.height);
    EXPECT_NE(pipe.bytes, before);
    // A picture with no earlier frame has to be drawn in full; matching it shows that the redrawn
    // one kept nothing of the old palette.
    host::VideoPicture fresh;
    host::video_picture_init(fresh, host::VideoPixels::pal8, 1600, 1200);
    host::draw_video_picture(fresh, frame.pixels.data(), frame.palette.data(), frame.width,
                             frame.height);
    EXPECT_EQ(pipe.bytes, fresh.bytes);
}

}  // namespace
