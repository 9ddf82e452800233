/*
 * Turns text into shaded logo pixels on palette ramps. A line is rendered large, its ink is
 * averaged down into the target box, and several such masks can be merged into one shape. Shapes
 * stay as 0..255 coverage until draw_logo turns them into palette entries, painting the rim first
 * and the face over it.
 */
#include "logo_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lib/bevel.h"

namespace grains_art {

using assetlib::Image;
using assetlib::Mask;
using assetlib::Ramp;
using assetlib::Rect;

namespace {

constexpr int kLargeSize = 240;  // pixel size the text is set at before it is squeezed
constexpr int kShadeSteps = 256;

// Sky above the horizon brightening towards it, the dark ground below rising again.
double chrome_profile(double u) {
    constexpr double kHorizon = 0.52;
    if (u < kHorizon) {
        // The shade climbs from 0.7 to 1.0 at the horizon, drops at once to 0.12 and ends at 0.67;
        // that jump draws the horizon line.
        return 0.7 + 0.3 * (u / kHorizon);
    }
    const double below = (u - kHorizon) / (1.0 - kHorizon);
    return 0.12 + 0.55 * below;
}

}  // namespace

Mask resample(const Mask& source, Rect source_area, int w, int h) {
    Mask out(w, h);
    const double sx = static_cast<double>(source_area.w) / w;
    const double sy = static_cast<double>(source_area.h) / h;
    for (int y = 0; y < h; ++y) {
        const double y0 = source_area.y + y * sy;
        const double y1 = y0 + sy;
        for (int x = 0; x < w; ++x) {
            const double x0 = source_area.x + x * sx;
            const double x1 = x0 + sx;
            double sum = 0.0;
            for (int py = static_cast<int>(std::floor(y0)); py < std::ceil(y1); ++py) {
                // Overlap of source row py with the span y0..y1: for 2.5..4.0, row 2 weighs 0.5
                // and row 3 weighs 1.
                const double wy = std::min<double>(py + 1, y1) - std::max<double>(py, y0);
                for (int px = static_cast<int>(std::floor(x0)); px < std::ceil(x1); ++px) {
                    const double wx = std::min<double>(px + 1, x1) - std::max<double>(px, x0);
                    sum += wx * wy * source.get(px, py);
                }
            }
            // The weights add up to sx * sy, so dividing by it brings the sum back to 0..255.
            out.set(x, y, static_cast<uint8_t>(std::lround(sum / (sx * sy))));
        }
    }
    return out;
}

Mask text_in_box(const assetlib::Font& font, std::string_view text, int w, int h) {
    assetlib::TextOptions options;
    options.pixel_size = kLargeSize;
    options.hinting = false;
    const assetlib::TextRun run = assetlib::render_text(font, text, options);
    // Scaling the ink box rather than the whole mask drops the empty margins; the two axes scale
    // separately, so proportions follow the box.
    return resample(run.mask, run.ink, w, h);
}

void merge(Mask& a, const Mask& b, int x, int y) {
    for (int my = 0; my < b.height; ++my) {
        for (int mx = 0; mx < b.width; ++mx) {
            const uint8_t c = b.get(mx, my);
            // Taking the larger value instead of a sum keeps overlaps within a byte and makes the
            // order of merges irrelevant.
            if (c > a.get(x + mx, y + my)) {
                a.set(x + mx, y + my, c);
            }
        }
    }
}

void draw_logo(Image& image, const Mask& shape, int x, int y, const LogoLook& look) {
    // The rim fades into the black ground: its thinnest coverage is no pixel at all.
    const Mask rim = assetlib::grow(shape, look.outline);
    const int rim_steps = look.outline_ramp.size() + 1;
    for (int my = 0; my < rim.height; ++my) {
        for (int mx = 0; mx < rim.width; ++mx) {
            // With a six-entry ramp, coverage 21 rounds to k = 0 and is skipped, 22 gives the
            // first entry and 255 the last.
            const int k = static_cast<int>(std::lround(rim.get(mx, my) / 255.0 * (rim_steps - 1)));
            if (k > 0) {
                image.set(x - look.outline + mx, y - look.outline + my,
                          static_cast<uint8_t>(look.outline_ramp.step(k - 1)));
            }
        }
    }

    // The bevel's light first as a fine shade, so the chrome can be mixed in before the
    // shade lands on the face ramp.
    Image lit(shape.width, shape.height);
    assetlib::BevelStyle bevel;
    bevel.width = look.bevel;
    bevel.ramp = Ramp{0, kShadeSteps - 1};
    bevel.profile = assetlib::Profile::Round;
    bevel.ambient = look.ambient;
    assetlib::bevel_mask(lit, shape, 0, 0, bevel);
    const Rect ink = assetlib::ink_box(shape);
    for (int my = 0; my < shape.height; ++my) {
        // The chrome spans the inked rows, not the mask's; a single row would divide by zero, so
        // it takes u = 0.
        const double u = ink.h > 1 ? static_cast<double>(my - ink.y) / (ink.h - 1) : 0.0;
        const double reflection = chrome_profile(std::clamp(u, 0.0, 1.0));
        for (int mx = 0; mx < shape.width; ++mx) {
            // Below half coverage the rim painted earlier stays visible.
            if (shape.get(mx, my) < 128) {
                continue;
            }
            const double light = lit(mx, my) / static_cast<double>(kShadeSteps - 1);
            // The reflection is multiplied by the light so the bevel still shows in it. With light
            // and reflection at 1 and chrome 0.45, t is 1.18, hence the clamp below.
            const double t = (1.0 - look.chrome) * light + look.chrome * reflection * light * 1.4;
            image.set(x + mx, y + my,
                      static_cast<uint8_t>(look.face_ramp.at(std::clamp(t, 0.0, 1.0))));
        }
    }
}

}  // namespace grains_art
