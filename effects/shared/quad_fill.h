// The quadrilateral fill of the span-polygon effects: one flat-coloured face into the work
// buffer.
//
// The span table is marked empty, the four edges P1->P2, P2->P3, P3->P4, P4->P1 are walked
// into it, and each row from the top corner to the bottom corner is filled between its
// span's ends, each clamped to 0..319. A face wholly above or below the screen fills nothing;
// either way its top and bottom rows, clamped into 0..199, widen the current changed rows
// (so such a face may still widen them to row 0 or 199).
//
// Rows the walk did not reach are left alone, so a face whose corners all fall on one pixel
// fills nothing instead of a stale span of an earlier face. This is also the mesh
// renderer's row rule ("every row the walk reached"), which therefore needs no option.
//
// The one difference a later effect needs is an option:
//   skip_spans_beside_screen  the flag's fill: a row whose span lies wholly left of column 0
//                             or right of column 319 draws nothing (without it the clamp
//                             leaves a single pixel at column 0 or 319).
#pragma once

#include <cstdint>

#include "effects/shared/changed_rows.h"
#include "effects/shared/span_table.h"

namespace fx {

// The one span table, work buffer and changed-rows pair an effect draws with.
struct SpanCanvas {
    uint8_t* work = nullptr;  // 320 x 200, row by row
    SpanTable spans;
    ChangedRows changed;
};

struct FillOptions {
    bool skip_spans_beside_screen = false;
};

// Corners in drawing order.
void FillQuad(SpanCanvas& canvas, const ScreenPoint (&corners)[4], uint8_t colour,
              FillOptions options = {});

}  // namespace fx
