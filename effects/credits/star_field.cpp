/*
 * Flies the stars by lowering their depth and dividing x and y by it, with video memory itself
 * deciding what may be drawn over. Each star keeps the place and state of its last drawing, so the
 * next update can erase it before moving on. InitStars has to fill the field before the first
 * UpdateStars.
 */
#include "effects/credits/star_field.h"

#include "effects/credits/credits_colours.h"
#include "effects/credits/unchained_vga.h"
#include "effects/shared/int16_math.h"
#include "effects/shared/random.h"

namespace credits {
namespace {

constexpr uint16_t kSpread = 200;  // x and y in -100..99
constexpr int16_t kHalfSpread = 100;
constexpr int16_t kFarthest = 224;
constexpr int16_t kSpeed = 3;
constexpr int16_t kPerspective = 256;
constexpr int16_t kCentreX = 159;
constexpr int16_t kCentreY = 99;
constexpr int16_t kLeftmost = 1;
constexpr int16_t kRightmost = 319;
constexpr int16_t kTopmost = 1;
constexpr int16_t kBottommost = 199;
constexpr int16_t kRingRows = 256;

void PlaceAnywhere(Star& star) {
    // A star on the axis would never move on the screen.
    do {
        star.x = fx::Wrap16(fx::Random(kSpread) - kHalfSpread);
        star.y = fx::Wrap16(fx::Random(kSpread) - kHalfSpread);
    } while (star.x == 0 && star.y == 0);
}

void Respawn(Star& star) {
    // The caller has already erased the star; left true, this would make the next update paint
    // background at a stale position.
    star.visible = false;
    PlaceAnywhere(star);
    star.z = kFarthest;
}

}  // namespace

void InitStars(StarField& stars) {
    for (Star& star : stars) {
        PlaceAnywhere(star);
        star.z = fx::Wrap16(fx::Random(kFarthest) + 1);
        star.sx = 0;
        star.sy = 0;
        star.visible = true;
    }
}

void UpdateStars(StarField& stars, uint16_t scroll_row) {
    for (Star& star : stars) {
        star.z = fx::Wrap16(star.z - kSpeed);
        // Erasing comes before the GetPixel test below, or a star that stayed on the same pixel
        // would take itself for a picture.
        if (star.visible) {
            PutPixel(star.sx, star.sy, kBackground);
        }
        const int16_t z = star.z == 0 ? int16_t{-1} : star.z;
        if (z < 0) {
            Respawn(star);
            continue;
        }
        // With x -50 and z 200 this is -12800 / 200 + 159 = 95. Since x stays within -100..99, the
        // product fits 16 bits.
        star.sx = fx::Wrap16(fx::Div16(fx::Mul16(star.x, kPerspective), z) + kCentreX);
        star.sy = fx::Wrap16(fx::Div16(fx::Mul16(star.y, kPerspective), z) + kCentreY);
        // The limits are screen rows, so they are tested before the scroll row is added.
        if (star.sx < kLeftmost || star.sx > kRightmost || star.sy < kTopmost ||
            star.sy > kBottommost) {
            Respawn(star);
            continue;
        }
        star.sy = fx::Wrap16(star.sy + scroll_row);
        if (star.sy > kRingRows) {
            star.sy = fx::Wrap16(star.sy - kRingRows);
        }
        // Over a picture or a letter the star hides and flies on.
        star.visible = GetPixel(star.sx, star.sy) == kBackground;
        if (star.visible) {
            const auto half_depth = static_cast<uint16_t>(z) / 2;
            PutPixel(star.sx, star.sy, static_cast<uint8_t>(kNearestStar - half_depth));
        }
    }
}

}  // namespace credits
