#include "shutter.h"

#include "grains.h"
#include "runtime/video.h"

namespace grains {
namespace {

constexpr uint16_t kBandBytes = kBandRows * kRowBytes;

// Copies from the end, so a destination just past the source is safe.
void MoveBackward(const uint8_t* source, uint8_t* destination, uint16_t count) {
    for (uint16_t i = count; i > 0; --i) {
        destination[i - 1] = source[i - 1];
    }
}

}  // namespace

bool ShutterStep(uint8_t* screen, Shutter& shutter) {
    uint8_t* upper = screen + shutter.upper * kRowBytes;
    MoveBackward(upper, upper + kRowBytes, kBandBytes);
    uint8_t* lower = screen + shutter.lower * kRowBytes;
    // Forward is safe: the destination lies before the source.
    runtime::FastMove(lower, lower - kRowBytes, kBandBytes);
    ++shutter.upper;
    --shutter.lower;
    return shutter.upper + kBandRows == shutter.lower;
}

}  // namespace grains
