// One frame of the globe: rotate, project, move along the looping path, find the rows it
// covers, sort the faces and map the texture onto the nearest 18, far to near.
#pragma once

#include <cstdint>

#include "effects/globe/globe_model.h"
#include "effects/shared/changed_rows.h"
#include "effects/shared/rotation.h"
#include "effects/shared/texture_mapper.h"

namespace globe {

inline constexpr int kTextureSide = 60;
inline constexpr int kTextureBytes = kTextureSide * kTextureSide;
inline constexpr int kHiddenFaces = 17;
inline constexpr int kVisibleFaces = 18;
inline constexpr int16_t kLeaveX = -70;  // the path ends once X falls below this

struct Globe {
    GlobeVertex vertices[kVertices];
    GlobeFace faces[kFaces];
    fx::AxisAngles angles{180, 0, 0};
    fx::AxisAngles steps{4, 3, -1};
    int16_t X = 320;
    int16_t Y = 60;
    int16_t M = 90;  // path angle
    fx::ChangedRows rows;
};

// The model and every scalar at its start value.
void StartGlobe(Globe& globe);

// Rotates and projects the model, moves it along the path (X, Y, M), finds the rows it covers,
// sorts the faces and maps the nearest into `work`; rows.current becomes this frame's rows.
// The angles are left for TurnGlobe.
void ComposeGlobeFrame(Globe& globe, fx::MapperTables& tables, const uint8_t* texture,
                       uint8_t* work);

// After the palette upload: the angles turn.
inline void TurnGlobe(Globe& globe) {
    fx::StepAngles(globe.angles, globe.steps);
}
inline bool GlobeOnPath(const Globe& globe) {
    return globe.X >= kLeaveX;
}

// Entries 1..255 move up by two places (254 and 255 wrap to 1 and 2); entry 0 stays.
void RotatePlasmaPalette(uint8_t* palette);

}  // namespace globe
