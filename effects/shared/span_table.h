// The span table and the edge walker of the span-polygon effects.
//
// A polygon is filled by walking its closed outline into a table of one span (leftmost and
// rightmost x) per screen row, then filling each row between them.
//
// The walker is Bresenham's line on integers: x-major only when |dx| > |dy| (a diagonal
// walks y-major), the error starting at half the major distance, a minor step when the
// error exceeds the major distance. The end point is never visited: it is the start point
// of the next edge of a closed outline. `WalkEdge` hands every point to a callable, so the
// same walk records spans (`RecordEdge`), plots lines into a picture (the cube frame's
// segments) or plots them clipped to a window (the wire tunnel).
#pragma once

#include <cstdint>

#include "effects/shared/bresenham_walk.h"  // ScreenPoint, shared with the texture mapper

namespace fx {

inline constexpr int kSpanRows = 200;

struct SpanRow {
    int16_t left = 0;
    int16_t right = 0;
    uint8_t empty = 1;  // 1: no point recorded on this row yet
};

struct SpanTable {
    SpanRow rows[kSpanRows];
};

void MarkAllEmpty(SpanTable& spans);
// Rows outside 0..199 are ignored; the span keeps unclamped x values.
void RecordPoint(SpanTable& spans, int32_t x, int32_t y);

// Visits (x1, y1) and every point of the line towards (x2, y2), but not (x2, y2) itself.
template <typename Visit>
void WalkEdge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit&& visit) {
    const int32_t dx = x2 >= x1 ? x2 - x1 : x1 - x2;
    const int32_t dy = y2 >= y1 ? y2 - y1 : y1 - y2;
    const int32_t sx = x2 >= x1 ? 1 : -1;
    const int32_t sy = y2 >= y1 ? 1 : -1;
    int32_t x = x1;
    int32_t y = y1;
    if (dx > dy) {
        int32_t error = dx / 2;
        while (x != x2) {
            visit(x, y);
            x += sx;
            error += dy;
            if (error > dx) {
                y += sy;
                error -= dx;
            }
        }
    } else {
        int32_t error = dy / 2;
        while (y != y2) {
            visit(x, y);
            y += sy;
            error += dx;
            if (error > dy) {
                x += sx;
                error -= dy;
            }
        }
    }
}

inline void RecordEdge(SpanTable& spans, ScreenPoint from, ScreenPoint to) {
    WalkEdge(from.x, from.y, to.x, to.y,
             [&spans](int32_t x, int32_t y) { RecordPoint(spans, x, y); });
}

}  // namespace fx
