// The Bresenham walk of the texture mapper's edges and spans: one point at a time from a
// start point toward an end point on integers.
//
// The major axis is x only when |dx| > |dy| strictly (a diagonal walks on y). The error
// starts at half the major length; a step moves the major coordinate, adds the minor length
// and moves the minor coordinate once the error exceeds the major length. The walk is
// finished when its major coordinate equals the end point's: a unit diagonal then stands one
// column short of its end, which is why it is never judged on both coordinates.
#pragma once

#include <cstdint>

namespace fx {

struct ScreenPoint {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// max(|dx|, |dy|): the number of steps of a walk between the two points.
inline int ChebyshevLength(ScreenPoint a, ScreenPoint b) {
    const int dx = b.x > a.x ? b.x - a.x : a.x - b.x;
    const int dy = b.y > a.y ? b.y - a.y : a.y - b.y;
    return dx > dy ? dx : dy;
}

struct BresenhamWalk {
    int x = 0;
    int y = 0;
    int end_x = 0;
    int end_y = 0;
    int dx = 0;  // magnitudes
    int dy = 0;
    int step_x = 1;
    int step_y = 1;
    int err = 0;
    bool x_major = false;
};

inline BresenhamWalk StartWalk(ScreenPoint from, ScreenPoint to) {
    BresenhamWalk w;
    w.x = from.x;
    w.y = from.y;
    w.end_x = to.x;
    w.end_y = to.y;
    w.dx = to.x - from.x;
    w.dy = to.y - from.y;
    w.step_x = w.dx >= 0 ? 1 : -1;
    w.step_y = w.dy >= 0 ? 1 : -1;
    w.dx = w.dx >= 0 ? w.dx : -w.dx;
    w.dy = w.dy >= 0 ? w.dy : -w.dy;
    w.x_major = w.dx > w.dy;
    w.err = (w.x_major ? w.dx : w.dy) / 2;
    return w;
}

inline bool WalkFinished(const BresenhamWalk& w) {
    return w.x_major ? w.x == w.end_x : w.y == w.end_y;
}

inline void WalkStep(BresenhamWalk& w) {
    if (w.x_major) {
        w.x += w.step_x;
        w.err += w.dy;
        if (w.err > w.dx) {
            w.y += w.step_y;
            w.err -= w.dx;
        }
    } else {
        w.y += w.step_y;
        w.err += w.dx;
        if (w.err > w.dy) {
            w.x += w.step_x;
            w.err -= w.dy;
        }
    }
}

inline ScreenPoint WalkPoint(const BresenhamWalk& w) {
    return {static_cast<int16_t>(w.x), static_cast<int16_t>(w.y)};
}

}  // namespace fx
