// Grains: the single pixels a logo crumbles into. Each one falls (or rises) a row per frame,
// sliding diagonally around what is in its way, over a work buffer laid out like the screen.
#pragma once

#include <cstdint>

namespace grains {

inline constexpr int kMaxGrains = 3999;
inline constexpr int kRowBytes = 320;
inline constexpr uint16_t kBufferBytes = 64000;
inline constexpr int16_t kFallStep = 320;
inline constexpr int16_t kRiseStep = -320;

// The window grains are collected from: two rows deeper and two columns wider than the logo.
inline constexpr int kWindowTop = 86;
inline constexpr int kWindowBottom = 114;
inline constexpr int kWindowLeft = 57;
inline constexpr int kWindowRight = 263;

struct Grain {
    uint16_t position;  // y * 320 + x in the work buffer
    uint8_t colour;     // never 0
};

struct GrainList {
    Grain grains[kMaxGrains];
    int count = 0;
};

// The lowest and highest work-buffer offsets written this frame.
struct ChangedSpan {
    uint16_t lowest = kBufferBytes - 1;
    uint16_t highest = 0;

    void Reset() {
        lowest = kBufferBytes - 1;
        highest = 0;
    }
    void Widen(uint16_t offset) {
        if (offset < lowest) {
            lowest = offset;
        }
        if (offset > highest) {
            highest = offset;
        }
    }
    bool Empty() const { return highest < lowest; }
};

// Every non-zero byte of the window becomes a grain, the bottom row first, each row left to
// right. False when a 4000th grain turns up (the list then holds the first 3999).
bool CollectGrains(const uint8_t* work, GrainList& list);

// Straight on, else diagonally left, else right, onto a byte that is 0; a move that would
// leave rows 0..199 is blocked. The grain is erased first and redrawn where it ends up.
void MoveGrain(uint8_t* work, Grain& grain, int16_t step, ChangedSpan& span);

// One frame: falling grains move first found first, rising ones in reverse, so the grains
// nearest the direction of motion always go first.
void MoveGrains(uint8_t* work, GrainList& list, int16_t step, ChangedSpan& span);

}  // namespace grains
