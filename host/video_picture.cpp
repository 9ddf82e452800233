/*
 * Scales a frame of palette indices to the picture sent to ffmpeg, as rgb24 at the full video size
 * or as pal8 at a smaller size with its palette behind the pixels. video_picture_init fixes the
 * format and size and must come first; draw_video_picture then fills the bytes, or leaves them
 * alone when the same frame comes again. The column map and a copy of the last frame are kept
 * between calls.
 */
#include "host/video_picture.h"

#include <cstring>

#include "host/frame_image.h"
#include "pc/machine.h"

namespace host {
namespace {
constexpr size_t kPaletteBytes = 768;  // 256 6-bit RGB triples
constexpr int kColours = 256;
constexpr size_t kPipePaletteBytes = kColours * 4;  // ffmpeg's: 0xAARRGGBB in host order
constexpr uint32_t kOpaque = 0xFF000000u;

// The largest whole factor by which ffmpeg may repeat pipe pixels along an axis of `length`
// video pixels: the source pixel of every video pixel must be that of the first in its run.
int repeat_along(int length, int graphics, int text) {
    // Tries factors from the largest down, so the first exact one is the answer. With source sizes
    // of 320 and 640 on a length of 1280, 4 fails because pixel 2 of the larger source's mapping
    // is 1 while pixel 0's is 0; 2 holds for both.
    for (int repeat = length; repeat > 1; --repeat) {
        if (length % repeat != 0) {
            continue;
        }
        bool exact = true;
        for (int x = 0; x < length && exact; ++x) {
            const int first = x / repeat * repeat;
            exact = x * graphics / length == first * graphics / length &&
                    x * text / length == first * text / length;
        }
        if (exact) {
            return repeat;
        }
    }
    return 1;
}

int video_width(const VideoPicture& p) {
    return p.shape.width * p.shape.column_repeat;
}

// The map is rebuilt only when the source width changes. Each pipe column takes the source column
// of its first video pixel: with a width of 640, a repeat of 2 and a source of 320, column 3 maps
// to 3 * 2 * 320 / 1280 = 1.
void map_columns(VideoPicture& p, int source_width) {
    if (p.source_width == source_width) {
        return;
    }
    const int width = video_width(p);
    p.column_of.resize(static_cast<size_t>(p.shape.width));
    for (int x = 0; x < p.shape.width; ++x) {
        p.column_of[static_cast<size_t>(x)] = x * p.shape.column_repeat * source_width / width;
    }
    p.source_width = source_width;
}

int row_of(const VideoPicture& p, int y, int source_height) {
    return y * p.shape.row_repeat * source_height / (p.shape.height * p.shape.row_repeat);
}

// Nearest-neighbour, `bytes` per pixel from each pixel's entry in `table`.
template <size_t bytes>
void draw_scaled(VideoPicture& p, const uint8_t* pixels, const uint8_t* table, int source_width,
                 int source_height) {
    const size_t stride = static_cast<size_t>(p.shape.width) * bytes;
    int last_row = -1;
    for (int y = 0; y < p.shape.height; ++y) {
        uint8_t* out = p.bytes.data() + static_cast<size_t>(y) * stride;
        const int row = row_of(p, y, source_height);
        // Enlarging gives runs of rows from one source row, so the row just drawn is copied.
        // last_row starts at -1, so the first row is always drawn and there is a row above to
        // copy.
        if (row == last_row) {
            std::memcpy(out, out - stride, stride);
            continue;
        }
        last_row = row;
        const uint8_t* in = pixels + static_cast<size_t>(row) * source_width;
        // At equal widths the column map is x to x, and the one-byte table from draw_pal8 maps
        // each index to itself, so the row can be copied whole. A one-byte table that changed
        // values would be bypassed here.
        if (bytes == 1 && p.shape.width == source_width) {
            std::memcpy(out, in, stride);
            continue;
        }
        for (int x = 0; x < p.shape.width; ++x) {
            std::memcpy(out + x * bytes, table + in[p.column_of[static_cast<size_t>(x)]] * bytes,
                        bytes);
        }
    }
}

void draw_rgb(VideoPicture& p, const uint8_t* pixels, const uint8_t* palette, int source_width,
              int source_height) {
    // The palette is widened once into a table of three bytes per colour, so each pixel needs only
    // a copy.
    uint8_t rgb[kPaletteBytes];
    for (size_t i = 0; i < kPaletteBytes; ++i) {
        rgb[i] = widen6(palette[i]);
    }
    draw_scaled<3>(p, pixels, rgb, source_width, source_height);
}

void draw_pal8(VideoPicture& p, const uint8_t* pixels, const uint8_t* palette, int source_width,
               int source_height) {
    uint8_t identity[kColours];
    for (int i = 0; i < kColours; ++i) {
        identity[i] = static_cast<uint8_t>(i);
    }
    draw_scaled<1>(p, pixels, identity, source_width, source_height);
    // The palette fills the last 1024 bytes, right behind the pixels. A colour widened to 255, 0,
    // 0 becomes 0xFFFF0000.
    uint8_t* entries = p.bytes.data() + p.bytes.size() - kPipePaletteBytes;
    for (int i = 0; i < kColours; ++i) {
        const uint32_t argb = kOpaque | static_cast<uint32_t>(widen6(palette[i * 3])) << 16 |
                              static_cast<uint32_t>(widen6(palette[i * 3 + 1])) << 8 |
                              widen6(palette[i * 3 + 2]);
        std::memcpy(entries + i * 4, &argb, 4);
    }
}
}  // namespace

PipeShape pal8_pipe_shape(int video_width, int video_height) {
    PipeShape shape;
    shape.column_repeat = repeat_along(video_width, pc::kGraphicsWidth, pc::kTextWidth);
    shape.row_repeat = repeat_along(video_height, pc::kGraphicsHeight, pc::kTextHeight);
    // The division leaves no remainder, since repeat_along returns only divisors of the length.
    shape.width = video_width / shape.column_repeat;
    shape.height = video_height / shape.row_repeat;
    return shape;
}

void video_picture_init(VideoPicture& p, VideoPixels format, int video_width, int video_height) {
    p.format = format;
    if (format == VideoPixels::pal8) {
        p.shape = pal8_pipe_shape(video_width, video_height);
    } else {
        p.shape = PipeShape{video_width, video_height, 1, 1};
    }
    const size_t pixels = static_cast<size_t>(p.shape.width) * p.shape.height;
    // At 1600x1200, rgb24 takes 5,760,000 bytes; pal8 takes one byte per pipe pixel plus the
    // palette.
    p.bytes.assign(format == VideoPixels::rgb24 ? pixels * 3 : pixels + kPipePaletteBytes, 0);
    // No real source has width 0, so the next draw rebuilds the column map for the new shape.
    p.source_width = 0;
    p.drawn.clear();  // the bytes hold no frame yet
}

void draw_video_picture(VideoPicture& p, const uint8_t* pixels, const uint8_t* palette,
                        int source_width, int source_height) {
    const size_t count = static_cast<size_t>(source_width) * source_height;
    // The sizes are compared as well as the bytes, since 320x200 and 200x320 have equally many
    // pixels. The length test comes before memcmp, so an empty copy is never read.
    if (p.drawn_width == source_width && p.drawn_height == source_height &&
        p.drawn.size() == kPaletteBytes + count &&
        std::memcmp(p.drawn.data(), palette, kPaletteBytes) == 0 &&
        std::memcmp(p.drawn.data() + kPaletteBytes, pixels, count) == 0) {
        return;
    }
    p.drawn.assign(palette, palette + kPaletteBytes);
    p.drawn.insert(p.drawn.end(), pixels, pixels + count);
    p.drawn_width = source_width;
    p.drawn_height = source_height;
    map_columns(p, source_width);
    if (p.format == VideoPixels::rgb24) {
        draw_rgb(p, pixels, palette, source_width, source_height);
    } else {
        draw_pal8(p, pixels, palette, source_width, source_height);
    }
}

}  // namespace host
