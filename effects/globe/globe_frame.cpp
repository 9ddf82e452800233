/*
 * Composes one textured globe frame in a work buffer and cycles the palette. ComposeGlobeFrame
 * carries the vertices from model to screen coordinates, shifts them along the path, records the
 * rows they cover, then sorts the faces by depth and maps the nearest. Path position and angle
 * persist in Globe between calls, while the rotation angles are only read here. Colour 0 is never
 * written, so whatever the work buffer already holds shows through.
 */
#include "effects/globe/globe_frame.h"

#include <cstring>

#include "effects/shared/angles.h"
#include "effects/shared/depth_order.h"
#include "effects/shared/int16_math.h"
#include "runtime/video.h"

namespace globe {

namespace {

constexpr int16_t kViewerDistance = 500;
constexpr int16_t kCentreOffset = 38;
constexpr int kPathRadius = 5;
constexpr int kScale = 128;
constexpr int16_t kPathTurn = 7;
constexpr int kTextureExtent = kTextureSide - 1;
constexpr int kWidth = runtime::kScreenWidth;
constexpr int kLastRow = runtime::kScreenHeight - 1;

// Texels are two pixels tall; columns off the screen are skipped, and so are rows.
struct TallPixel {
    uint8_t* work;
    void operator()(int x, int y, uint8_t colour) const {
        if (x < 0 || x >= kWidth || colour == 0) {
            return;
        }
        // Each of the two rows is tested by itself, so a texel at y = -1 still fills row 0 and one
        // at y = 199 fills only the last row.
        if (y >= 0 && y <= kLastRow) {
            work[y * kWidth + x] = colour;
        }
        if (y >= -1 && y < kLastRow) {
            work[(y + 1) * kWidth + x] = colour;
        }
    }
};

fx::ScreenPoint Screen(const GlobeVertex& v) {
    return {v.sx, v.sy};
}

}  // namespace

void StartGlobe(Globe& globe) {
    // The whole struct is reset first, because doing it after BuildGlobe would wipe the model.
    globe = Globe{};
    BuildGlobe(globe.vertices, globe.faces);
}

void ComposeGlobeFrame(Globe& globe, fx::MapperTables& tables, const uint8_t* texture,
                       uint8_t* work) {
    const fx::AngleTables& t = fx::Angles();
    for (GlobeVertex& v : globe.vertices) {
        const fx::Point3 r = fx::Rotate({v.x0, v.y0, v.z0}, globe.angles);
        v.x = r.x;
        v.y = r.y;
        v.z = r.z;
        int16_t d = fx::Wrap16(v.z + kViewerDistance);
        if (d == 0) {
            d = 1;
        }
        v.sx = fx::Wrap16(fx::Perspective16(v.x, d) + kCentreOffset);
        v.sy = fx::Wrap16(fx::Perspective16(v.y, d) + kCentreOffset);
    }

    const int16_t dX = fx::Div16(fx::Mul16(t.C[globe.M], kPathRadius), kScale);
    const int16_t dY = fx::Div16(fx::Mul16(t.S[globe.M], kPathRadius), kScale);
    globe.X = fx::Wrap16(globe.X + dX);
    globe.Y = fx::Wrap16(globe.Y + dY);
    for (GlobeVertex& v : globe.vertices) {
        v.sx = fx::Wrap16(v.sx + globe.X);
        v.sy = fx::Wrap16(v.sy + globe.Y);
    }
    // The steady drift of one column to the left comes after the vertices were shifted, so it
    // shows from the next frame on.
    globe.X = fx::Wrap16(globe.X - 1);
    globe.M = static_cast<int16_t>(globe.M + kPathTurn);
    if (globe.M > 360) {
        globe.M = static_cast<int16_t>(globe.M - 360);
    }

    // Starting from the opposite ends keeps lowest at 199 or less and highest at 0 or more, so
    // each needs only one clamp below. The + 1 covers a texel's second row: vertices from 40 to
    // 150 give rows 40 to 151.
    int16_t lowest = kLastRow;
    int16_t highest = 0;
    for (const GlobeVertex& v : globe.vertices) {
        if (v.sy < lowest) {
            lowest = v.sy;
        }
        if (v.sy + 1 > highest) {
            highest = fx::Wrap16(v.sy + 1);
        }
    }
    globe.rows.current = {lowest < 0 ? int16_t{0} : lowest,
                          highest > kLastRow ? int16_t{kLastRow} : highest};

    for (GlobeFace& f : globe.faces) {
        const int32_t sum = globe.vertices[f.corner0 - 1].z + globe.vertices[f.corner1 - 1].z +
                            globe.vertices[f.corner2 - 1].z + globe.vertices[f.corner3 - 1].z;
        f.depth = fx::DivTrunc(sum, 4);
    }
    // The 17 deepest faces are taken and dropped, so the loop below goes on from there towards the
    // viewer and nearer faces paint over farther ones.
    for (int i = 0; i < kHiddenFaces; ++i) {
        fx::TakeDeepest(globe.faces, kFaces);
    }
    const fx::QuadTexture map{texture, kTextureSide, kTextureExtent, kTextureExtent};
    TallPixel plot{work};
    for (int i = 0; i < kVisibleFaces; ++i) {
        // TakeDeepest marks the face taken; its corners stay.
        const GlobeFace& f = globe.faces[fx::TakeDeepest(globe.faces, kFaces)];
        fx::MapQuad(tables, map, Screen(globe.vertices[f.corner0 - 1]),
                    Screen(globe.vertices[f.corner1 - 1]), Screen(globe.vertices[f.corner2 - 1]),
                    Screen(globe.vertices[f.corner3 - 1]), plot);
    }
}

void RotatePlasmaPalette(uint8_t* palette) {
    constexpr int kShift = 6;  // two entries
    constexpr int kFirst = 3;  // entry 1
    uint8_t saved[kShift];
    // The last two entries are saved first because the move overwrites them; source and
    // destination overlap, which needs memmove rather than memcpy.
    std::memcpy(saved, palette + runtime::kPaletteBytes - kShift, kShift);
    std::memmove(palette + kFirst + kShift, palette + kFirst,
                 runtime::kPaletteBytes - kFirst - kShift);
    std::memcpy(palette + kFirst, saved, kShift);
}

}  // namespace globe
