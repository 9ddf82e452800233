/*
 * Collects the leftmost and rightmost x of an outline on each screen row. MarkAllEmpty must run
 * before a new outline, or its points would only widen the old spans.
 */
#include "effects/shared/span_table.h"

namespace fx {

void MarkAllEmpty(SpanTable& spans) {
    for (SpanRow& row : spans.rows) {
        // The old ends stay in place; the flag alone makes RecordPoint replace them.
        row.empty = 1;
    }
}

void RecordPoint(SpanTable& spans, int32_t x, int32_t y) {
    if (y < 0 || y >= kSpanRows) {
        return;
    }
    SpanRow& row = spans.rows[y];
    const auto x16 = static_cast<int16_t>(x);
    if (row.empty != 0) {
        row.left = x16;
        row.right = x16;
        row.empty = 0;
        return;
    }
    if (x16 < row.left) {
        row.left = x16;
    }
    if (x16 > row.right) {
        row.right = x16;
    }
}

}  // namespace fx
