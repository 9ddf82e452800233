/*
 * Moves 800 dots through a timed series of shapes and plots each as one pixel. AdvanceDots turns
 * the set, glides positions towards their targets, counts the frame and lets the schedule rewrite
 * targets; after the reset, positions change only by gliding. ProjectDots turns positions into
 * screen points, which EraseAndDraw plots and remembers for the next erase. ProjectDots must run
 * before EraseAndDraw in a frame, because drawing reads the screen points and depths it leaves.
 */
#include "effects/dots/dots_scene.h"

#include "effects/shared/angles.h"
#include "effects/shared/int16_math.h"
#include "effects/shared/random.h"

namespace dots {

namespace {

constexpr int16_t kViewerDistance = 250;
constexpr int16_t kCentreX = 159;
constexpr int16_t kCentreY = 99;
constexpr int16_t kSwayWidth = 64;
constexpr int16_t kSwayStep = 3;
constexpr fx::AxisAngles kTurn{4, -2, 1};
constexpr int kWidth = 320;
constexpr int kHeight = 200;

constexpr int kEdgeDots = 9;
constexpr int kCubeDots = 12 * kEdgeDots;  // 108
constexpr int16_t kCloudRange = 104;
constexpr int16_t kCloudHalf = 52;
constexpr int16_t kRingRadius = 52;
constexpr int16_t kSphereRadius = 40;

// Dot numbers as the schedule gives them, 1-based and inclusive.
struct DotRange {
    int first;
    int last;
};

// Entries act as fractions of 128: an entry of 128 gives the factor back, and -64 with factor 52
// gives -26.
int16_t Scaled(int16_t table_entry, int16_t factor) {
    return fx::Wrap16(fx::DivTrunc(fx::Mul16(table_entry, factor), 128));
}

void SetTarget(Scene& scene, int dot, int32_t x, int32_t y, int32_t z) {
    scene.targets[dot - 1] = {fx::Wrap16(x), fx::Wrap16(y), fx::Wrap16(z)};
}

// The 12 edges of a cube of half side h, 9 dots each from t = -h in steps of h / 4.
void EdgeCube(Scene& scene, int first, int16_t h, bool flatten = false) {
    // The nine values end exactly on h only when h divides by 4, as 52, 44, 36 and 28 do: 52 runs
    // -52, -39 and so on to 52. Both ends are included, so three dots share each corner.
    const int16_t step = static_cast<int16_t>(h / 4);
    for (int edge = 0; edge < 12; ++edge) {
        for (int i = 0; i < kEdgeDots; ++i) {
            const int16_t t = static_cast<int16_t>(-h + i * step);
            const int16_t n = static_cast<int16_t>(-h);
            int16_t x = 0, y = 0, z = 0;
            switch (edge) {
                case 0:
                    x = n, y = h, z = t;
                    break;
                case 1:
                    x = t, y = h, z = h;
                    break;
                case 2:
                    x = h, y = h, z = t;
                    break;
                case 3:
                    x = t, y = h, z = n;
                    break;
                case 4:
                    x = n, y = n, z = t;
                    break;
                case 5:
                    x = t, y = n, z = h;
                    break;
                case 6:
                    x = h, y = n, z = t;
                    break;
                case 7:
                    x = t, y = n, z = n;
                    break;
                case 8:
                    x = n, y = t, z = n;
                    break;
                case 9:
                    x = n, y = t, z = h;
                    break;
                case 10:
                    x = h, y = t, z = h;
                    break;
                default:
                    x = h, y = t, z = n;
                    break;
            }
            SetTarget(scene, first + kEdgeDots * edge + i, x, flatten ? 0 : y, z);
        }
    }
}

void RandomCloud(Scene& scene, DotRange dots) {
    for (int i = dots.first; i <= dots.last; ++i) {
        // Separate statements fix the draw order as x, y, z; as arguments of one call their order
        // would be unspecified, and the same random sequence could give another cloud.
        const int32_t x = fx::Random(kCloudRange) - kCloudHalf;
        const int32_t y = fx::Random(kCloudRange) - kCloudHalf;
        const int32_t z = fx::Random(kCloudRange) - kCloudHalf;
        SetTarget(scene, i, x, y, z);
    }
}

void ConeSpiral(Scene& scene, DotRange dots) {
    const fx::AngleTables& t = fx::Angles();
    int16_t a = 0;
    int16_t r = 1;
    for (int i = dots.first; i <= dots.last; ++i) {
        // The radius is updated after use, so past the first dot, which has radius 1, dot i gets
        // (i - 1) / 20: 5 for dot 110, 39 for dot 800.
        SetTarget(scene, i, Scaled(t.C[a], r), i / 8 - 50, Scaled(t.S[a], r));
        r = static_cast<int16_t>(i / 20);
        a = static_cast<int16_t>(a + 2 > 360 ? a + 2 - 360 : a + 2);
    }
}

void Ring(Scene& scene, DotRange dots, bool upright) {
    const fx::AngleTables& t = fx::Angles();
    int16_t a = 0;
    for (int i = dots.first; i <= dots.last; ++i) {
        const int16_t across = Scaled(t.S[a], kRingRadius);
        SetTarget(scene, i, Scaled(t.C[a], kRingRadius), upright ? across : 0,
                  upright ? 0 : across);
        a = static_cast<int16_t>(a + 3 > 360 ? a + 3 - 360 : a + 3);
    }
}

void RandomSphere(Scene& scene, DotRange dots) {
    const fx::AngleTables& t = fx::Angles();
    for (int i = dots.first; i <= dots.last; ++i) {
        const uint16_t p = fx::Random(360);
        const uint16_t q = fx::Random(360);
        // p fixes the height and the radius e of a level circle; q picks the place on that circle.
        const int16_t e = Scaled(t.C[p], kSphereRadius);
        SetTarget(scene, i, Scaled(t.C[q], e), Scaled(t.S[p], kSphereRadius), Scaled(t.S[q], e));
    }
}

void Centre(Scene& scene, DotRange dots) {
    for (int i = dots.first; i <= dots.last; ++i) {
        SetTarget(scene, i, 0, 0, 0);
    }
}

// A case sets only the ranges it names, and other dots keep their earlier targets. Leftovers of an
// older shape therefore need sending to the centre: at 500 the cube takes dots 1 to 108, so 109 to
// 120 of the first ring are cleared away.
void ApplySchedule(Scene& scene) {
    switch (scene.frame_counter) {
        case 1:
        case 600:
            EdgeCube(scene, 1, 52);
            break;
        case 100:
            EdgeCube(scene, 1, 52);
            RandomCloud(scene, {109, 800});
            break;
        case 200:
            EdgeCube(scene, 1, 52);
            ConeSpiral(scene, {109, 800});
            break;
        case 300:
            Ring(scene, {1, 120}, true);
            Ring(scene, {121, 240}, false);
            RandomSphere(scene, {241, 800});
            break;
        case 500:
            EdgeCube(scene, 1, 52, true);
            Centre(scene, {109, 120});
            break;
        case 700:
            EdgeCube(scene, 109, 44);
            Centre(scene, {217, 240});
            break;
        case 800:
            EdgeCube(scene, 241, 36);
            break;
        case 950:
            EdgeCube(scene, 349, 28);
            Centre(scene, {457, 800});
            break;
        case 1050:
            Centre(scene, {1, 108});
            break;
        case 1100:
            Centre(scene, {109, 216});
            break;
        case 1150:
            Centre(scene, {241, 348});
            break;
        // The innermost cube, half side 28, collapses last: it needs 28 glides, so it is gone at
        // 1228, before the run ends at 1230.
        case 1200:
            Centre(scene, {349, 456});
            break;
        default:
            break;
    }
}

// After the increment value is at most target, so only one step is ever taken and a dot on its
// target stays there.
int16_t Glide(int16_t value, int16_t target) {
    if (value < target) {
        ++value;
    }
    if (value > target) {
        --value;
    }
    return value;
}

}  // namespace

uint8_t DepthColour(int16_t rotated_z) {
    // z = 0 gives 12. From z = -130 down the quotient is negative and the cast wraps, so -1
    // becomes 255.
    return static_cast<uint8_t>(fx::DivTrunc(rotated_z + 120, 10));
}

void ResetScene(Scene& scene) {
    for (int i = 0; i < kDotCount; ++i) {
        scene.dots[i] = {};
        scene.targets[i] = {};
    }
    scene.angles = {0, 0, 0};
    scene.sway_phase = 0;
    scene.frame_counter = 0;
}

void ProjectDots(Scene& scene) {
    // Read once per frame and added after the perspective division, so near and far dots shift
    // sideways by the same amount.
    const int16_t sway = Scaled(fx::Angles().S[scene.sway_phase], kSwayWidth);
    for (Dot& dot : scene.dots) {
        dot.rotated = fx::Rotate(dot.position, scene.angles);
        int16_t d = fx::Wrap16(dot.rotated.z + kViewerDistance);
        // A dot level with the viewer would otherwise divide by zero.
        if (d == 0) {
            d = -1;
        }
        dot.screen.x = fx::Wrap16(fx::Perspective16(dot.rotated.x, d) + kCentreX + sway);
        dot.screen.y = fx::Wrap16(fx::Perspective16(dot.rotated.y, d) + kCentreY);
    }
    scene.sway_phase =
        static_cast<int16_t>(scene.sway_phase + kSwayStep > 360 ? scene.sway_phase + kSwayStep - 360
                                                                : scene.sway_phase + kSwayStep);
}

// The shapes keep every dot well inside the screen; a point off it is dropped all the same.
void EraseAndDraw(Scene& scene, uint8_t* screen) {
    auto plot = [screen](fx::ScreenPoint p, uint8_t colour) {
        if (p.x >= 0 && p.x < kWidth && p.y >= 0 && p.y < kHeight) {
            screen[p.y * kWidth + p.x] = colour;
        }
    };
    // All old pixels are erased before any new one is plotted; erasing dot by dot would blank
    // fresh pixels where one dot lands on another's old place.
    for (const Dot& dot : scene.dots) {
        plot(dot.old_screen, 0);
    }
    for (const Dot& dot : scene.dots) {
        plot(dot.screen, DepthColour(dot.rotated.z));
    }
    for (Dot& dot : scene.dots) {
        dot.old_screen = dot.screen;
    }
}

void AdvanceDots(Scene& scene) {
    fx::StepAngles(scene.angles, kTurn);
    for (int i = 0; i < kDotCount; ++i) {
        fx::Point3& p = scene.dots[i].position;
        const fx::Point3& target = scene.targets[i];
        p.x = Glide(p.x, target.x);
        p.y = Glide(p.y, target.y);
        p.z = Glide(p.z, target.z);
    }
    // Counting follows the glide, so new targets act from the next call: the first call sets the
    // cube, the second starts moving dots towards it.
    ++scene.frame_counter;
    ApplySchedule(scene);
}

}  // namespace dots
