// The sine and cosine tables S and C: 361 entries each, indexed by whole degrees 0..360,
// S[i] = trunc(128 sin(i / 57.29577951)), C[i] = trunc(128 cos(i / 57.29577951)).
#pragma once

#include <cstdint>

namespace fx {

inline constexpr int kAngleEntries = 361;

struct AngleTables {
    int16_t S[kAngleEntries];
    int16_t C[kAngleEntries];
};

// Built once, on first use, in floating point as the tables always were.
const AngleTables& Angles();
inline int16_t Sin(int angle) {
    return Angles().S[angle];
}
inline int16_t Cos(int angle) {
    return Angles().C[angle];
}

}  // namespace fx
