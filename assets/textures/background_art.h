// "backgr.map": a sunset over a neon grid plain between two mountain ranges.
//
// The programs show it moved down by 50 rows: picture rows 0..148 at screen rows 50..198,
// and row 199 where it is. So the scene is laid out for rows 0..148 (the top rows dark, to
// meet the black band the title logo stands in), and row 199 repeats row 148 to close the
// bottom without a seam.
#pragma once

#include "lib/image.h"

namespace textures {

inline constexpr int kMovedRows = 50;

assetlib::Image background_picture();
// The picture as part_title and part_tumble show it.
assetlib::Image moved_down(const assetlib::Image& picture);

}  // namespace textures
