/*
 * Paints the medallion in layers, each written over the one before: the gold ring across the whole
 * disc, the enamel field, the rune's outline and finally its face. Every shape is first a mask of
 * the full logo size, so one pair of coordinates serves masks, distance maps and image alike.
 * Pixels outside the disc that no layer touches keep index 0, which is transparent.
 */
#include "rune_logo_art.h"

#include <algorithm>
#include <cmath>

#include "lib/bevel.h"
#include "lib/mask.h"
#include "lib/shapes.h"
#include "relief.h"
#include "title_palette.h"

namespace textures {

namespace {

using assetlib::Image;
using assetlib::Mask;
using assetlib::PointF;

constexpr double kCentreX = kRuneWidth / 2.0;
constexpr double kCentreY = kRuneHeight / 2.0;
// Half a pixel short of the canvas edge: the radii are 37.5 and 34.
constexpr double kOuterX = kRuneWidth / 2.0 - 0.5;
constexpr double kOuterY = kRuneHeight / 2.0 - 0.5;
constexpr double kRingWidth = 8.0;
constexpr uint8_t kSolid = 128;
constexpr assetlib::Light kLight{-0.9, -1.0, 1.0};

// Keeps the larger coverage of the two, so overlapping strokes do not add up. The loop runs over
// a's size, so both masks must have the same size.
Mask union_of(const Mask& a, const Mask& b) {
    Mask m(a.width, a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            m.set(x, y, std::max(a.get(x, y), b.get(x, y)));
        }
    }
    return m;
}

Mask spans_mask(const assetlib::Spans& spans) {
    return assetlib::mask_from_spans(spans, kRuneWidth, kRuneHeight);
}

// Dagaz: two upright bars, their tops and feet joined crosswise.
Mask rune_mask() {
    // The diagonals end on the same four points as the bars, so the strokes meet at the corners
    // without a gap.
    constexpr double kBarLeft = 20.0, kBarRight = 56.0, kTop = 16.0, kBottom = 53.0, kStroke = 3.4;
    Mask m = spans_mask(assetlib::capsule_spans({kBarLeft, kTop}, {kBarLeft, kBottom}, kStroke));
    m = union_of(
        m, spans_mask(assetlib::capsule_spans({kBarRight, kTop}, {kBarRight, kBottom}, kStroke)));
    m = union_of(
        m, spans_mask(assetlib::capsule_spans({kBarLeft, kTop}, {kBarRight, kBottom}, kStroke)));
    m = union_of(
        m, spans_mask(assetlib::capsule_spans({kBarLeft, kBottom}, {kBarRight, kTop}, kStroke)));
    return m;
}

}  // namespace

Image rune_logo() {
    Image logo(kRuneWidth, kRuneHeight, 0);
    const PointF centre{kCentreX, kCentreY};
    const Mask disc = spans_mask(assetlib::ellipse_spans(centre, kOuterX, kOuterY));
    const Mask field =
        spans_mask(assetlib::ellipse_spans(centre, kOuterX - kRingWidth, kOuterY - kRingWidth));

    // The ring: a round bevel over the whole disc, then the field laid into it.
    const Relief disc_relief = relief_of(disc);
    for (int y = 0; y < kRuneHeight; ++y) {
        for (int x = 0; x < kRuneWidth; ++x) {
            if (disc.get(x, y) < kSolid) {
                continue;
            }
            const double d = disc_relief.at(x, y);
            // Pixels on the very edge have distance 1 and become the dark outline, which leaves
            // distances above 1 for the gold.
            if (d <= 1.0) {
                logo(x, y) = static_cast<uint8_t>(kRuneOutline.at(0.3));
                continue;
            }
            // A ring rounded on both sides: rising from the rim, falling into the field.
            const double across = (d - 1.0) / (kRingWidth - 1.0);  // 0 outer edge .. 1 inner edge
            const double ny = (y + 0.5 - kCentreY) / kOuterY;
            const double nx = (x + 0.5 - kCentreX) / kOuterX;
            const double len = std::max(1e-6, std::hypot(nx, ny));
            // Halfway across, at d = 4.5, this is 0 and the normal faces the viewer: lit is about
            // 0.60 and shade about 0.69. Beyond d = 8 the curve runs on past the inner edge, but
            // the enamel layer overwrites the field.
            const double bulge = std::cos(across * M_PI);  // +1 outer slope .. -1 inner slope
            // Normal of the torus-like ring: outward on the outer slope, inward on the inner.
            const double gx = nx / len * bulge, gy = ny / len * bulge;
            const assetlib::Light l = assetlib::normalised(kLight);
            const double lit = std::max(
                0.0, (gx * l.x + gy * l.y + l.z * std::sqrt(std::max(0.0, 1.0 - bulge * bulge))));
            const double shade = std::clamp(0.12 + 0.95 * lit, 0.0, 1.0);
            logo(x, y) =
                static_cast<uint8_t>(kGold.dithered(shade, x, y, assetlib::Dither::Bayer2));
        }
    }
    // The enamel: a dark groove along the ring, lighter toward the centre.
    const Relief field_relief = relief_of(field);
    for (int y = 0; y < kRuneHeight; ++y) {
        for (int x = 0; x < kRuneWidth; ++x) {
            if (field.get(x, y) < kSolid) {
                continue;
            }
            const double nx = (x + 0.5 - kCentreX) / (kOuterX - kRingWidth);
            const double ny = (y + 0.5 - kCentreY) / (kOuterY - kRingWidth);
            // The brightest spot is shifted up and to the left, toward the light. At the middle of
            // the field t is about 0.70.
            const double t = 1.0 - std::clamp(std::hypot(nx + 0.25, ny + 0.3) / 1.3, 0.0, 1.0);
            // Darkens the edge: distance 1 gives a third of the brightness, and from 3 pixels
            // inward it is full.
            const double groove = std::clamp(field_relief.at(x, y) / 3.0, 0.0, 1.0);
            logo(x, y) =
                static_cast<uint8_t>(kEnamel.dithered(t * groove, x, y, assetlib::Dither::Bayer2));
        }
    }
    // The rune: outline, then a bevelled face.
    const Mask rune = rune_mask();
    // The grown mask has a border of one pixel on each side, so logo pixel (x, y) is found at (x +
    // 1, y + 1) in it.
    const Mask rune_rim = assetlib::grow(rune, 1);
    for (int y = 0; y < kRuneHeight; ++y) {
        for (int x = 0; x < kRuneWidth; ++x) {
            if (rune_rim.get(x + 1, y + 1) >= kSolid) {
                logo(x, y) = static_cast<uint8_t>(kRuneOutline.first);
            }
        }
    }
    // The distances come from the rune itself, not the grown mask, so the bevel starts inside the
    // outline. The face is drawn last because the outline pass also filled the rune's interior.
    const Relief rune_relief = relief_of(rune);
    for (int y = 0; y < kRuneHeight; ++y) {
        for (int x = 0; x < kRuneWidth; ++x) {
            if (rune.get(x, y) >= kSolid) {
                logo(x, y) = static_cast<uint8_t>(
                    kRuneFace.at(rim_shade(rune_relief, x, y, 2.5, kLight, 0.15)));
            }
        }
    }
    return logo;
}

}  // namespace textures
