#include "guide_figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "setup_palette.h"

namespace setup_art {
namespace {

using assetlib::Image;
using assetlib::PointF;
using assetlib::Ramp;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFarSide = 0.5;     // the limbs on the far side of the body are in shadow
constexpr double kEdgeShade = 0.55;  // the rim of a near limb where it crosses the body
constexpr double kEdgeWidth = 0.75;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

// Light from the upper left, in front: a spot hanging over the stage's front edge.
struct Light {
    double x, y, z;
};
constexpr Light kLight = {-0.48, -0.62, 0.62};
constexpr double kAmbient = 0.16;

double lit(double nx, double ny, double nz) {
    const double length =
        std::sqrt(kLight.x * kLight.x + kLight.y * kLight.y + kLight.z * kLight.z);
    const double d = (nx * kLight.x + ny * kLight.y + nz * kLight.z) / length;
    return std::clamp(kAmbient + (1.0 - kAmbient) * std::max(0.0, d), 0.0, 1.0);
}

// Each pixel holds the ramp of the part that covers it and a shade along that ramp.
struct Canvas {
    int width;
    int height;
    std::vector<int> first;  // the ramp's first index, -1 where nothing is drawn
    std::vector<int> last;
    std::vector<double> shade;

    Canvas(int w, int h)
        : width(w), height(h), first(w * h, -1), last(w * h, -1), shade(w * h, 0) {}
    bool filled(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && first[y * width + x] >= 0;
    }
    void set(int x, int y, Ramp ramp, double s) {
        first[y * width + x] = ramp.first;
        last[y * width + x] = ramp.last;
        shade[y * width + x] = std::clamp(s, 0.0, 1.0);
    }
};

struct Style {
    Ramp ramp;
    double dim = 1.0;
    bool rim = false;  // darken the edge where it lies over another part
};

// A limb: round ends, the radius running from ra at a to rb at b, shaded as a tube.
void tube(Canvas& c, PointF a, PointF b, double ra, double rb, const Style& style) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double cx = a.x + t * dx;
            const double cy = a.y + t * dy;
            const double r = ra + (rb - ra) * t;
            const double ox = (px - cx) / r;
            const double oy = (py - cy) / r;
            const double d2 = ox * ox + oy * oy;
            if (d2 > 1.0) {
                continue;
            }
            double s = lit(ox, oy, std::sqrt(1.0 - d2)) * style.dim;
            if (style.rim && c.filled(x, y) && std::sqrt(d2) * r > r - kEdgeWidth) {
                s *= kEdgeShade;
            }
            c.set(x, y, style.ramp, s);
        }
    }
}

void disc(Canvas& c, PointF centre, double r, const Style& style) {
    tube(c, centre, centre, r, r, style);
}

// Recolours the pixels of a disc for which `where` holds, keeping the disc's shading.
void disc_where(Canvas& c, PointF centre, double r, const Style& style,
                const std::function<bool(double, double)>& where) {
    Canvas part(c.width, c.height);
    disc(part, centre, r, style);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (part.filled(x, y) && where(x + 0.5, y + 0.5)) {
                c.set(x, y, style.ramp, part.shade[y * c.width + x]);
            }
        }
    }
}

void dot(Canvas& c, int x, int y, int index) {
    if (x >= 0 && y >= 0 && x < c.width && y < c.height) {
        c.set(x, y, Ramp{index, index}, 0.0);
    }
}

// The dark line round the silhouette: every empty pixel beside a drawn one.
Image finish(const Canvas& c) {
    Image image(c.width, c.height, kFigureTransparent);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int i = y * c.width + x;
            if (c.first[i] >= 0) {
                image(x, y) = static_cast<uint8_t>(Ramp{c.first[i], c.last[i]}.at(c.shade[i]));
            } else if (c.filled(x - 1, y) || c.filled(x + 1, y) || c.filled(x, y - 1) ||
                       c.filled(x, y + 1)) {
                image(x, y) = kOutline;
            }
        }
    }
    return image;
}

// ---- Walking, side view, facing left ----

constexpr double kThigh = 12.0;
constexpr double kShin = 11.6;
constexpr double kUpperArm = 7.0;
constexpr double kForearm = 6.2;

struct FootPose {
    PointF ankle;
    double heel_up;  // degrees the foot is turned about the ankle, heel rising
};

struct WalkPose {
    PointF hip;
    FootPose stance;  // the foot on the ground
    FootPose swing;
    double stance_side_arm;  // degrees forward of straight down
    double swing_side_arm;
};

