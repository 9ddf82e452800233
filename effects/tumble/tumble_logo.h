// The tumbling logo: a flat 140 x 140 square turning 3 degrees a frame about all three axes
// while it falls through the screen, one row a frame, from above the top to below the bottom.
#pragma once

#include <cstdint>

#include "effects/shared/changed_rows.h"
#include "effects/shared/logo_quad.h"
#include "effects/shared/rotation.h"
#include "effects/shared/texture_mapper.h"

namespace tumble {

inline constexpr int kLogoWidth = 76;
inline constexpr int kLogoHeight = 69;
inline constexpr int kLogoBytes = kLogoWidth * kLogoHeight;
inline constexpr int kCorners = fx::kLogoCorners;
using LogoVertex = fx::LogoVertex;

struct TumbleLogo {
    LogoVertex v[kCorners];
    fx::AxisAngles angles{180, 0, 0};
    fx::AxisAngles steps{3, 3, 3};
    int16_t Yoff = -150;  // fall offset
    fx::ChangedRows rows;
};

void StartTumbleLogo(TumbleLogo& logo);
// Rotates and projects the corners at the fall offset, moves Yoff on by one and maps the logo
// into `work`; rows.current becomes this frame's rows.
void ComposeTumbleFrame(TumbleLogo& logo, fx::MapperTables& tables, const uint8_t* texture,
                        uint8_t* work);
// After the screen update: the angles turn; false after the frame in which Yoff reached 199.
bool AdvanceTumbleLogo(TumbleLogo& logo);

}  // namespace tumble
