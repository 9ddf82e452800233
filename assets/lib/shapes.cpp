/*
 * Converts shapes to scanline spans and paints spans or lines onto an image. Rectangles, ellipses
 * and polygons compute their spans row by row, while capsules test each pixel of a bounding box.
 * The filled shapes all end in fill(), which does the clipping, so the span builders need not know
 * the image size. One-pixel lines and frames bypass spans and clip pixel by pixel. Spans are
 * half-open in x: x1 is the first column not covered.
 */
#include "lib/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetlib {
namespace {

// First pixel column whose centre is at or right of x.
int first_column_at(double x) {
    return static_cast<int>(std::ceil(x - 0.5));
}

// One place where a polygon edge passes the centre line of a row; winding is 1 for an edge going
// down the screen and -1 for one going up.
struct Crossing {
    double x;
    int winding;
};

// Each crossing adds 1 or -1, so the lowest bit of the sum is also the parity of the number of
// crossings, even when the sum is negative.
bool inside(int winding, FillRule rule) {
    return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

}  // namespace

Spans rect_spans(Rect r) {
    Spans spans;
    if (r.empty()) {
        return spans;
    }
    for (int y = r.y; y < r.bottom(); ++y) {
        spans.push_back({y, r.x, r.right()});
    }
    return spans;
}

Spans ellipse_spans(PointF centre, double rx, double ry) {
    Spans spans;
    if (rx <= 0.0 || ry <= 0.0) {
        return spans;
    }
    const int top = static_cast<int>(std::floor(centre.y - ry));
    const int bottom = static_cast<int>(std::ceil(centre.y + ry));
    for (int y = top; y <= bottom; ++y) {
        const double dy = (y + 0.5 - centre.y) / ry;
        // The row range is rounded outwards, so the first and last rows may have centres beyond
        // the ellipse; the root below would then be of a negative number.
        if (dy * dy > 1.0) {
            continue;
        }
        const double half = rx * std::sqrt(1.0 - dy * dy);
        const int x0 = first_column_at(centre.x - half);
        // Unlike a polygon, an ellipse keeps a centre lying exactly on its right edge, so it stays
        // symmetric. With centre 10.5 and half width 6 the columns run from 4 to 16, six on each
        // side of column 10.
        const int x1 = static_cast<int>(std::floor(centre.x + half - 0.5)) + 1;
        if (x1 > x0) {
            spans.push_back({y, x0, x1});
        }
    }
    return spans;
}

Spans circle_spans(PointF centre, double radius) {
    return ellipse_spans(centre, radius, radius);
}

// Copies the points into a single contour so that both overloads share one scan.
Spans polygon_spans(std::span<const PointF> points, FillRule rule) {
    const Contour contour(points.begin(), points.end());
    return polygon_spans(std::span<const Contour>(&contour, 1), rule);
}

Spans polygon_spans(std::span<const Contour> contours, FillRule rule) {
    Spans spans;
    double top = 1e30;
    double bottom = -1e30;
    for (const Contour& c : contours) {
        for (const PointF& p : c) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    // Still true only if no contour has a point, since the start values lie the wrong way round.
    if (top > bottom) {
        return spans;
    }
    std::vector<Crossing> crossings;
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (const Contour& c : contours) {
            for (size_t i = 0; i < c.size(); ++i) {
                const PointF a = c[i];
                // The modulo closes the contour, so callers need not repeat the first point.
                const PointF b = c[(i + 1) % c.size()];
                // Half-open in y, so a vertex shared by two edges is counted once.
                const bool down = a.y <= yc && b.y > yc;
                const bool up = b.y <= yc && a.y > yc;
                if (!down && !up) {
                    continue;
                }
                // A horizontal edge is neither down nor up, so the division here never sees equal
                // y values.
                const double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
                crossings.push_back({x, down ? 1 : -1});
            }
        }
        // The order of crossings at the same x does not matter, because the gap between them has
        // no width and yields no span.
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        // The winding sum after crossing i holds up to crossing i + 1. For the triangle (0, 0),
        // (4, 0), (0, 4), row 0 crosses at 0 and 3.5, which gives columns 0 to 2.
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].winding;
            if (!inside(winding, rule)) {
                continue;
            }
            // Join with the span before when it ends where this one starts.
            const int x0 = first_column_at(crossings[i].x);
            const int x1 = first_column_at(crossings[i + 1].x);
            // The crossings can be so close that no pixel centre lies between them.
            if (x1 <= x0) {
                continue;
            }
            if (!spans.empty() && spans.back().y == y && spans.back().x1 >= x0) {
                spans.back().x1 = std::max(spans.back().x1, x1);
            } else {
                spans.push_back({y, x0, x1});
            }
        }
    }
    return spans;
}

