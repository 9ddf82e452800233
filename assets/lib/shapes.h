// Filled shapes as scanline spans, and the fills and lines that put them onto an image.
//
// A shape first becomes spans (row, first column, end column), so it can be filled with any
// Paint, turned into a Mask (mask.h) for bevels and outlines, or tested. Pixels are covered
// when their centre lies inside (see geometry.h): a polygon fills exactly the pixels whose
// centres it contains, and two polygons sharing an edge never share a pixel.
#pragma once

#include <span>
#include <vector>

#include "lib/geometry.h"
#include "lib/image.h"
#include "lib/paint.h"

namespace assetlib {

struct Span {
    int y = 0;
    int x0 = 0;  // first column covered
    int x1 = 0;  // one past the last
    friend bool operator==(const Span&, const Span&) = default;
};
using Spans = std::vector<Span>;
using Contour = std::vector<PointF>;

enum class FillRule { NonZero, EvenOdd };

Spans rect_spans(Rect r);
Spans ellipse_spans(PointF centre, double rx, double ry);
Spans circle_spans(PointF centre, double radius);
Spans polygon_spans(std::span<const PointF> points, FillRule rule = FillRule::NonZero);
// Several contours at once: holes, or shapes made of pieces.
Spans polygon_spans(std::span<const Contour> contours, FillRule rule = FillRule::NonZero);
// Every point within `radius` of the segment a-b: a thick line with round ends.
Spans capsule_spans(PointF a, PointF b, double radius);

// Spans of the pixels in `bounds` for which inside(x, y) holds.
template <class Inside>
Spans spans_where(Rect bounds, Inside inside) {
    Spans spans;
    for (int y = bounds.y; y < bounds.bottom(); ++y) {
        int start = -1;
        for (int x = bounds.x; x <= bounds.right(); ++x) {
            const bool in = x < bounds.right() && inside(x, y);
            if (in && start < 0) {
                start = x;
            } else if (!in && start >= 0) {
                spans.push_back({y, start, x});
                start = -1;
            }
        }
    }
    return spans;
}

// Number of pixels the spans cover (spans are assumed not to overlap).
long covered_pixels(const Spans& spans);

void fill(Image& image, const Spans& spans, const Paint& paint);
void fill_rect(Image& image, Rect r, const Paint& paint);
void fill_circle(Image& image, PointF centre, double radius, const Paint& paint);
void fill_ellipse(Image& image, PointF centre, double rx, double ry, const Paint& paint);
void fill_polygon(Image& image, std::span<const PointF> points, const Paint& paint);
// A one-pixel line including both end points (Bresenham).
void draw_line(Image& image, Point a, Point b, const Paint& paint);
// A line `width` pixels thick with round ends.
void draw_thick_line(Image& image, PointF a, PointF b, double width, const Paint& paint);
// The one-pixel border just inside r.
void draw_frame(Image& image, Rect r, const Paint& paint);

}  // namespace assetlib
