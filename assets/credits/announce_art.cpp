/*
 * Builds the announcement's palette, its 320 x 200 picture and its ticker font in code. Drawing
 * functions paint palette indexes back to front, turning a shade from 0 to 1 into a dithered entry
 * of the ramp that belongs to their part of the scene. The colours are set separately over the
 * same ramps, so picture, font and palette fit together only through these shared index ranges.
 * Later layers cover or change earlier ones, so the drawing order matters.
 */
#include "announce_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/font.h"
#include "lib/noise.h"
#include "lib/shapes.h"
#include "lib/text.h"
#include "picture_tools.h"

namespace credits_art {
namespace {

using assetlib::ColourSpace;
using assetlib::Dither;
using assetlib::Image;
using assetlib::Ramp;
using assetlib::Rgb;
using assetlib::rgb;

// The ranges must not overlap. Entries 47 to 63 between the sun and the sea belong to the ticker
// font, whose colours cycle; a scene pixel in 48 to 63 would change with them.
constexpr Ramp kSky{1, 31};
constexpr Ramp kSun{32, 46};
constexpr Ramp kSea{64, 95};
constexpr Ramp kChrome{96, 111};
constexpr Ramp kSteel{112, 127};
constexpr Ramp kHills{128, 143};
constexpr int kTitleOutline = 144;

// The first row of sea: the sky, the sun and the hills stop at row 117.
constexpr int kHorizon = 118;
constexpr double kSunX = 160.0;
constexpr double kSunY = 112.0;
constexpr double kSunRadius = 46.0;
// This is kTickerTop - kFrameRows, written out as a number, so it has to move along with the
// ticker.
constexpr int kFrameTop = 155;  // the ticker's chrome frame: 155..159 and 180..184
constexpr int kFrameRows = 5;
constexpr int kTickerBottom = kTickerTop + kTickerRows;

void DrawSky(Image& image) {
    for (int y = 0; y < kHorizon; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double t = y / double(kHorizon - 1);
            // Thin streaks of cloud, darker against the glow.
            const double cloud = assetlib::fractal_noise(x * 0.012, y * 0.16, 4, 0.5, 91);
            const double streak = cloud > 0.62 ? -0.12 : 0.0;
            // Without a streak the shade runs from 0.08 at the top to 0.98 at the horizon. The
            // streak is scaled by t, so clouds hardly show high up.
            const double shade = std::clamp(t * t * 0.9 + 0.08 + streak * t, 0.0, 1.0);
            image(x, y) = static_cast<uint8_t>(kSky.dithered(shade, x, y, Dither::Bayer4));
        }
    }
}

void DrawSun(Image& image) {
    for (int y = int(kSunY - kSunRadius); y < kHorizon; ++y) {
        // Gaps open in the lower half, wider towards the horizon.
        const double below = (y - (kSunY - kSunRadius * 0.15)) / (kSunRadius * 0.85);
        if (below > 0.0) {
            const int period = 7;
            const int gap = 1 + static_cast<int>(below * 4.0);
            if ((y - int(kSunY)) % period < gap) {
                continue;
            }
        }
        for (int x = int(kSunX - kSunRadius); x <= int(kSunX + kSunRadius); ++x) {
            const double dx = x + 0.5 - kSunX;
            const double dy = y + 0.5 - kSunY;
            // Measured from pixel centres, hence the 0.5 above. Pixels outside the circle keep the
            // sky.
            if (dx * dx + dy * dy > kSunRadius * kSunRadius) {
                continue;
            }
            // t is 0 at the top row, 66, and 51 / 69, about 0.74, at row 117, so the sun fades
            // from the bright end of its ramp to about a quarter of the way up it.
            const double t = (y - (kSunY - kSunRadius)) / (2.0 * kSunRadius * 0.75);
            image.set(x, y, static_cast<uint8_t>(kSun.dithered(1.0 - t, x, y, Dither::Bayer4)));
        }
    }
}

void DrawHills(Image& image) {
    for (int x = 0; x < 320; ++x) {
        const double h = 10.0 + 9.0 * std::sin(x * 0.031 + 1.0) + 6.0 * std::sin(x * 0.083) +
                         8.0 * (assetlib::fractal_noise(x * 0.05, 3.0, 4, 0.55, 17) - 0.5);
        // Lower in the middle, so the sun sits in a valley.
        const double valley = 1.0 - 0.7 * std::exp(-std::pow((x - kSunX) / 60.0, 2.0));
        // At least two rows, also where the waves add up to less or go below zero, so the hills
        // never break off.
        const int top = kHorizon - static_cast<int>(std::max(2.0, h * valley));
        const double slope = std::sin(x * 0.031 + 1.0) * 0.28 + std::cos(x * 0.083) * 0.5;
        for (int y = top; y < kHorizon; ++y) {
            // The top two rows are lighter, which draws a bright edge along the ridge.
            const double rim = y - top < 2 ? 0.35 : 0.0;
            const double shade =
                std::clamp(0.25 + 0.25 * slope * (x < kSunX ? 1.0 : -1.0) + rim, 0.0, 1.0);
            image(x, y) = static_cast<uint8_t>(kHills.dithered(shade, x, y, Dither::Bayer4));
        }
    }
}

void DrawSea(Image& image) {
    for (int y = kHorizon; y < 200; ++y) {
        // 0 at the horizon and just under 1 at the bottom row; it darkens the water and widens the
        // sun's path from 18 pixels to about 87 on either side.
        const double depth = (y - kHorizon) / double(200 - kHorizon);
        for (int x = 0; x < 320; ++x) {
            double shade = 0.55 - 0.45 * depth;
            // The sun's path: broken bands of light that widen towards the viewer.
            const double width = 18.0 + 70.0 * depth;
            const double across = std::abs(x + 0.5 - kSunX) / width;
            // Dividing by the depth stretches the waves sideways towards the viewer: the step
            // across is about 0.17 a pixel at the horizon and 0.04 at the bottom.
            const double wave =
                assetlib::fractal_noise(x * 0.05 / (0.3 + depth), y * 0.7, 3, 0.5, 3);
            // The noise needed for a bright pixel rises from 0.42 in the middle of the path to
            // 0.72 at its edge, so the bands thin out sideways.
            if (across < 1.0 && wave > 0.42 + 0.3 * across) {
                shade = 0.65 + 0.35 * (1.0 - across) - 0.2 * depth;
            } else if (wave > 0.7) {
                shade += 0.12;
            }
            image(x, y) = static_cast<uint8_t>(
                kSea.dithered(std::clamp(shade, 0.0, 1.0), x, y, Dither::Bayer4));
        }
    }
}

void DrawTickerFrame(Image& image) {
    for (int bar = 0; bar < 2; ++bar) {
        const int top = bar == 0 ? kFrameTop : kTickerBottom;
        for (int r = 0; r < kFrameRows; ++r) {
            // A rounded steel tube: bright just above its middle, dark at its edges.
            const double u = (r + 0.5) / kFrameRows;
            // The five rows get shades of about 0.34, 0.78, 0.78, 0.34 and 0.05; the last would be
            // negative without the clamp.
            const double shade = std::clamp(1.0 - 2.2 * std::abs(u - 0.4), 0.05, 1.0);
            for (int x = 0; x < 320; ++x) {
                image(x, top + r) =
                    static_cast<uint8_t>(kSteel.dithered(shade, x, top + r, Dither::Bayer2));
            }
        }
    }
    // Inside the band the sea lies darker, as under glass.
    for (int y = kTickerTop; y < kTickerBottom; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Reads back what DrawSea left, so the sea must be drawn first. Cutting the step to a
            // third keeps the waves visible: entry 94 becomes 74. The max holds the result at the
            // ramp's first entry or above.
            const int step = image(x, y) - kSea.first;
            image(x, y) = static_cast<uint8_t>(kSea.first + std::max(0, step / 3));
        }
    }
}

