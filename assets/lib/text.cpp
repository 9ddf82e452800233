/*
 * Positions a rendered run and paints it from back to front: shadow, outline, face. Points locate
 * the top-left of the run's mask, while the ink sits at an offset inside it, so centring and
 * shading both account for that offset.
 */
#include "lib/text.h"

#include "lib/shade.h"

namespace assetlib {

Point centred(const TextRun& run, Rect area) {
    // Ink 40 wide at offset 2 in an area 100 wide from 0 gives 30 - 2 = 28.
    return {area.x + (area.w - run.ink.w) / 2 - run.ink.x,
            area.y + (area.h - run.ink.h) / 2 - run.ink.y};
}

Shader ink_shade(const TextRun& run, Point at, Ramp ramp, Dither dither, Ease ease) {
    const int top = at.y + run.ink.y;
    const int bottom = top + run.ink.h - 1;
    return vertical_gradient(ramp, top, bottom, dither, ease);
}

Rect draw_text(Image& image, Point at, const TextRun& run, const TextStyle& style) {
    Rect touched{at.x, at.y, run.mask.width, run.mask.height};
    const Mask rim = style.outline > 0 ? grow(run.mask, style.outline) : Mask();
    const Mask& body = style.outline > 0 ? rim : run.mask;
    // The grown mask is larger on every side, so it starts further up and left.
    const Point body_at{at.x - style.outline, at.y - style.outline};
    if (style.shadow.x != 0 || style.shadow.y != 0) {
        const Point shadow_at{body_at.x + style.shadow.x, body_at.y + style.shadow.y};
        // With an outline, the shadow takes the grown shape.
        paint_mask(image, body, shadow_at.x, shadow_at.y, style.shadow_paint, style.blend);
        touched = unite(touched, {shadow_at.x, shadow_at.y, body.width, body.height});
    }
    if (style.outline > 0) {
        paint_mask(image, rim, body_at.x, body_at.y, style.outline_paint, style.blend);
        touched = unite(touched, {body_at.x, body_at.y, rim.width, rim.height});
    }
    paint_mask(image, run.mask, at.x, at.y, style.face, style.blend);
    return intersect(touched, image.bounds());
}

}  // namespace assetlib
