// The jumping figure: a person built from limbs with joint angles, one pose per phase,
// drawn as a solid silhouette.
#pragma once

#include "lib/geometry.h"
#include "lib/shapes.h"

namespace jump {

// Angles in degrees. A limb angle is measured from straight down, positive swinging towards
// the direction of travel (+x): 90 points ahead, 180 straight up. The torso's lean is
// measured from upright, positive leaning ahead.
struct Leg {
    double thigh = 0.0;
    double knee = 0.0;  // bend: the shin swings back from the thigh by this much
};

struct Arm {
    double upper = 0.0;
    double elbow = 0.0;  // bend: the forearm swings ahead of the upper arm by this much
};

struct Pose {
    double lean = 0.0;
    double head_tilt = 0.0;  // added to the lean for the head
    Leg near_leg;
    Leg far_leg;
    Arm near_arm;
    Arm far_arm;
};

// Pixels of the figure in `pose` with its hip at `hip`; `scale` 1 is about 34 pixels tall
// standing.
assetlib::Spans figure_spans(const Pose& pose, assetlib::PointF hip, double scale);

}  // namespace jump
