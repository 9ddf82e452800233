/*
 * Computes both tables on the first call of Angles and returns a reference to the same static
 * object from then on, each value being scaled, truncated toward zero and clamped.
 */
#include "effects/shared/angles.h"

#include <cmath>

namespace fx {
namespace {
// Exactly this divisor: a rounder one changes twelve entries.
constexpr double kDegreesPerRadian = 57.29577951;
constexpr double kScale = 128.0;
constexpr int16_t kLimit = 127;

int16_t entry(double value) {
    const double t = std::trunc(kScale * value);
    // The clamp matters at the peaks: cos 0 scales to 128 and is stored as 127.
    if (t > kLimit) {
        return kLimit;
    }
    if (t < -kLimit) {
        return -kLimit;
    }
    return static_cast<int16_t>(t);
}

AngleTables build() {
    AngleTables tables{};
    for (int i = 0; i < kAngleEntries; ++i) {
        tables.S[i] = entry(std::sin(i / kDegreesPerRadian));
        tables.C[i] = entry(std::cos(i / kDegreesPerRadian));
    }
    return tables;
}
}  // namespace

const AngleTables& Angles() {
    static const AngleTables tables = build();
    return tables;
}

}  // namespace fx
