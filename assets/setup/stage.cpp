/*
 * Paints the setup screen's backdrop picture back to front: each layer overwrites what lies under
 * it, so the order of the calls in StagePicture decides what covers what. The painters work out a
 * brightness from 0 to 1 for each pixel, and put turns it into an entry of one palette ramp. They
 * share no state but the image and the constants; kSpotX ties the light on the cloth to the pool
 * on the boards and is also the centre of the floor's perspective. The palette itself is needed
 * only for the lettering on the brass plate.
 */
#include "stage.h"

#include <algorithm>
#include <cmath>

#include "lib/assetlib.h"
#include "setup_palette.h"

namespace setup_art {
namespace {

using assetlib::Dither;
using assetlib::Image;
using assetlib::Ramp;

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = assetlib::kScreenWidth;
constexpr int kHeight = assetlib::kScreenHeight;

// Where the guide stands, and the spotlight with him.
constexpr double kSpotX = 166.0;
constexpr double kSpotFloorY = 127.0;

// Eased step from 0 at edge0 to 1 at edge1, flat at both ends: smooth(0, 30, 7.5) has t = 0.25 and
// gives 0.156. The edges must differ, or the division is by zero.
double smooth(double edge0, double edge1, double v) {
    const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Shade may overshoot, as it is clamped here, and the painters rely on that when they add lights
// up. The coordinates are not checked here, so callers keep them inside the picture.
void put(Image& image, int x, int y, Ramp ramp, double shade, Dither dither = Dither::Bayer4) {
    image(x, y) = static_cast<uint8_t>(ramp.dithered(std::clamp(shade, 0.0, 1.0), x, y, dither));
}

// ---- Backdrop: a dark cloth with soft folds, a spotlight's cone and its pool ----

void backdrop(Image& image) {
    for (int y = 0; y < kFloorTop; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double folds =
                0.5 + 0.5 * std::sin(x * 2 * kPi / 23.0 + 0.9 * std::sin(y / 37.0));
            const double fine = 0.5 + 0.5 * std::sin(x * 2 * kPi / 7.3 + 1.7);
            double shade = 0.10 + 0.10 * folds + 0.03 * fine;
            // The spotlight's disc on the cloth behind the guide: a soft-edged ellipse.
            const double dx = (x - kSpotX) / 62.0;
            const double dy = (y - 74.0) / 50.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            // r is 1 on the ellipse's rim. The disc is at full strength up to 0.78 and gone at 1,
            // which makes the soft edge.
            const double disc = 1.0 - smooth(0.78, 1.0, r);
            shade += disc * (0.34 + 0.16 * (1.0 - r * r)) * (0.85 + 0.15 * folds);
            shade += 0.08 * std::exp(-r * r * 0.8);       // the glow around it
            shade *= 0.55 + 0.45 * smooth(0.0, 30.0, y);  // the valance's shadow
            put(image, x, y, kBackdrop, shade);
        }
    }
}

// ---- Floor: planks running away from the viewer ----

constexpr double kVanishY = -40.0;
constexpr double kPlankWidth = 15.0;

// Works backwards from screen to floor: each pixel is mapped to a position across the boards, and
// plank, seam and grain are looked up there.
void floor(Image& image) {
    for (int y = kFloorTop; y <= kFloorFront; ++y) {
        // Scale is 150.5 / 180 = 0.84 in row 110 and nearly 1 in row 139, so a 15-pixel plank is
        // about 12.5 pixels wide at the back. Lines converge on kSpotX at row kVanishY, above the
        // picture.
        const double scale = (y + 0.5 - kVanishY) / (kFloorFront + 1 - kVanishY);
        const double depth = 1.0 / scale;  // 1 at the front edge
        for (int x = 0; x < kWidth; ++x) {
            const double wx = kSpotX + (x + 0.5 - kSpotX) / scale;
            const double plank_pos = wx / kPlankWidth;
            // floor, not a plain cast: wx goes negative at the far left, and a cast would round
            // towards zero and merge two planks there.
            const int plank = static_cast<int>(std::floor(plank_pos));
            const double across = plank_pos - plank;
            // Butt joints, staggered from plank to plank.
            const double along = depth * 5.0 + assetlib::lattice_value(plank, 0, 77) * 3.0;
            // The seam takes a larger share of a plank as planks narrow with distance, which keeps
            // it about one pixel wide: 0.07 of 15 in front, 0.078 of 12.5 at the back. Depth * 5
            // runs from about 5.0 to 6.0 over the floor, so a plank shows roughly one joint.
            const bool seam =
                across < 0.07 * (1.0 + (depth - 1.0) * 0.6) || (along - std::floor(along)) < 0.05;
            const double tone = 0.85 + 0.3 * assetlib::lattice_value(plank, 1, 91);
            const double grain =
                assetlib::fractal_noise(wx / 2.5, depth * 40.0, 3, 0.5, 1234) - 0.5;
            double shade = (0.30 + 0.20 * grain) * tone;
            // Far planks fade into the dark; the spotlight's pool and the footlights' glow.
            shade *= 0.45 + 0.55 * smooth(kFloorTop, kFloorFront, y);
            const double px = (x - kSpotX) / 62.0;
            const double py = (y - kSpotFloorY) / 11.0;
            shade += 0.55 * std::exp(-(px * px + py * py) * 1.3);
            // Peaks at x = 20, 60, 100 and so on, the centres of the footlights that front()
            // draws; change the spacing in both places.
            const double lamp_phase = std::cos((x - 20.0) * 2 * kPi / 40.0);
            shade += 0.16 * smooth(kFloorFront - 8.0, kFloorFront, y) * (0.5 + 0.5 * lamp_phase);
            // Applied after the lights are added, so that seams stay dark even within the
            // spotlight's pool.
            if (seam) {
                shade *= 0.35;
            }
            put(image, x, y, kFloor, shade);
        }
    }
}

// ---- Velvet: the valance's swags and the side curtains ----

constexpr int kSwags = 5;
constexpr double kHeaderRows = 7.0;
constexpr double kSwagDrop = 11.0;

// Lower edge of the cloth at x, as a row: 16 where two swags meet and 27 in the middle of each.
double swag_bottom(double x) {
    const double u = x * kSwags / kWidth;
    const double t = u - std::floor(u);
    return kHeaderRows + 9.0 + kSwagDrop * std::sin(kPi * t);
}

void valance(Image& image) {
    for (int x = 0; x < kWidth; ++x) {
        const double bottom = swag_bottom(x + 0.5);
        const double u = (x + 0.5) * kSwags / kWidth;
        const double t = u - std::floor(u);
        for (int y = 0; y < static_cast<int>(bottom) + 4 && y < kHeight; ++y) {
            if (y < kHeaderRows) {
                // The header: upright pleats.
                const double pleat = 0.5 + 0.5 * std::cos(x * 2 * kPi / 8.0);
                put(image, x, y, kVelvet, 0.22 + 0.45 * std::pow(pleat, 1.5));
            } else if (y < bottom) {
                // Folds that follow the swag's curve, gathered at its ends.
                const double v = (y - kHeaderRows) / (bottom - kHeaderRows);
                const double fold = 0.5 + 0.5 * std::cos(v * 2 * kPi * 2.2 - 0.6);
                // Zero where the swag is gathered and 1 in its middle; the low power confines the
                // darkening to a narrow strip at each end.
                const double gather = std::pow(std::sin(kPi * t), 0.45);
                put(image, x, y, kVelvet,
                    (0.16 + 0.62 * std::pow(fold, 1.6)) * (0.45 + 0.55 * gather));
            } else if (y < bottom + 3.2) {
                // The gold fringe: strands, lit at the top.
                const double strand = (x % 2 == 0) ? 1.0 : 0.7;
                put(image, x, y, kGold, (0.85 - 0.2 * (y - bottom)) * strand, Dither::None);
            }
        }
    }
    // A tassel where two swags meet: a knot and a flared skirt of strands.
    for (int k = 0; k <= kSwags; ++k) {
        // k runs to kSwags inclusive, so tassels also sit on both screen edges, where the x test
        // below cuts them in half.
        const double cx = k * double(kWidth) / kSwags;
        const double knot_y = kHeaderRows + 10.0;
        for (int y = static_cast<int>(kHeaderRows) + 6; y < knot_y + 12; ++y) {
            for (int x = static_cast<int>(cx) - 5; x <= static_cast<int>(cx) + 5; ++x) {
                if (x < 0 || x >= kWidth) {
                    continue;
                }
                const double dx = x + 0.5 - cx;
                const double dy = y + 0.5 - knot_y;
                if (dx * dx + dy * dy <= 2.6 * 2.6) {
                    // Height of a ball of radius 2.6 (6.76 is its square), used as the normal's
                    // share towards the viewer; the light comes from the upper left.
                    const double nz = std::sqrt(std::max(0.0, 1.0 - (dx * dx + dy * dy) / 6.76));
                    put(image, x, y, kGold,
                        0.25 + 0.75 * std::max(0.0, (-dx - dy) / 5.2 + nz * 0.6), Dither::None);
                } else if (dy > 2.0) {
                    // The skirt's half width grows from 1.5 to about 4.8 in the last row, just
                    // inside the 5 columns searched on each side.
                    const double half = 1.5 + (dy - 2.0) * 0.35;
                    if (std::abs(dx) <= half) {
                        const double strand = (x % 2 == 0) ? 0.85 : 0.6;
                        put(image, x, y, kGold, strand - 0.25 * std::abs(dx) / half - 0.02 * dy,
                            Dither::None);
                    }
                }
            }
        }
    }
}

// The inner edge of a tied-back curtain: from the top, gathered to the tie, spreading below.
constexpr double kTieY = 92.0;
// Width of the curtain at height y, equal to top at 0, tie at kTieY and foot at the floor's front
// edge. The two branches also keep the base of each pow from going negative, which would give NaN
// with these fractional exponents.
double curtain_edge(double y, double top, double tie, double foot) {
    if (y < kTieY) {
        return tie + (top - tie) * std::pow(1.0 - y / kTieY, 1.7);
    }
    return tie + (foot - tie) * std::pow((y - kTieY) / (kFloorFront + 1 - kTieY), 0.75);
}

// The three widths are in pixels from the curtain's own side of the screen, so the same numbers
// describe a left or a right curtain.
struct Curtain {
    double top;
    double tie;
    double foot;
    bool right;
};

void curtain(Image& image, const Curtain& c) {
    for (int y = 0; y <= kFloorFront; ++y) {
        const double edge = curtain_edge(y + 0.5, c.top, c.tie, c.foot);
        for (int i = 0; i < static_cast<int>(edge) + 1 && i < kWidth; ++i) {
            // i counts inwards from the screen's side, and only x is mirrored, so folds and light
            // are symmetric for both curtains.
            const int x = c.right ? kWidth - 1 - i : i;
            // Relative to the current width, so the same 4.5 folds squeeze together at the tie and
            // open out again below it.
            const double u = (i + 0.5) / edge;
            if (u > 1.0) {
                continue;
            }
            const double fold = 0.5 + 0.5 * std::cos(u * 2 * kPi * 4.5);
            // Lit from the stage: brighter towards the inner edge, darker at the outside.
            const double light = 0.35 + 0.65 * smooth(0.0, 0.9, u);
            const double hem = 1.0 - 0.5 * smooth(0.85, 1.0, u);
            put(image, x, y, kVelvet, (0.1 + 0.7 * std::pow(fold, 1.4)) * light * hem);
        }
        // The tie-back rope.
        if (std::abs(y + 0.5 - kTieY) < 2.2) {
            // The rope covers rows 90 to 93, with r from about -0.7 to 0.7. It is painted after
            // the row's velvet and without the u test, so it can stand out slightly past the
            // cloth.
            const double r = (y + 0.5 - kTieY) / 2.2;
            for (int i = 0; i < static_cast<int>(edge) + 2 && i < kWidth; ++i) {
                const int x = c.right ? kWidth - 1 - i : i;
                const double twist = 0.5 + 0.5 * std::sin((i + y * 1.5) * 1.3);
                put(image, x, y, kGold, (0.9 - 0.5 * std::abs(r) - 0.25 * r) * (0.6 + 0.4 * twist),
                    Dither::None);
            }
        }
    }
    // A tassel hanging from the tie.
    const double tx = c.tie + 1.0;
    for (int y = static_cast<int>(kTieY) + 2; y < kTieY + 14; ++y) {
        const double w = y < kTieY + 5 ? 1.5 : 1.5 + (y - kTieY - 5) * 0.3;
        for (int i = static_cast<int>(tx - w); i <= static_cast<int>(tx + w); ++i) {
            const int x = c.right ? kWidth - 1 - i : i;
            const double side = (i - tx) / (w + 0.5);
            put(image, x, y, kGold,
                0.8 - 0.45 * side - 0.02 * (y - kTieY) - ((i + y) % 2 ? 0.1 : 0.0), Dither::None);
        }
    }
}

// ---- The stage's front edge, footlights, front panels and the name plate ----

void front(Image& image, const assetlib::Palette& palette) {
    // Brass lip along the edge.
    for (int x = 0; x < kWidth; ++x) {
        put(image, x, kFloorFront + 1, kBrass, 0.95, Dither::None);
        put(image, x, kFloorFront + 2, kBrass, 0.6, Dither::None);
        put(image, x, kFloorFront + 3, kBrass, 0.3, Dither::None);
    }
    // Hooded footlights on the lip, their light thrown back onto the stage.
    for (int lamp = 0; lamp < 8; ++lamp) {
        const double cx = 20.0 + lamp * 40.0;
        for (int y = kFloorFront - 5; y <= kFloorFront; ++y) {
            for (int x = static_cast<int>(cx) - 7; x <= static_cast<int>(cx) + 7; ++x) {
                const double dx = (x + 0.5 - cx) / 7.0;
                // The hood is the upper half of an ellipse centred on the brass lip's first row,
                // so it seems to rise from the lip.
                const double dy = (y + 0.5 - (kFloorFront + 1)) / 5.5;
                if (dx * dx + dy * dy > 1.0) {
                    continue;
                }
                const double nz = std::sqrt(std::max(0.0, 1.0 - dx * dx - dy * dy));
                const double lit = 0.15 + 0.85 * std::max(0.0, -0.5 * dx - 0.6 * dy + 0.6 * nz);
                put(image, x, y, kBrass, lit * 0.8, Dither::None);
            }
            // The lamp's glow just above the hood's rim.
        }
        for (int x = static_cast<int>(cx) - 4; x <= static_cast<int>(cx) + 4; ++x) {
            const double g = 1.0 - std::abs(x + 0.5 - cx) / 5.0;
            put(image, x, kFloorFront - 6, kLamp, 0.5 + 0.5 * g, Dither::None);
        }
    }

    // The front of the stage: a plain top rail, then raised panels.
    for (int y = kApronTop; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The noise is stretched far more along x than along y, which makes the wood grain run
            // horizontally.
            const double grain = assetlib::fractal_noise(x / 24.0, y / 1.8, 3, 0.5, 4321);
            double shade = 0.18 + 0.22 * grain;
            shade *= 0.6 + 0.4 * smooth(kApronTop, kApronTop + 6.0, y);  // under the lip
            put(image, x, y, kApron, shade);
        }
    }
    constexpr int kPanelTop = 166;
    constexpr int kPanelWidth = 64;
    assetlib::BevelStyle bevel;
    bevel.width = 3;
    bevel.ramp = kApron;
    bevel.profile = assetlib::Profile::Chamfer;
    bevel.ambient = 0.25;
    for (int p = 0; p < kWidth / kPanelWidth; ++p) {
        if (p == 2) {
            continue;  // the name plate's place
        }
        // Panels beside the gap reach under the name plate, so they must be drawn before it.
        assetlib::bevel_rect(image, {p * kPanelWidth + 5, kPanelTop, kPanelWidth - 10, 28}, bevel);
    }
    // The rail's lower moulding.
    for (int x = 0; x < kWidth; ++x) {
        put(image, x, kPanelTop - 4, kApron, 0.75, Dither::None);
        put(image, x, kPanelTop - 3, kApron, 0.05, Dither::None);
    }

