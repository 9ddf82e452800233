/*
 * Fills a four-cornered shape with one colour by recording its edges as a left and right limit per
 * row, then filling each row between them. The spans are cleared first, so nothing from an earlier
 * shape remains, and the touched rows are added to the canvas's changed range.
 */
#include "effects/shared/quad_fill.h"

#include <algorithm>
#include <cstring>

namespace fx {

namespace {

constexpr int kWidth = 320;
constexpr int kLastColumn = kWidth - 1;
constexpr int kLastRow = kSpanRows - 1;

}  // namespace

void FillQuad(SpanCanvas& canvas, const ScreenPoint (&corners)[4], uint8_t colour,
              FillOptions options) {
    MarkAllEmpty(canvas.spans);
    for (int i = 0; i < 4; ++i) {
        RecordEdge(canvas.spans, corners[i], corners[(i + 1) % 4]);
    }
    int top = corners[0].y;
    int bottom = corners[0].y;
    for (const ScreenPoint& corner : corners) {
        top = std::min<int>(top, corner.y);
        bottom = std::max<int>(bottom, corner.y);
    }
    if (bottom >= 0 && top <= kLastRow) {
        for (int y = std::max(top, 0); y <= std::min(bottom, kLastRow); ++y) {
            const SpanRow& row = canvas.spans.rows[y];
            if (row.empty != 0) {
                continue;
            }
            // Without this option a span from -20 to -5 is clamped to 0..0 below and still paints
            // column 0.
            if (options.skip_spans_beside_screen && (row.right < 0 || row.left > kLastColumn)) {
                continue;
            }
            const int left = std::clamp<int>(row.left, 0, kLastColumn);
            const int right = std::clamp<int>(row.right, 0, kLastColumn);
            if (left <= right) {
                std::memset(canvas.work + y * kWidth + left, colour,
                            static_cast<size_t>(right - left + 1));
            }
        }
    }
    // Clamping keeps the range on the screen, so a shape wholly below it still marks row 199.
    Widen(canvas.changed.current, std::clamp(top, 0, kLastRow), std::clamp(bottom, 0, kLastRow));
}

}  // namespace fx
