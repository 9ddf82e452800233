// "korvelta.dat": the title logo, KORVELTA in heavy chrome letters with a bevelled rim, a
// dark outline and a drop shadow, 320 x 72, 0 transparent, in entries 128..191.
#pragma once

#include <optional>

#include "lib/image.h"

namespace textures {

inline constexpr int kTitleWidth = 320;
inline constexpr int kTitleHeight = 72;

// Nothing if the font cannot be opened.
std::optional<assetlib::Image> title_logo();

}  // namespace textures
