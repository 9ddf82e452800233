/*
 * Turns ring depths into a wire picture and keeps the rings circulating from the far end to the
 * viewer. All state lives in Scene, which BuildRings must fill before the first ComposeFrame. Each
 * frame then needs ComposeFrame followed by CountFrame, which sets the distance and amplitude that
 * later frames use. Nothing here clears old lines while composing, so the caller runs ClearWindow
 * between frames.
 */
#include "effects/tunnel/tunnel_scene.h"

#include <cstring>

#include "effects/shared/angles.h"
#include "effects/shared/int16_math.h"

namespace tunnel {

namespace {

constexpr int kWidth = 320;
constexpr int kPaletteBytes = 768;
constexpr int kLastRampEntry = 254;
// VGA palette components have six bits, so 63 is full intensity.
constexpr uint8_t kWhite = 63;
constexpr int32_t kTableScale = 128;
constexpr int16_t kRingRadius = 15;
// 20 points x 18 degrees = 360, so the points close the circle.
constexpr int16_t kPointAngle = 18;
constexpr int16_t kRingSpacing = 13;
constexpr int16_t kRingSpeed = 5;
constexpr int16_t kFarEnd = 208;
constexpr int16_t kPhaseStep = 12;
constexpr int32_t kOriginX = 154;
constexpr int32_t kOriginY = 96;
constexpr int32_t kZoomFrames = 60;
constexpr int16_t kZoomStep = 20;
constexpr int16_t kNearestDistance = 8;
constexpr int32_t kSnakeEvery = 5;
constexpr int16_t kMaxAmplitude = 10;
constexpr int kDrawnPositions = kRingCount - 1;
constexpr int kColourStep = 17;

int16_t Scaled(int16_t table_entry, int16_t scale) {
    // The fraction is dropped: an entry of 64 with radius 15 gives 960 / 128 = 7.
    return fx::Wrap16(fx::DivTrunc(fx::Mul16(table_entry, scale), kTableScale));
}

// The ring's points with the current snake offset; then the phase steps on.
void ShapeRing(Scene& scene, Ring& ring) {
    // The offset is stored in the ring's own points, so a ring keeps it for its whole approach and
    // a bend travels towards the viewer with the rings.
    const int16_t ox = Scaled(fx::Cos(scene.phase), scene.amplitude);
    const int16_t oy = Scaled(fx::Sin(scene.phase), scene.amplitude);
    for (int k = 1; k <= kRingPoints; ++k) {
        ring.x[k - 1] = fx::Wrap16(ox + Scaled(fx::Cos(kPointAngle * k), kRingRadius));
        ring.y[k - 1] = fx::Wrap16(oy + Scaled(fx::Sin(kPointAngle * k), kRingRadius));
    }
    scene.phase = fx::WrapAngle(scene.phase + kPhaseStep);
}

void Project(Scene& scene) {
    for (Ring& ring : scene.rings) {
        int32_t d = ring.z + scene.distance;
        if (d == 0) {
            // Keeps a zero divisor out of the divisions below.
            d = -1;
        }
        for (int k = 0; k < kRingPoints; ++k) {
            // With x = 15, a d of 1000 gives 3840 / 1000 = 3 and column 157, while a d of 10 gives
            // 384 and column 538, far outside the window.
            ring.screen[k].x = fx::Wrap16(fx::DivTrunc(ring.x[k] * 256, d) + kOriginX);
            ring.screen[k].y = fx::Wrap16(fx::DivTrunc(ring.y[k] * 256, d) + kOriginY);
        }
    }
}

// A line without its end point, plotted only inside the window.
void Line(uint8_t* work, fx::ScreenPoint from, fx::ScreenPoint to, uint8_t colour) {
    fx::WalkEdge(from.x, from.y, to.x, to.y, [work, colour](int32_t x, int32_t y) {
        // Near rings project well beyond the screen, so this test also keeps the writes inside the
        // buffer.
        if (x >= kWindowLeft && x <= kWindowRight && y >= kWindowTop && y <= kWindowBottom) {
            work[y * kWidth + x] = colour;
        }
    });
}

void Draw(const Scene& scene, uint8_t* work) {
    // Far to near, so nearer lines overwrite farther ones. Colours run from 256 - 17 x 15 = 1 up
    // to 239; position 0 would give 256, which does not fit a byte. The farthest ring only
    // supplies end points for the joins.
    for (int p = kDrawnPositions; p >= 1; --p) {
        const Ring& ring = scene.rings[scene.order[p - 1]];
        const Ring& next = scene.rings[scene.order[p]];
        const auto colour = static_cast<uint8_t>(256 - kColourStep * p);
        for (int k = 0; k < kRingPoints; ++k) {
            Line(work, ring.screen[k], ring.screen[(k + 1) % kRingPoints], colour);
        }
        for (int k = 0; k < kRingPoints; ++k) {
            Line(work, ring.screen[k], next.screen[k], colour);
        }
    }
}

void MoveRings(Scene& scene) {
    for (Ring& ring : scene.rings) {
        ring.z = fx::Wrap16(ring.z - kRingSpeed);
        if (ring.z <= 0) {
            ring.z = kFarEnd;
            // The ring that ran out must be the nearest, order[0], or the rotation would move the
            // wrong index. Rings start 13 apart and move 5, and a return from 208 takes 42 frames,
            // so no two run out in the same frame.
            const uint8_t nearest = scene.order[0];
            std::memmove(scene.order, scene.order + 1, kRingCount - 1);
            scene.order[kRingCount - 1] = nearest;
            ShapeRing(scene, ring);
        }
    }
}

}  // namespace

void BuildTargetPalette(uint8_t* palette) {
    std::memset(palette, 0, kPaletteBytes);
    for (int i = 0; i <= kLastRampEntry; ++i) {
        palette[i * 3] = static_cast<uint8_t>(i / 4);
    }
    std::memset(palette + kFrameColour * 3, kWhite, 3);
}

void BuildRings(Scene& scene) {
    scene.distance = 1000;
    scene.amplitude = 0;
    scene.phase = 0;
    scene.frame_counter = 0;
    for (int r = 0; r < kRingCount; ++r) {
        scene.rings[r].z = static_cast<int16_t>(kRingSpacing * r);
        scene.order[r] = static_cast<uint8_t>(r);
        // With amplitude 0 every ring is centred, yet the 16 calls still turn the phase to 16 x 12
        // = 192.
        ShapeRing(scene, scene.rings[r]);
    }
}

void ComposeFrame(Scene& scene, uint8_t* work) {
    Project(scene);
    Draw(scene, work);
    // Moving comes last because a recycled ring has new points but stale screen positions until
    // the next Project.
    MoveRings(scene);
}

bool CountFrame(Scene& scene) {
    ++scene.frame_counter;
    if (scene.frame_counter < kZoomFrames) {
        scene.distance = static_cast<int16_t>(scene.distance - kZoomStep);
        // The 49th frame leaves 1000 - 980 = 20; the 50th would reach 0 and is held at 8.
        if (scene.distance < kNearestDistance) {
            scene.distance = kNearestDistance;
        }
    } else if (scene.frame_counter % kSnakeEvery == 0 && scene.amplitude < kMaxAmplitude) {
        // Grows at frames 60, 65 and so on, reaching 10 at frame 105.
        ++scene.amplitude;
    }
    // part_tunnel.cpp predicts this result with frame_counter + 1 before the call, so the two
    // conditions must change together.
    return scene.frame_counter > kFadeAfter;
}

// Drawing this once is enough, since Line and ClearWindow stay inside the border.
void DrawWindowFrame(uint8_t* work) {
    for (int x = kWindowLeft - 1; x <= kWindowRight + 1; ++x) {
        work[(kWindowTop - 1) * kWidth + x] = kFrameColour;
        work[(kWindowBottom + 1) * kWidth + x] = kFrameColour;
    }
    for (int y = kWindowTop - 1; y <= kWindowBottom + 1; ++y) {
        work[y * kWidth + kWindowLeft - 1] = kFrameColour;
        work[y * kWidth + kWindowRight + 1] = kFrameColour;
    }
}

void ClearWindow(uint8_t* work) {
    for (int y = kWindowTop; y <= kWindowBottom; ++y) {
        std::memset(work + y * kWidth + kWindowLeft, 0, kWindowRight - kWindowLeft + 1);
    }
}

void FadeTargetStep(uint8_t* palette) {
    for (int i = 0; i < kPaletteBytes; ++i) {
        // The test stops a byte from wrapping below 0: after 31 steps 63 rests at 1 and 62 at 0.
        if (palette[i] > 1) {
            palette[i] = static_cast<uint8_t>(palette[i] - 2);
        }
    }
}

}  // namespace tunnel
