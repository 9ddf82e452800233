// The quad texture mapper: a whole texture onto a screen quadrilateral P0 P1 P2 P3, drawn as
// spans between two opposite edges, the texel plot left to the effect.
//
// Of the edges P0-P1 and P3-P2 the longer one (Chebyshev length) leads: A. The other, B,
// keeps pace through the step table, and every step along A draws one span from A's point to
// B's point with the texture row the row table gives. Texture row 0 lies at the P0/P3 end and
// column 0 along P0-P1: when P3-P2 leads (also on a tie) the spans start there and the columns
// run reversed (CN - u).
//
//   rows     row table,    n = lenA,         m = RN   (index-major when n > m)
//   steps    step table,   n = lenA,         m = lenB (always index-major)
//   columns  column table, n = span length,  m = CN   (index-major when n > m)
//
// A trailing edge of length 0 gives a fan of spans toward one point; a leading edge of
// length 0 draws nothing. After the last span the step table is read at lenA, an entry no
// walk wrote; B may take a step on it that no longer matters.
#pragma once

#include <cstdint>

#include "effects/shared/bresenham_walk.h"
#include "effects/shared/table_walk.h"

namespace fx {

inline constexpr int kMapperTableEntries = 320;

struct MapperTables {
    int16_t row[kMapperTableEntries] = {};
    int16_t step[kMapperTableEntries] = {};
    int16_t column[kMapperTableEntries] = {};
};

// The mapper's parameters: texel (r, c) at texels[r * stride + c]; rows 0..row_extent and
// columns 0..column_extent may be read.
struct QuadTexture {
    const uint8_t* texels = nullptr;
    int stride = 0;
    int row_extent = 0;
    int column_extent = 0;
};

// The column table of one span of `length` pixels, reversed or not.
void BuildColumnTable(MapperTables& tables, int length, int column_extent, bool reversed);

// A span from `from` toward `to` (not drawn) along texture row `row`: plot(x, y, texel).
template <typename Plot>
void DrawTexturedSpan(MapperTables& tables, const QuadTexture& texture, ScreenPoint from,
                      ScreenPoint to, int row, bool reversed, Plot& plot) {
    const int length = ChebyshevLength(from, to);
    // Longer than any table: drawn by no effect, and never past the tables' ends.
    if (length >= kMapperTableEntries) {
        return;
    }
    BuildColumnTable(tables, length, texture.column_extent, reversed);
    const uint8_t* texel_row = texture.texels + row * texture.stride;
    BresenhamWalk walk = StartWalk(from, to);
    for (int p = 0; !WalkFinished(walk); ++p) {
        plot(walk.x, walk.y, texel_row[tables.column[p]]);
        WalkStep(walk);
    }
}

template <typename Plot>
void MapQuad(MapperTables& tables, const QuadTexture& texture, ScreenPoint p0, ScreenPoint p1,
             ScreenPoint p2, ScreenPoint p3, Plot& plot) {
    const int len01 = ChebyshevLength(p0, p1);
    const int len32 = ChebyshevLength(p3, p2);
    const bool reversed = !(len01 > len32);
    const ScreenPoint a_from = reversed ? p3 : p0;
    const ScreenPoint a_to = reversed ? p2 : p1;
    const ScreenPoint b_from = reversed ? p0 : p3;
    const ScreenPoint b_to = reversed ? p1 : p2;
    const int len_a = reversed ? len32 : len01;
    const int len_b = reversed ? len01 : len32;
    if (len_a >= kMapperTableEntries) {
        return;
    }
    WalkTextureTable(tables.row, len_a, texture.row_extent);
    WalkIndexMajor(tables.step, len_a, len_b);

    BresenhamWalk b = StartWalk(b_from, b_to);
    BresenhamWalk a = StartWalk(a_from, a_to);
    int k = 0;
    int b_steps = 0;
    while (!WalkFinished(a)) {
        DrawTexturedSpan(tables, texture, WalkPoint(a), WalkPoint(b), tables.row[k], reversed,
                         plot);
        ++k;
        if (tables.step[k] > b_steps) {
            b_steps = tables.step[k];
            if (!WalkFinished(b)) {
                WalkStep(b);
            }
        }
        WalkStep(a);
    }
}

}  // namespace fx
