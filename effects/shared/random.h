// The run-time random generator: a 32-bit linear congruential generator whose seed is 0 at
// program start and is never reseeded, so every run of an effect draws the same values.
#pragma once

#include <cstdint>

namespace fx {

// seed := seed x 134775813 + 1 (mod 2^32); returns (seed x n) div 2^32, in 0..n-1.
uint16_t Random(uint16_t n);
// Tests only: the generator as a fresh program finds it.
void ResetRandom();

}  // namespace fx
