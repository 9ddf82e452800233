#include "host/video_picture.h"

#include <cstring>

#include "host/frame_image.h"

namespace host {
namespace {
constexpr size_t kPaletteBytes = 768;  // 256 6-bit RGB triples

struct Yuv {
    uint8_t y, u, v;
};

// BT.601, limited range: what ffmpeg assumes of yuv420p without further word.
Yuv to_yuv(int r, int g, int b) {
    return Yuv{static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
               static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
               static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

void map_columns(VideoPicture& p, int source_width) {
    if (p.source_width == source_width) {
        return;
    }
    p.column_of.resize(static_cast<size_t>(p.width));
    for (int x = 0; x < p.width; ++x) {
        p.column_of[static_cast<size_t>(x)] = x * source_width / p.width;
    }
    p.source_width = source_width;
}

int row_of(const VideoPicture& p, int y, int source_height) {
    return y * source_height / p.height;
}

// Nearest-neighbour into the luma plane, each pixel through a table of its luma.
void draw_plane(VideoPicture& p, const uint8_t* pixels, const uint8_t* table, int source_width,
                int source_height) {
    int last_row = -1;
    for (int y = 0; y < p.height; ++y) {
        uint8_t* out = p.bytes.data() + static_cast<size_t>(y) * p.width;
        const int row = row_of(p, y, source_height);
        if (row == last_row) {
            std::memcpy(out, out - p.width, static_cast<size_t>(p.width));
            continue;
        }
        last_row = row;
        const uint8_t* in = pixels + static_cast<size_t>(row) * source_width;
        for (int x = 0; x < p.width; ++x) {
            out[x] = table[in[p.column_of[static_cast<size_t>(x)]]];
        }
    }
}

void draw_rgb(VideoPicture& p, const uint8_t* pixels, const uint8_t* palette, int source_width,
              int source_height) {
    uint8_t rgb[768];
    for (int i = 0; i < 768; ++i) {
        rgb[i] = widen6(palette[i]);
    }
    const size_t stride = static_cast<size_t>(p.width) * 3;
    int last_row = -1;
    for (int y = 0; y < p.height; ++y) {
        uint8_t* out = p.bytes.data() + static_cast<size_t>(y) * stride;
        const int row = row_of(p, y, source_height);
        if (row == last_row) {
            std::memcpy(out, out - stride, stride);
            continue;
        }
        last_row = row;
        const uint8_t* in = pixels + static_cast<size_t>(row) * source_width;
        for (int x = 0; x < p.width; ++x) {
            std::memcpy(out + x * 3, rgb + in[p.column_of[static_cast<size_t>(x)]] * 3, 3);
        }
    }
}

// Each chroma sample is the mean of the four picture pixels it covers, as a scaler would have.
void draw_yuv(VideoPicture& p, const uint8_t* pixels, const uint8_t* palette, int source_width,
              int source_height) {
    Yuv lut[256];
    for (int i = 0; i < 256; ++i) {
        lut[i] =
            to_yuv(widen6(palette[i * 3]), widen6(palette[i * 3 + 1]), widen6(palette[i * 3 + 2]));
    }
    const size_t luma = static_cast<size_t>(p.width) * p.height;
    const int chroma_width = p.width / 2;
    uint8_t* plane_u = p.bytes.data() + luma;
    uint8_t* plane_v = plane_u + luma / 4;
    uint8_t luma_of[256];
    for (int i = 0; i < 256; ++i) {
        luma_of[i] = lut[i].y;
    }
    draw_plane(p, pixels, luma_of, source_width, source_height);
    int last_top = -1, last_bottom = -1;
    for (int cy = 0; cy < p.height / 2; ++cy) {
        const int top_row = row_of(p, 2 * cy, source_height);
        const int bottom_row = row_of(p, 2 * cy + 1, source_height);
        uint8_t* out_u = plane_u + static_cast<size_t>(cy) * chroma_width;
        uint8_t* out_v = plane_v + static_cast<size_t>(cy) * chroma_width;
        // Scaled up, most chroma rows cover the same two source rows as the row above.
        if (top_row == last_top && bottom_row == last_bottom) {
            std::memcpy(out_u, out_u - chroma_width, static_cast<size_t>(chroma_width));
            std::memcpy(out_v, out_v - chroma_width, static_cast<size_t>(chroma_width));
            continue;
        }
        last_top = top_row;
        last_bottom = bottom_row;
        const uint8_t* top = pixels + static_cast<size_t>(top_row) * source_width;
        const uint8_t* bottom = pixels + static_cast<size_t>(bottom_row) * source_width;
        for (int cx = 0; cx < chroma_width; ++cx) {
            const int left = p.column_of[static_cast<size_t>(2 * cx)];
            const int right = p.column_of[static_cast<size_t>(2 * cx + 1)];
            const Yuv& a = lut[top[left]];
            const Yuv& b = lut[top[right]];
            const Yuv& c = lut[bottom[left]];
            const Yuv& d = lut[bottom[right]];
            out_u[cx] = static_cast<uint8_t>((a.u + b.u + c.u + d.u + 2) >> 2);
            out_v[cx] = static_cast<uint8_t>((a.v + b.v + c.v + d.v + 2) >> 2);
        }
    }
}
}  // namespace

void video_picture_init(VideoPicture& p, VideoPixels format, int width, int height) {
    p.format = format;
    p.width = width;
    p.height = height;
    const size_t pixels = static_cast<size_t>(width) * height;
    p.bytes.assign(format == VideoPixels::rgb24 ? pixels * 3 : pixels * 3 / 2, 0);
    p.source_width = 0;
    p.drawn.clear();  // the bytes hold no frame yet
}

void draw_video_picture(VideoPicture& p, const uint8_t* pixels, const uint8_t* palette,
                        int source_width, int source_height) {
    const size_t count = static_cast<size_t>(source_width) * source_height;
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
        draw_yuv(p, pixels, palette, source_width, source_height);
    }
}

}  // namespace host
