// Points and rectangles in pixel coordinates, shared by the drawing headers.
//
// Pixel (x, y) covers the square [x, x+1) x [y, y+1); shapes given in doubles sample each
// pixel at its centre (x + 0.5, y + 0.5), so edges shared by two shapes never overlap.
#pragma once

namespace assetlib {

struct Point {
    int x = 0;
    int y = 0;
};

struct PointF {
    double x = 0.0;
    double y = 0.0;
    constexpr PointF() = default;
    constexpr PointF(double px, double py) : x(px), y(py) {}
    constexpr PointF(Point p) : x(p.x), y(p.y) {}
};

// Covers columns x .. x+w-1 and rows y .. y+h-1.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

Rect intersect(Rect a, Rect b);
// The smallest rectangle holding both; an empty one adds nothing.
Rect unite(Rect a, Rect b);

}  // namespace assetlib
