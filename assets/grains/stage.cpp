// The stage: a black opening between two brushed-steel plates, framed by two pillars. The
// logo appears in the opening, crumbles and falls onto the lower plate's lip; the caption
// rises against the upper one; at the end the plates close over it like a shutter.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "grains_look.h"
#include "lib/bevel.h"
#include "lib/noise.h"
#include "lib/shade.h"
#include "lib/shapes.h"

namespace grains_art {

using assetlib::Image;
using assetlib::Rect;

namespace {

constexpr uint32_t kBrushSeed = 0x51E7A11u;
constexpr int kLipHeight = 11;
constexpr int kPillarWidth = 12;
constexpr int kGrilleSlotWidth = 4;
constexpr int kGrilleStep = 10;
constexpr int kStudStep = 14;
constexpr assetlib::Dither kDither = assetlib::Dither::Bayer4;

// Steel brushed from top to bottom: fine streaks across, slow change along them.
double brushed(int x, int y) {
    return assetlib::fractal_noise(x * 0.55, y * 0.025, 3, 0.55, kBrushSeed) - 0.5;
}

void fill_plate(Image& img, Rect r, double top_shade, double bottom_shade) {
    for (int y = r.y; y < r.bottom(); ++y) {
        const double u = r.h > 1 ? static_cast<double>(y - r.y) / (r.h - 1) : 0.0;
        const double base = top_shade + (bottom_shade - top_shade) * u;
        for (int x = r.x; x < r.right(); ++x) {
            const double t = std::clamp(base + 0.22 * brushed(x, y), 0.0, 1.0);
            img.set(x, y, static_cast<uint8_t>(kStageMetal.dithered(t, x, y, kDither)));
        }
    }
}

// A raised bar with a rounded edge, lit from the top left.
void raised(Image& img, Rect r, int width, double ambient) {
    assetlib::BevelStyle style;
    style.width = width;
    style.ramp = kStageMetal;
    style.profile = assetlib::Profile::Round;
    style.ambient = ambient;
    style.dither = kDither;
    assetlib::bevel_rect(img, r, style);
}

// A sunken panel: the same bevel lit from the other side, so its rims read as a recess.
void sunken(Image& img, Rect r) {
    assetlib::BevelStyle style;
    style.width = 2;
    style.ramp = kStageMetal;
    style.light = {1.0, 1.0, 1.1};
    style.ambient = 0.1;
    style.dither = kDither;
    assetlib::bevel_rect(img, r, style);
    fill_plate(img, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, 0.22, 0.3);
}

// Vertical slots cut into a sunken panel: dark inside, their lower lip catching the light.
void grille(Image& img, Rect panel) {
    const int slot_h = panel.h - 8;
    const int count = (panel.w - 12) / kGrilleStep;
    const int left = panel.x + (panel.w - (count - 1) * kGrilleStep - kGrilleSlotWidth) / 2;
    for (int i = 0; i < count; ++i) {
        const int x = left + i * kGrilleStep;
        const Rect slot{x, panel.y + 4, kGrilleSlotWidth, slot_h};
        assetlib::fill_rect(img, slot, kStageMetal.step(0));
        assetlib::fill_rect(img, {x, slot.bottom(), kGrilleSlotWidth, 1}, kStageMetal.step(11));
        assetlib::fill_rect(img, {x, slot.y, kGrilleSlotWidth, 1}, kStageMetal.step(1));
    }
}

// A stud three pixels wide, lit from above: the grain that lands on its middle stays, the
// others slide off to either side.
void stud(Image& img, int x, int y) {
    constexpr int kTop[3] = {9, 15, 11};
    constexpr int kBottom[3] = {5, 8, 3};
    for (int i = 0; i < 3; ++i) {
        img.set(x - 1 + i, y, static_cast<uint8_t>(kStageMetal.step(kTop[i])));
        img.set(x - 1 + i, y + 1, static_cast<uint8_t>(kStageMetal.step(kBottom[i])));
    }
}

// Rows of studs in the grains' way, each row half a step along from the one before, so a
// logo falling onto them comes apart into streams of sand.
void stud_field(Image& img, int left, int right, std::initializer_list<int> rows) {
    int n = 0;
    for (const int y : rows) {
        const int offset = (n++ % 2) * kStudStep / 2;
        for (int x = left + offset; x <= right; x += kStudStep) {
            stud(img, x, y);
        }
    }
}

void rivet(Image& img, double cx, double cy) {
    assetlib::SphereStyle style;
    style.ramp = kStageMetal;
    style.ambient = 0.15;
    style.specular = 0.5;
    style.dither = kDither;
    assetlib::fill_circle(img, {cx + 0.8, cy + 0.8}, 2.6, kStageMetal.step(1));
    assetlib::draw_sphere(img, {cx, cy}, 2.3, style);
}

}  // namespace

Image stage_picture() {
    Image img = assetlib::screen_image(0);
    const int width = assetlib::kScreenWidth;
    const int height = assetlib::kScreenHeight;

    // Upper plate: body, a grille panel with rivets, and the lip the caption rises against.
    const int upper_lip = kCeilingRow + 1 - kLipHeight;
    fill_plate(img, {0, 0, width, upper_lip}, 0.34, 0.5);
    const Rect upper_panel{18, 4, width - 36, 21};
    sunken(img, upper_panel);
    grille(img, upper_panel);
    raised(img, {0, upper_lip, width, kLipHeight}, 4, 0.2);

    // Lower plate: the lip the logo falls onto, the body, another grille panel.
    const int lower_body = kFloorRow + kLipHeight;
    raised(img, {0, kFloorRow, width, kLipHeight}, 4, 0.2);
    fill_plate(img, {0, lower_body, width, height - lower_body}, 0.5, 0.3);
    const Rect lower_panel{18, 176, width - 36, 19};
    sunken(img, lower_panel);
    grille(img, lower_panel);

    for (const Rect& panel : {upper_panel, lower_panel}) {
        const double cy = panel.y + panel.h / 2.0;
        rivet(img, panel.x - 9.5, cy);
        rivet(img, panel.right() + 8.5, cy);
    }

    // Pillars between the plates, with collars where they meet them.
    for (const int x : {0, width - kPillarWidth}) {
        raised(img, {x, kCeilingRow + 1, kPillarWidth, kFloorRow - kCeilingRow - 1}, 5, 0.15);
        raised(img, {x - 2, kCeilingRow + 1, kPillarWidth + 4, 6}, 2, 0.2);
        raised(img, {x - 2, kFloorRow - 6, kPillarWidth + 4, 6}, 2, 0.2);
    }

    // Under the logo's window and over the caption's.
    stud_field(img, 48, 272, {124, 133});
    stud_field(img, 104, 218, {65, 74});
    return img;
}

}  // namespace grains_art
