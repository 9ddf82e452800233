/*
 * Turns the non-zero pixels of a window into a list of grains and moves them through the same
 * buffer, a row per call. The buffer doubles as the collision map: 0 is free, anything else
 * blocks, so a grain's position must keep pointing at its own colour byte. MoveGrains depends on
 * the bottom-up order that CollectGrains leaves in the list, and MoveGrain widens the caller's
 * span so that only the touched stretch need be copied to the screen.
 */
#include "grains.h"

namespace grains {
namespace {

constexpr uint16_t kLastRowStart = kBufferBytes - kRowBytes;

// Position arithmetic wraps at 16 bits, as the offsets into the buffer's segment did.
uint16_t Offset(uint16_t position, int delta) {
    // One left of offset 0 becomes 65535, which Free turns down.
    return static_cast<uint16_t>(position + delta);
}

// Tests the grain's row, not its target, because a diagonal can land back inside the buffer:
// falling from 63680 aims at 64000, whose left neighbour 63999 exists.
bool LeavesScreen(uint16_t position, int16_t step) {
    return step > 0 ? position >= kLastRowStart : position < kRowBytes;
}

// A target past the buffer's end (a diagonal step off a corner) is never free.
bool Free(const uint8_t* work, uint16_t offset) {
    return offset < kBufferBytes && work[offset] == 0;
}

}  // namespace

bool CollectGrains(const uint8_t* work, GrainList& list) {
    list.count = 0;
    for (int y = kWindowBottom; y >= kWindowTop; --y) {
        for (int x = kWindowLeft; x <= kWindowRight; ++x) {
            const uint16_t position = static_cast<uint16_t>(y * kRowBytes + x);
            if (work[position] == 0) {
                continue;
            }
            // Checked before storing, so the array is never overrun and exactly 3999 grains still
            // succeed.
            if (list.count == kMaxGrains) {
                return false;
            }
            list.grains[list.count++] = {position, work[position]};
        }
    }
    return true;
}

void MoveGrain(uint8_t* work, Grain& grain, int16_t step, ChangedSpan& span) {
    work[grain.position] = 0;
    span.Widen(grain.position);
    if (!LeavesScreen(grain.position, step)) {
        const uint16_t p = Offset(grain.position, step);
        if (Free(work, p)) {
            grain.position = p;
        } else if (Free(work, Offset(p, -1))) {
            grain.position = Offset(p, -1);
        } else if (Free(work, Offset(p, 1))) {
            grain.position = Offset(p, 1);
        }
    }
    work[grain.position] = grain.colour;
    span.Widen(grain.position);
}

void MoveGrains(uint8_t* work, GrainList& list, int16_t step, ChangedSpan& span) {
    if (step > 0) {
        for (int i = 0; i < list.count; ++i) {
            MoveGrain(work, list.grains[i], step, span);
        }
    } else {
        for (int i = list.count - 1; i >= 0; --i) {
            MoveGrain(work, list.grains[i], step, span);
        }
    }
}

}  // namespace grains
