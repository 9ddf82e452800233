// The group logo with streaks like wings on both sides, and the caption under it.
#include <array>
#include <cmath>

#include "grains_look.h"
#include "lib/font.h"
#include "lib/shapes.h"
#include "logo_art.h"

namespace grains_art {

using assetlib::Image;
using assetlib::Mask;
using assetlib::PointF;

namespace {

constexpr int kLogoRimWidth = 2;
constexpr int kLogoBevel = 3;
constexpr double kLogoStretch = 1.45;  // wider than the face's own letters
constexpr int kWingGap = 5;            // between the letters and the wing's inner end
constexpr double kShoulder = 0.55;     // share of a streak's length before it tapers
constexpr int kCaptionRimWidth = 2;
constexpr int kCaptionBevel = 2;

struct Streak {
    int top = 0;
    int height = 0;
    double length = 0.0;  // share of the room beside the letters
    int inset = 0;        // how far the inner end stays from the letters
};
constexpr std::array<Streak, 3> kWing{{{3, 5, 0.7, 4}, {9, 5, 1.0, 0}, {15, 5, 0.7, 4}}};

// One side's streaks, running from the letters (inner_x) outwards; direction -1 is left.
Mask wing(int width, int height, double inner_x, double room, int direction) {
    Mask m(width, height);
    for (const Streak& s : kWing) {
        const double start = inner_x - direction * s.inset;
        const double end = start + direction * s.length * room;
        // The inner end is square; the streak keeps its height, then tapers to a point.
        const double mid = s.top + s.height / 2.0;
        const double shoulder = start + direction * kShoulder * s.length * room;
        const double top = s.top;
        const double bottom = s.top + s.height;
        const std::array<PointF, 5> points{
            {{start, top}, {shoulder, top}, {end, mid}, {shoulder, bottom}, {start, bottom}}};
        // Anti-aliased by four-fold supersampling in each direction.
        constexpr int kSub = 4;
        std::array<PointF, 5> fine{};
        for (size_t i = 0; i < points.size(); ++i) {
            fine[i] = PointF(points[i].x * kSub, points[i].y * kSub);
        }
        const Mask big =
            assetlib::mask_from_spans(assetlib::polygon_spans(fine), width * kSub, height * kSub);
        merge(m, resample(big, {0, 0, width * kSub, height * kSub}, width, height), 0, 0);
    }
    return m;
}

}  // namespace

Image logo_picture() {
    Image logo(kLogoWidth, kLogoHeight);
    const assetlib::Font font =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSerifBold));
    const int inner_h = kLogoHeight - 2 * kLogoRimWidth;
    const assetlib::TextRun natural =
        assetlib::render_text(font, "Qel", {.pixel_size = 200, .hinting = false});
    const int text_w = static_cast<int>(
        std::lround(inner_h * kLogoStretch * natural.ink.w / static_cast<double>(natural.ink.h)));
    const Mask text = text_in_box(font, "Qel", text_w, inner_h);
    const int text_x = (kLogoWidth - text_w) / 2;

    const int shape_w = kLogoWidth - 2 * kLogoRimWidth;
    Mask shape(shape_w, inner_h);
    const double room = text_x - kLogoRimWidth - kWingGap;
    merge(shape, wing(shape_w, inner_h, text_x - kLogoRimWidth - kWingGap, room, -1), 0, 0);
    merge(shape, wing(shape_w, inner_h, text_x - kLogoRimWidth + text_w + kWingGap, room, +1), 0,
          0);
    merge(shape, text, text_x - kLogoRimWidth, 0);

    LogoLook look;
    look.outline = kLogoRimWidth;
    look.outline_ramp = kLogoRim;
    look.bevel = kLogoBevel;
    look.face_ramp = kLogoFace;
    look.chrome = 0.45;
    draw_logo(logo, shape, kLogoRimWidth, kLogoRimWidth, look);
    return logo;
}

Image caption_picture() {
    Image caption(kCaptionWidth, kLogoHeight);
    const assetlib::Font font =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSansCondensedBold));
    const int w = kCaptionWidth - 2 * kCaptionRimWidth;
    const int h = 21;
    const Mask text = text_in_box(font, "PRESENTS", w, h);
    LogoLook look;
    look.outline = kCaptionRimWidth;
    look.outline_ramp = kCaptionRim;
    look.bevel = kCaptionBevel;
    look.face_ramp = kCaptionFace;
    look.chrome = 0.5;
    draw_logo(caption, text, kCaptionRimWidth, (kLogoHeight - h) / 2, look);
    return caption;
}

}  // namespace grains_art
