/*
 * Walks one span's texture columns into the shared column table, then mirrors each as extent minus
 * column if reversed.
 */
#include "effects/shared/texture_mapper.h"

namespace fx {

void BuildColumnTable(MapperTables& tables, int length, int column_extent, bool reversed) {
    WalkTextureTable(tables.column, length, column_extent);
    if (reversed) {
        for (int p = 0; p < length; ++p) {
            tables.column[p] = static_cast<int16_t>(column_extent - tables.column[p]);
        }
    }
}

}  // namespace fx