void DrawTitle(Image& image) {
    const assetlib::Font font =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSansBold));
    const assetlib::TextRun run =
        assetlib::render_text(font, "NEWSFLASH", {.pixel_size = 40, .tracking = 1});
    // Centres the title in a box 320 pixels wide and 52 high that starts at row 6, over the sky.
    const assetlib::Point at = assetlib::centred(run, {0, 6, 320, 52});
    ChromeStyle chrome;
    chrome.ramp = kChrome;
    chrome.bevel = 2;
    chrome.outline = 2;
    chrome.outline_index = kTitleOutline;
    chrome.shadow = {3, 3};
    chrome.shadow_index = 0;
    chrome.horizon = 0.52;
    DrawChrome(image, run.mask, at.x, at.y, chrome);
}

}  // namespace

// Components run from 0 to 63. Entries that are not set here keep what a new Palette holds.
assetlib::Palette AnnouncePalette() {
    assetlib::Palette palette;
    const std::array<Rgb, 5> sky = {rgb(4, 2, 14), rgb(16, 4, 30), rgb(40, 8, 36), rgb(60, 24, 24),
                                    rgb(63, 46, 20)};
    assetlib::set_gradient(palette, kSky, sky, {.space = ColourSpace::LinearLight});
    const std::array<Rgb, 3> sun = {rgb(50, 4, 20), rgb(63, 30, 8), rgb(63, 62, 30)};
    assetlib::set_gradient(palette, kSun, sun, {.space = ColourSpace::LinearLight});
    const std::array<Rgb, 4> sea = {rgb(1, 1, 8), rgb(8, 4, 26), rgb(34, 12, 36), rgb(63, 44, 26)};
    assetlib::set_gradient(palette, kSea, sea, {.space = ColourSpace::LinearLight});
    const std::array<Rgb, 4> chrome = {rgb(4, 6, 20), rgb(14, 30, 52), rgb(40, 56, 63),
                                       rgb(63, 63, 63)};
    assetlib::set_gradient(palette, kChrome, chrome, {.space = ColourSpace::LinearLight});
    assetlib::set_ramp(palette, kSteel, rgb(6, 6, 10), rgb(58, 58, 63),
                       {.space = ColourSpace::LinearLight});
    assetlib::set_ramp(palette, kHills, rgb(5, 1, 10), rgb(30, 10, 34),
                       {.space = ColourSpace::LinearLight});
    palette[kTitleOutline] = rgb(10, 2, 18);
    // Lies outside the cycled range, so the shadow stays the same while the letters change colour.
    palette[kTickerShadow] = rgb(12, 10, 20);
    // One loop of bright colours: cycled a step a frame, the bands roll down the letters.
    const std::array<Rgb, 6> loop = {rgb(63, 63, 20), rgb(63, 36, 6),  rgb(63, 14, 30),
                                     rgb(36, 20, 63), rgb(10, 48, 63), rgb(24, 63, 30)};
    assetlib::set_cycle(palette, kTickerCycle, loop, {.space = ColourSpace::LinearLight});
    return palette;
}

// The hills cover the sun's lower part, the frame darkens sea that is already there, and the title
// goes on last, on top of the sky and whatever it overlaps.
assetlib::Image AnnouncePicture() {
    Image image = assetlib::screen_image(0);
    DrawSky(image);
    DrawSun(image);
    DrawHills(image);
    DrawSea(image);
    DrawTickerFrame(image);
    DrawTitle(image);
    return image;
}

assetlib::BitmapFont AnnounceFont() {
    const assetlib::Font face =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSansBold));
    if (!face) {
        return {};
    }
    assetlib::BitmapFontStyle style;
    style.shade = kTickerCycle;
    style.shadow = {1, 1};
    style.shadow_index = kTickerShadow;
    style.background = 0;
    // The capitals decide the size, so they can fill the cell without room being kept for
    // descenders.
    style.size_by = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    style.text.width_scale = 1.25;
    style.text.embolden = 0.5;
    // Codes 32 to 90 are the space to Z, 59 glyphs with no lower-case letters, so ticker text has
    // to be in capitals.
    return assetlib::build_bitmap_font(face, 32, 90, kTickerGlyphWidth, kTickerRows, style);
}

}  // namespace credits_art
