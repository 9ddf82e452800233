/*
 * Works out where a picture row lies at a given angle and writes it to the screen, and blurs a
 * screen copy in place. PlaceRow needs the distance table of its phase filled beforehand; MeltRows
 * uses no table and works on the buffer alone.
 */
#include "swing.h"

#include <cstring>

#include "effects/shared/int16_math.h"

namespace swing {

void SwingInDistances(int32_t* r) {
    for (int i = 0; i < kPictureSize; ++i) {
        r[i] = 200 + 2 * i;
    }
}

void WagDistances(int32_t* r) {
    for (int i = 0; i < kPictureSize; ++i) {
        r[i] = i / 2;
    }
}

void PlaceRow(uint8_t* screen, const uint8_t* picture, int row, int angle, const int32_t* r,
              const int32_t* s, Phase phase) {
    constexpr int kDivisor = 128;
    const int32_t x0 = fx::DivTrunc(s[angle] * r[row], kDivisor) + kRestLeft;
    uint8_t* line = screen + (kTop + row) * kScreenWidth;
    // While swinging in, a row only moves left, so it leaves nothing behind on that side; in the
    // wag it also comes back and would leave a trail.
    if (phase == Phase::wag && x0 - 1 >= 0) {
        std::memset(line, 0, static_cast<size_t>(x0));
    }
    const uint8_t* source = picture + row * kPictureSize;
    for (int32_t x = x0; x < x0 + kPictureSize && x < kScreenWidth; ++x) {
        if (x >= 0) {
            line[x] = source[x - x0];
        }
    }
    const int32_t right = x0 + kPictureSize;
    if (right <= kScreenWidth - 1) {
        std::memset(line + right, 0, static_cast<size_t>(kScreenWidth - right));
    }
}

void MeltRows(uint8_t* capture, int limit) {
    for (int y = kTop; y <= limit; ++y) {
        for (int x = kRestLeft; x <= kMeltRight; ++x) {
            const uint8_t* above = capture + (y - 1) * kScreenWidth + x;
            const uint8_t* here = capture + y * kScreenWidth + x;
            const uint8_t* below = capture + (y + 1) * kScreenWidth + x;
            const int sum = above[-1] + above[0] + above[1] + here[-1] + here[1] + below[-1] +
                            below[0] + below[1];
            // Eight bytes add up to at most 2040, and 2040 >> 3 = 255 still fits.
            capture[y * kScreenWidth + x] = static_cast<uint8_t>(sum >> 3);
        }
    }
}

}  // namespace swing
