/*
 * Advances a per-thread seed and scales it to the requested range, so a new thread begins the same
 * sequence again.
 */
#include "effects/shared/random.h"

namespace fx {
namespace {
constexpr uint32_t kMultiplier = 134775813;
thread_local uint32_t g_seed = 0;  // each program's own (pc/platform.h)
}  // namespace

uint16_t Random(uint16_t n) {
    // The first call after a reset leaves the seed at 1, so it returns 0 for every n.
    g_seed = g_seed * kMultiplier + 1;
    return static_cast<uint16_t>((static_cast<uint64_t>(g_seed) * n) >> 32);
}

void ResetRandom() {
    g_seed = 0;
}

}  // namespace fx
