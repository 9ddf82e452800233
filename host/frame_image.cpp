/*
 * Hashes a frame, expands it to RGB and writes it as a PNG. The hash covers size, pixels and
 * palette, chained so that each part seeds the next. Graphics frames keep their palette in the
 * PNG, and other kinds go through frame_rgb first.
 */
#include "host/frame_image.h"

#include <cstring>

#include "pngfile/png_file.h"

namespace host {
namespace {
constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v * kMix;
    h = (h << 27) | (h >> 37);
    return h * 0xBF58476D1CE4E5B9ull;
}

// Four lanes at once, so the multiplications do not wait for each other.
uint64_t hash_bytes(uint64_t h, const uint8_t* p, size_t n) {
    // Different seeds make equal words in different lanes mix differently.
    uint64_t lanes[4] = {h, h ^ 1, h ^ 2, h ^ 3};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t v;
            std::memcpy(&v, p + i + 8 * k, 8);
            lanes[k] = mix(lanes[k], v);
        }
    }
    h = mix(mix(mix(lanes[0], lanes[1]), lanes[2]), lanes[3]);
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        h = mix(h, v);
    }
    // The last 0 to 7 bytes are padded with zeros; the low eight bits of n, in the top byte, tell
    // a one-byte tail from the same byte followed by a zero.
    uint64_t last = 0;
    std::memcpy(&last, p + i, n - i);
    return mix(h, last ^ (static_cast<uint64_t>(n) << 56));
}
}  // namespace

uint64_t frame_hash(const pc::FrameSlot& frame) {
    // Width and height sit in separate bits, so 320x200 and 200x320 start from different values.
    uint64_t h =
        mix(0x243F6A8885A308D3ull, (static_cast<uint64_t>(frame.width) << 16) | frame.height);
    h = hash_bytes(h, frame.pixels, static_cast<size_t>(frame.width) * frame.height);
    // The whole palette counts, even colours that no pixel uses.
    return hash_bytes(h, frame.palette, sizeof frame.palette);
}

void frame_rgb(const pc::FrameSlot& frame, std::vector<uint8_t>& out) {
    const size_t n = static_cast<size_t>(frame.width) * frame.height;
    out.resize(n * 3);
    uint8_t lut[768];
    for (int i = 0; i < 768; ++i) {
        // Widening the palette once leaves only table reads per pixel; index 255 reads entries 765
        // to 767, the last three.
        lut[i] = widen6(frame.palette[i]);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* c = &lut[frame.pixels[i] * 3];
        out[i * 3 + 0] = c[0];
        out[i * 3 + 1] = c[1];
        out[i * 3 + 2] = c[2];
    }
}

std::string write_frame_png(const pc::FrameSlot& frame, const std::string& path) {
    pngfile::PictureView picture{frame.width, frame.height, true, frame.pixels, nullptr};
    // picture only points at palette and rgb, so both are declared outside the branches to live
    // until write_png returns.
    uint8_t palette[pngfile::kPaletteBytes];
    std::vector<uint8_t> rgb;
    if (frame.kind == pc::FrameKind::graphics) {
        for (int i = 0; i < pngfile::kPaletteBytes; ++i) {
            palette[i] = widen6(frame.palette[i]);
        }
        picture.palette = palette;
    } else {
        frame_rgb(frame, rgb);
        picture.indexed = false;
        picture.pixels = rgb.data();
    }
    return pngfile::write_png(path, picture, pngfile::Compression::fast);
}

std::string write_rgb_png(const std::string& path, int width, int height, const uint8_t* rgb) {
    return pngfile::write_png(path, pngfile::PictureView{width, height, false, rgb, nullptr},
                              pngfile::Compression::fast);
}

}  // namespace host
