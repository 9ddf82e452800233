// Picture 1: "QEL" in chrome with "KORVELTA" in gold beneath, a glow behind, two sparkles.
#include <cmath>

#include "credits_palette.h"
#include "credits_pictures.h"
#include "lib/font.h"
#include "lib/mask.h"
#include "lib/text.h"
#include "picture_tools.h"

namespace credits_art {

assetlib::Image LogoPicture() {
    using namespace assetlib;
    Image image = screen_image(kBackground);
    // The six darkest violet entries, 120..125, keep the glow dim behind the letters.
    Glow(image, {160, 88}, 170, 80, {kViolet.first, kViolet.first + 5}, 0.9, kBackground);

    const Font logo_font = open_font(dejavu_path(kDejaVuSansBold));
    TextRun logo = render_text(logo_font, "QEL", {.pixel_size = 118, .tracking = 4});
    const Point logo_at = centred(logo, {0, 14, 320, 120});
    ChromeStyle chrome;
    chrome.ramp = {kCool.first + 1, kCool.last};
    chrome.bevel = 4;
    chrome.outline = 2;
    chrome.outline_index = static_cast<uint8_t>(kViolet.first + 1);
    chrome.shadow = {5, 5};
    chrome.shadow_index = 0;
    chrome.horizon = 0.56;
    DrawChrome(image, logo.mask, logo_at.x, logo_at.y, chrome);

    const Font title_font = open_font(dejavu_path(kDejaVuSansCondensedBold));
    TextRun title = render_text(title_font, "K O R V E L T A", {.pixel_size = 22});
    const Point title_at = centred(title, {0, 140, 320, 30});
    ChromeStyle gold;
    gold.ramp = {kWarm.first + 6, kWarm.last};
    gold.bevel = 1;
    gold.outline = 1;
    gold.outline_index = static_cast<uint8_t>(kWarm.first);
    gold.shadow = {2, 2};
    gold.shadow_index = 0;
    gold.horizon = 0.5;
    DrawChrome(image, title.mask, title_at.x, title_at.y, gold);

    // A thin rule either side of the title, fading out towards the edges.
    const int rule_y = title_at.y + title.ink.y + title.ink.h / 2;
    // The ink box is relative to the mask, so the mask's position is added to find where the
    // letters really end; ten pixels stay clear on each side.
    const int left_end = title_at.x + title.ink.x - 10;
    const int right_start = title_at.x + title.ink.x + title.ink.w + 10;
    for (int x = 12; x < 308; ++x) {
        if (x > left_end && x < right_start) {
            continue;
        }
        const double from_text = x <= left_end ? left_end - x : x - right_start;
        // The fade runs over 110 pixels: 55 pixels out from the gap t is 0.5, so only pixels whose
        // threshold is under about 0.56 are drawn and the line breaks into dots.
        const double t = std::max(0.0, 1.0 - from_text / 110.0);
        // Both rows use the threshold taken at rule_y, so they appear and vanish together.
        const double threshold = bayer_threshold(Dither::Bayer4, x, rule_y);
        if (t > threshold * 0.9) {
            image.set(x, rule_y, static_cast<uint8_t>(kWarm.at(0.35 + 0.6 * t)));
            // The lower row is darker, 0.55 against 0.95 next to the text, which gives the rule
            // some depth.
            image.set(x, rule_y + 1, static_cast<uint8_t>(kWarm.at(0.15 + 0.4 * t)));
        }
    }

    const Rect ink{logo_at.x + logo.ink.x, logo_at.y + logo.ink.y, logo.ink.w, logo.ink.h};
    // Sparkles go on last because they compare themselves with the pixels already there; drawn
    // earlier, they would be covered by the letters.
    Sparkle(image, {double(ink.x + 16), double(ink.y + 8)}, 20, {kStars.first + 40, kStars.last});
    Sparkle(image, {double(ink.right() - 10), double(ink.bottom() - 16)}, 13,
            {kStars.first + 40, kStars.last});
    return image;
}

}  // namespace credits_art
