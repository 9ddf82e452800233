// Sharp scaling of a frame to any window: nearest-neighbour to the largest integer multiple
// that fits, then linear to the output size, done in one pass (only the rows and columns
// where two source pixels meet are blended).
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct SharpScale {
    int source_width = 0, source_height = 0, width = 0, height = 0;
    // For each output column and row: the two source indices and the second one's weight.
    std::vector<uint16_t> column_a, column_b, row_a, row_b;
    std::vector<uint8_t> column_weight, row_weight;
    std::vector<uint32_t> line_a, line_b;  // a scaled source row, cached
};

void prepare_sharp_scale(SharpScale& scale, int source_width, int source_height, int width,
                         int height);
// Scales indexed pixels through a 32-bit colour table into out (pitch in bytes).
void sharp_scale(SharpScale& scale, const uint8_t* pixels, const uint32_t* colours, uint8_t* out,
                 int pitch);

}  // namespace host