Spans capsule_spans(PointF a, PointF b, double radius) {
    // Rounding the corner down can lose almost a pixel, so the size gets two extra to still reach
    // the far side.
    const Rect bounds{static_cast<int>(std::floor(std::min(a.x, b.x) - radius)),
                      static_cast<int>(std::floor(std::min(a.y, b.y) - radius)),
                      static_cast<int>(std::ceil(std::abs(a.x - b.x) + 2 * radius)) + 2,
                      static_cast<int>(std::ceil(std::abs(a.y - b.y) + 2 * radius)) + 2};
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    return spans_where(bounds, [&](int x, int y) {
        const double px = x + 0.5 - a.x;
        const double py = y + 0.5 - a.y;
        // Position of the nearest point on the segment, clamped to its ends, which makes the caps
        // round. If a and b coincide, the shape is a disc.
        const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
        const double ex = px - t * dx;
        const double ey = py - t * dy;
        return ex * ex + ey * ey <= radius * radius;
    });
}

long covered_pixels(const Spans& spans) {
    long total = 0;
    for (const Span& s : spans) {
        total += s.x1 - s.x0;
    }
    return total;
}

void fill(Image& image, const Spans& spans, const Paint& paint) {
    for (const Span& s : spans) {
        if (s.y < 0 || s.y >= image.height) {
            continue;
        }
        // Clipping comes before the paint is asked, and the paint gets image coordinates, so a
        // dither pattern lines up across separate shapes.
        const int x0 = std::max(s.x0, 0);
        const int x1 = std::min(s.x1, image.width);
        for (int x = x0; x < x1; ++x) {
            image(x, s.y) = paint.at(x, s.y);
        }
    }
}

void fill_rect(Image& image, Rect r, const Paint& paint) {
    fill(image, rect_spans(r), paint);
}

void fill_circle(Image& image, PointF centre, double radius, const Paint& paint) {
    fill(image, circle_spans(centre, radius), paint);
}

void fill_ellipse(Image& image, PointF centre, double rx, double ry, const Paint& paint) {
    fill(image, ellipse_spans(centre, rx, ry), paint);
}

void fill_polygon(Image& image, std::span<const PointF> points, const Paint& paint) {
    fill(image, polygon_spans(points), paint);
}

// dy is kept negative, so error balances the steps taken on both axes and one pass may move x, y
// or both. From (1, 6) to (6, 2) it starts at 5 - 4 = 1 and plots six pixels.
void draw_line(Image& image, Point a, Point b, const Paint& paint) {
    const int dx = std::abs(b.x - a.x);
    const int dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    Point p = a;
    while (true) {
        // Testing each pixel, rather than cutting the line at the border, keeps the visible part
        // on the same pixels as the full line.
        if (image.contains(p.x, p.y)) {
            image(p.x, p.y) = paint.at(p.x, p.y);
        }
        if (p.x == b.x && p.y == b.y) {
            break;
        }
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            p.y += sy;
        }
    }
}

void draw_thick_line(Image& image, PointF a, PointF b, double width, const Paint& paint) {
    fill(image, capsule_spans(a, b, width / 2.0), paint);
}

void draw_frame(Image& image, Rect r, const Paint& paint) {
    // draw_line plots its end points even when they are the wrong way round, so an empty rect must
    // stop here.
    if (r.empty()) {
        return;
    }
    const int x1 = r.right() - 1;
    const int y1 = r.bottom() - 1;
    draw_line(image, {r.x, r.y}, {x1, r.y}, paint);
    draw_line(image, {r.x, y1}, {x1, y1}, paint);
    draw_line(image, {r.x, r.y}, {r.x, y1}, paint);
    draw_line(image, {x1, r.y}, {x1, y1}, paint);
}

}  // namespace assetlib