    // The brass plate with the show's name.
    const assetlib::Rect plate{2 * kPanelWidth - 26, kPanelTop - 1, kPanelWidth + 52, 30};
    assetlib::BevelStyle brass;
    brass.width = 2;
    // Leaves out the three brightest brass entries, so that the lettering's light edge can stand
    // out against the plate.
    brass.ramp = Ramp{kBrass.first, kBrass.last - 3};
    brass.profile = assetlib::Profile::Round;
    brass.ambient = 0.3;
    assetlib::bevel_rect(image, plate, brass);
    const assetlib::Font serif =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSerifBold));
    // Without the font the plate stays blank and the picture is still finished.
    if (serif) {
        const assetlib::Rect inner{plate.x + 4, plate.y + 3, plate.w - 8, plate.h - 6};
        assetlib::TextOptions options;
        // The fit is given the same tracking as the rendering below; keep the two equal, or the
        // size is chosen for a different text width.
        options.pixel_size = assetlib::fit_pixel_size(serif, "SOUND SETUP", inner.w, inner.h,
                                                      {.pixel_size = 16, .tracking = 1});
        options.tracking = 1;
        const assetlib::TextRun run = assetlib::render_text(serif, "SOUND SETUP", options);
        const assetlib::Point at = assetlib::centred(run, inner);
        assetlib::TextStyle style;
        style.face = assetlib::ink_shade(run, at, Ramp{kBrass.first, kBrass.first + 3});
        style.shadow = {1, 1};
        // The "shadow" is a bright entry, one pixel down and right of letters drawn in the four
        // darkest ones, which makes them look engraved.
        style.shadow_paint = kBrass.last - 1;
        style.blend = assetlib::nearest_blend(palette, {kBrass});
        assetlib::draw_text(image, at, run, style);
    }
}

}  // namespace

// Together the layers cover the whole image, so the initial 0 does not remain. The valance must
// follow the curtains to hide their tops, and front() comes last because its footlights stand over
// the floor's last rows.
Image StagePicture(const assetlib::Palette& palette) {
    Image image = assetlib::screen_image(0);
    backdrop(image);
    floor(image);
    curtain(image, {62.0, 20.0, 40.0, false});
    curtain(image, {44.0, 12.0, 26.0, true});
    valance(image);
    front(image, palette);
    return image;
}

}  // namespace setup_art
