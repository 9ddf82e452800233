/*
 * Spreads the values 0..m-1 over a table with an error term in place of a division for each entry.
 * The extents must not be negative, since the loops stop only on equality.
 */
#include "effects/shared/table_walk.h"

namespace fx {

void WalkIndexMajor(int16_t* table, int n, int m) {
    int err = static_cast<int>(static_cast<unsigned>(n) / 2);
    int value = 0;
    for (int index = 0; index != n; ++index) {
        table[index] = static_cast<int16_t>(value);
        err += m;
        if (err > n) {
            ++value;
            err -= n;
        }
    }
}

void WalkValueMajor(int16_t* table, int n, int m) {
    int err = static_cast<int>(static_cast<unsigned>(m) / 2);
    int index = 0;
    for (int value = 0; value != m; ++value) {
        // With n = 3 and m = 7, index 0 receives 0 and 1, index 1 receives 2 and 3, and index 2
        // receives 4 to 6, leaving 1, 3, 6.
        table[index] = static_cast<int16_t>(value);
        err += n;
        if (err > m) {
            ++index;
            err -= m;
        }
    }
}

void WalkTextureTable(int16_t* table, int n, int m) {
    if (n > m) {
        WalkIndexMajor(table, n, m);
    } else {
        WalkValueMajor(table, n, m);
    }
}

}  // namespace fx
