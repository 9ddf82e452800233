// The title logo's flight: a flat 160 x 36 rectangle edge-on (rx = 90) that approaches by a
// shrinking viewer distance, then tips up by 2 degrees a frame until it faces the viewer.
#pragma once

#include <cstdint>

#include "effects/shared/changed_rows.h"
#include "effects/shared/logo_quad.h"
#include "effects/shared/rotation.h"
#include "effects/shared/texture_mapper.h"

namespace title {

inline constexpr int kLogoWidth = 320;
inline constexpr int kLogoHeight = 72;
inline constexpr int kLogoBytes = kLogoWidth * kLogoHeight;
inline constexpr int kCorners = fx::kLogoCorners;
using LogoVertex = fx::LogoVertex;

struct TitleLogo {
    LogoVertex v[kCorners];
    fx::AxisAngles angles{90, 0, 0};
    fx::AxisAngles steps{0, 0, 0};
    int16_t D = 1000;  // viewer distance
    fx::ChangedRows rows;
};

void StartTitleLogo(TitleLogo& logo);
// Rotates and projects the corners and maps the logo into `work`; rows.current becomes this
// frame's rows.
void ComposeTitleFrame(TitleLogo& logo, fx::MapperTables& tables, const uint8_t* texture,
                       uint8_t* work);
// After the screen update: the angles turn and the logo comes nearer (starting to tip up at
// its distance); false once the distance has come down to its end.
bool AdvanceTitleLogo(TitleLogo& logo);

}  // namespace title
