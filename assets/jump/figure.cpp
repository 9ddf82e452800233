/*
 * Turns joint angles into the filled outline of a person. Each limb is laid out from the hip or
 * from the joint before it and stored as a tapered capsule; figure_spans gathers them in one list
 * and keeps the pixels whose centre falls in at least one. As the result is a plain union, the
 * order of the list does not change the shape.
 */
#include "figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace jump {
namespace {

using assetlib::PointF;

// Body proportions in pixels at scale 1, and the half-thickness at each end of a limb.
constexpr double kThigh = 7.5;
constexpr double kShin = 7.5;
constexpr double kFoot = 2.6;
constexpr double kTorso = 10.0;
constexpr double kNeck = 2.0;
constexpr double kHeadRadius = 3.1;
constexpr double kUpperArm = 5.6;
constexpr double kForearm = 5.2;
constexpr double kShoulderDrop = 1.2;  // shoulders sit a little below the top of the torso

// A capsule whose radius runs from ra at a to rb at b. With a equal to b it is a disc, which is
// how the head is stored.
struct Limb {
    PointF a;
    PointF b;
    double ra;
    double rb;
};

// Picture y grows downwards, so adding the cosine makes 0 degrees point down, 90 towards +x and
// 180 up.
PointF towards(PointF from, double degrees_from_down, double length) {
    const double r = degrees_from_down * std::numbers::pi / 180.0;
    return {from.x + std::sin(r) * length, from.y + std::cos(r) * length};
}

void add_leg(std::vector<Limb>& limbs, PointF hip, const Leg& leg, double s) {
    const PointF knee = towards(hip, leg.thigh, kThigh * s);
    // The bend is taken off, so the shin trails the thigh: thigh 45 with knee 75 puts it at -30
    // and the foot at 60.
    const double shin_angle = leg.thigh - leg.knee;
    const PointF ankle = towards(knee, shin_angle, kShin * s);
    // The foot points ahead, square to the shin.
    const PointF toe = towards(ankle, shin_angle + 90.0, kFoot * s);
    limbs.push_back({hip, knee, 2.1 * s, 1.6 * s});
    limbs.push_back({knee, ankle, 1.5 * s, 1.05 * s});
    limbs.push_back({ankle, toe, 1.0 * s, 0.8 * s});
}

void add_arm(std::vector<Limb>& limbs, PointF shoulder, const Arm& arm, double s) {
    const PointF elbow = towards(shoulder, arm.upper, kUpperArm * s);
    // Added, where the knee is subtracted: upper -45 with elbow 75 gives a forearm at 30.
    const PointF hand = towards(elbow, arm.upper + arm.elbow, kForearm * s);
    limbs.push_back({shoulder, elbow, 1.35 * s, 1.1 * s});
    limbs.push_back({elbow, hand, 1.05 * s, 0.95 * s});
}

bool inside(const Limb& limb, double x, double y) {
    const double dx = limb.b.x - limb.a.x;
    const double dy = limb.b.y - limb.a.y;
    const double length2 = dx * dx + dy * dy;
    const double px = x - limb.a.x;
    const double py = y - limb.a.y;
    // Nearest point on the axis as a fraction, clamped so that the ends come out round. The head
    // has length zero and would divide by zero, so it takes t = 0.
    const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double r = limb.ra + (limb.rb - limb.ra) * t;
    const double ex = px - t * dx;
    const double ey = py - t * dy;
    return ex * ex + ey * ey <= r * r;
}

}  // namespace

assetlib::Spans figure_spans(const Pose& pose, PointF hip, double s) {
    std::vector<Limb> limbs;
    // The torso points up: 180 degrees from down, leaning ahead by `lean`.
    const PointF neck = towards(hip, 180.0 - pose.lean, kTorso * s);
    const PointF shoulder = towards(hip, 180.0 - pose.lean, (kTorso - kShoulderDrop) * s);
    const PointF head =
        towards(neck, 180.0 - pose.lean - pose.head_tilt, (kNeck + kHeadRadius) * s);
    add_leg(limbs, hip, pose.far_leg, s);
    add_arm(limbs, shoulder, pose.far_arm, s);
    limbs.push_back({hip, towards(hip, 180.0 - pose.lean, kTorso * 0.55 * s), 2.4 * s, 2.6 * s});
    limbs.push_back({towards(hip, 180.0 - pose.lean, kTorso * 0.55 * s), neck, 2.6 * s, 1.9 * s});
    limbs.push_back({neck, head, 1.0 * s, 1.0 * s});
    limbs.push_back({head, head, kHeadRadius * s, kHeadRadius * s});
    add_leg(limbs, hip, pose.near_leg, s);
    add_arm(limbs, shoulder, pose.near_arm, s);

    // The box must hold any pose: the longest reach from the hip, through the shoulder and a
    // straight arm, is under 21 at scale 1.
    const int reach = static_cast<int>(std::ceil(30.0 * s));
    const assetlib::Rect bounds{static_cast<int>(hip.x) - reach, static_cast<int>(hip.y) - reach,
                                2 * reach + 1, 2 * reach + 1};
    return assetlib::spans_where(bounds, [&](int x, int y) {
        return std::any_of(limbs.begin(), limbs.end(),
                           [&](const Limb& l) { return inside(l, x + 0.5, y + 0.5); });
    });
}

}  // namespace jump