// Half a cycle; the other half is the same with the sides exchanged. The stance ankle stands
// at 5.5, 10.5, 15.5 (16.5 in the second half): 5 and 5 pixels as the program steps 5 and 5.
constexpr std::array<WalkPose, 3> kHalfCycle = {{
    {{16.0, 24.6}, {{5.5, 45.9}, -14.0}, {{24.5, 44.6}, 40.0}, -24.0, 22.0},
    {{16.0, 23.8}, {{10.5, 45.9}, 0.0}, {{16.5, 42.4}, 50.0}, -6.0, 6.0},
    {{16.4, 23.3}, {{15.5, 45.6}, 8.0}, {{8.0, 44.6}, -10.0}, 14.0, -14.0},
}};

PointF rotated(PointF v, double degrees) {
    const double a = radians(degrees);
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

PointF offset(PointF p, PointF v) {
    return {p.x + v.x, p.y + v.y};
}

// Two-bone reach from hip to ankle; the knee bends forward (to the left).
PointF knee_for(PointF hip, PointF ankle) {
    const double dx = ankle.x - hip.x;
    const double dy = ankle.y - hip.y;
    double d = std::sqrt(dx * dx + dy * dy);
    d = std::min(d, kThigh + kShin - 0.01);
    const double along = (kThigh * kThigh - kShin * kShin + d * d) / (2 * d);
    const double across = std::sqrt(std::max(0.0, kThigh * kThigh - along * along));
    const double ux = dx / d;
    const double uy = dy / d;
    // Of the two perpendiculars, the one pointing left.
    double px = -uy;
    double py = ux;
    if (px > 0) {
        px = -px;
        py = -py;
    }
    return {hip.x + ux * along + px * across, hip.y + uy * along + py * across};
}

void leg(Canvas& c, PointF hip, const FootPose& foot, double dim, bool rim) {
    const PointF knee = knee_for(hip, foot.ankle);
    const Style cloth{kTrousers, dim, rim};
    const Style shoe{kShoes, dim, rim};
    // The foot turns about the ankle: negative angles lift the heel in screen axes.
    const double turn = -foot.heel_up;
    const PointF heel = offset(foot.ankle, rotated({1.0, 1.5}, turn));
    const PointF toe = offset(foot.ankle, rotated({-2.9, 1.7}, turn));
    const PointF cap = offset(foot.ankle, rotated({-2.3, 1.3}, turn));
    tube(c, hip, knee, 2.5, 2.1, cloth);
    tube(c, knee, foot.ankle, 2.1, 1.6, cloth);
    tube(c, heel, toe, 1.1, 1.1, shoe);
    disc(c, cap, 1.35, shoe);
}

void arm(Canvas& c, PointF shoulder, double forward, double dim, bool rim) {
    const PointF elbow = offset(shoulder, rotated({0.0, kUpperArm}, forward));
    const PointF wrist = offset(elbow, rotated({0.0, kForearm}, forward + 18.0));
    tube(c, shoulder, elbow, 1.9, 1.6, {kJacket, dim, rim});
    tube(c, elbow, wrist, 1.6, 1.4, {kJacket, dim, rim});
    disc(c, offset(wrist, rotated({0.0, 1.1}, forward + 18.0)), 1.35, {kSkin, dim, rim});
}

void side_head(Canvas& c, PointF head) {
    disc(c, {head.x + 0.9, head.y - 0.6}, 4.3, {kHair});
    disc(c, {head.x - 4.0, head.y + 0.9}, 1.1, {kSkin});  // nose
    // Skin below a hairline that falls from the forehead to the nape.
    disc_where(c, head, 4.0, {kSkin}, [&](double x, double y) {
        const double hairline = head.y - 1.6 + std::max(0.0, x - (head.x - 0.6)) * 1.4;
        return y > hairline;
    });
    disc(c, {head.x + 0.6, head.y + 0.8}, 0.9, {kSkin, 0.7});  // ear
    dot(c, static_cast<int>(head.x - 2.4), static_cast<int>(head.y), kEye);
}

Image walking(const WalkPose& pose, bool near_stands) {
    Canvas c(kFigureWidth, kWalkingRows);
    const PointF hip = pose.hip;
    const PointF shoulder{hip.x - 0.9, hip.y - 10.2};
    const PointF head{shoulder.x - 0.9, shoulder.y - 7.4};
    const FootPose& near_foot = near_stands ? pose.stance : pose.swing;
    const FootPose& far_foot = near_stands ? pose.swing : pose.stance;
    // The arm swings against the leg of its own side.
    const double near_arm = near_stands ? pose.stance_side_arm : pose.swing_side_arm;
    const double far_arm = near_stands ? pose.swing_side_arm : pose.stance_side_arm;

    arm(c, {shoulder.x + 0.6, shoulder.y + 1.0}, far_arm, kFarSide, false);
    leg(c, {hip.x + 0.3, hip.y}, far_foot, kFarSide, false);
    leg(c, hip, near_foot, 1.0, true);
    tube(c, {hip.x + 0.2, hip.y - 1.2}, {hip.x + 0.3, hip.y + 0.6}, 2.8, 2.8, {kTrousers});
    tube(c, {shoulder.x, shoulder.y + 1.9}, {hip.x, hip.y - 1.0}, 3.5, 3.0, {kJacket});
    tube(c, {head.x + 0.9, head.y + 3.4}, {shoulder.x, shoulder.y + 0.4}, 1.4, 1.4, {kSkin, 0.8});
    disc(c, {shoulder.x - 2.0, shoulder.y + 0.6}, 1.0, {kShirt});  // collar
    side_head(c, head);
    arm(c, {shoulder.x + 0.3, shoulder.y + 1.2}, near_arm, 1.0, true);
    return finish(c);
}

// ---- Standing, facing the viewer ----

constexpr double kStandingCentre = 17.5;  // the middle of column 17

void front_arm(Canvas& c, PointF shoulder, PointF elbow, PointF wrist, PointF hand) {
    tube(c, shoulder, elbow, 1.9, 1.6, {kJacket, 1.0, true});
    tube(c, elbow, wrist, 1.6, 1.4, {kJacket, 1.0, true});
    disc(c, hand, 1.45, {kSkin});
}

Image standing(bool waving) {
    Canvas c(kFigureWidth, kStandingRows);
    const double x = kStandingCentre;
    for (int side : {-1, 1}) {
        const PointF hip{x + side * 2.3, 25.0};
        const PointF knee{x + side * 2.5, 35.5};
        const PointF ankle{x + side * 2.7, 45.6};
        tube(c, hip, knee, 2.4, 2.1, {kTrousers, 1.0, true});
        tube(c, knee, ankle, 2.1, 1.7, {kTrousers, 1.0, true});
        tube(c, {x + side * 2.6, 47.3}, {x + side * 3.6, 47.5}, 1.2, 1.2, {kShoes});
    }
    tube(c, {x - 2.0, 24.2}, {x + 2.0, 24.2}, 2.6, 2.6, {kTrousers});
    // The crease between the legs.
    for (int y = 29; y <= 44; ++y) {
        if (c.filled(static_cast<int>(x), y)) {
            c.set(static_cast<int>(x), y, kTrousers, 0.05);
        }
    }
    tube(c, {x, 16.5}, {x, 22.8}, 4.4, 3.7, {kJacket});
    tube(c, {x - 4.0, 14.8}, {x + 4.0, 14.8}, 1.9, 1.9, {kJacket});
    // Shirt in the jacket's opening, and two buttons.
    for (int y = 13; y <= 17; ++y) {
        const int half = std::max(0, (17 - y) / 2);
        for (int dx = -half; dx <= half; ++dx) {
            c.set(static_cast<int>(x) + dx, y, kShirt, 0.9 - 0.08 * (y - 13));
        }
    }
    dot(c, static_cast<int>(x), 19, kJacket.first);
    dot(c, static_cast<int>(x), 21, kJacket.first);
    tube(c, {x, 10.8}, {x, 13.0}, 1.5, 1.5, {kSkin, 0.8});

    front_arm(c, {x - 5.1, 15.2}, {x - 6.0, 21.4}, {x - 6.3, 26.6}, {x - 6.3, 27.9});
    if (waving) {
        front_arm(c, {x + 5.1, 15.2}, {x + 8.0, 11.8}, {x + 8.5, 6.4}, {x + 8.6, 5.0});
    } else {
        front_arm(c, {x + 5.1, 15.2}, {x + 6.0, 21.4}, {x + 6.3, 26.6}, {x + 6.3, 27.9});
    }

    const PointF head{x, 6.3};
    disc(c, {x - 4.3, 6.9}, 1.0, {kSkin, 0.8});
    disc(c, {x + 4.3, 6.9}, 1.0, {kSkin, 0.8});
    disc(c, {x, 5.6}, 4.6, {kHair});
    disc_where(c, head, 4.2, {kSkin}, [&](double px, double py) {
        return py > head.y - 2.0 + std::abs(px - x) * 0.25;  // a fringe, longer at the sides
    });
    dot(c, static_cast<int>(x - 2.0), 6, kEye);
    dot(c, static_cast<int>(x + 2.0), 6, kEye);
    dot(c, static_cast<int>(x), 9, kMouth);
    return finish(c);
}

}  // namespace

Image WalkingFrame(int frame) {
    // Frames 6, 5, 4: the near foot stands; 3, 2, 1: the far foot.
    const bool near_stands = frame >= 4;
    const int phase = near_stands ? 6 - frame : 3 - frame;
    WalkPose pose = kHalfCycle[phase];
    if (!near_stands && phase == 2) {
        pose.stance.ankle.x += 1.0;  // the program's sixth step is 6 pixels, not 5
    }
    return walking(pose, near_stands);
}

Image StandingFrame(int frame) {
    return standing(frame == 2);
}

}  // namespace setup_art
