// The line walks that fill the texture mapper's tables: an index runs from 0 toward an
// index extent n while a value runs from 0 toward a value extent m.
//
//   index-major  one entry per index, the value rising by the error term (n > m);
//   value-major  one step per value, several values falling on one index, the last one
//                written staying (n <= m).
//
// Index-major never writes entry n. Value-major may: when n is small against m the last
// values land on index n (n = 1, m = 10 leaves T[1] = 9), so a table must hold n + 1 entries.
#pragma once

#include <cstdint>

namespace fx {

void WalkIndexMajor(int16_t* table, int n, int m);
void WalkValueMajor(int16_t* table, int n, int m);
// The rule of the row and column tables: index-major when n > m, value-major otherwise.
void WalkTextureTable(int16_t* table, int n, int m);

}  // namespace fx
