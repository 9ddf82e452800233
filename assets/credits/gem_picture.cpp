// Picture 3: a brilliant-cut gem turned towards the viewer, each facet flat-lit by a light
// from the upper left, its fire alternating between the cool and the violet ramp, sparkles
// on the brightest corners and a glow behind it.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "credits_palette.h"
#include "credits_pictures.h"
#include "lib/shapes.h"
#include "picture_tools.h"

namespace credits_art {
namespace {

using assetlib::Dither;
using assetlib::Image;
using assetlib::PointF;

constexpr double kPi = 3.14159265358979;
constexpr int kGirdleCorners = 16;
constexpr int kTableCorners = 8;
constexpr double kTableRadius = 0.58;
constexpr double kCrownHeight = 0.4;
constexpr double kPavilionDepth = 0.9;
constexpr double kScale = 100.0;
constexpr double kCentreX = 160.0;
constexpr double kCentreY = 80.0;
constexpr double kLean = 0.3;  // radians the table leans towards the viewer
constexpr double kTurn = 0.2;  // radians about the vertical axis

struct Vec {
    double x, y, z;
};

Vec Sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Normalise(Vec a) {
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// Model: y up, the table on top; turned, then leaned so the viewer (on +z) sees the crown.
Vec Place(Vec p) {
    const double x1 = p.x * std::cos(kTurn) + p.z * std::sin(kTurn);
    const double z1 = -p.x * std::sin(kTurn) + p.z * std::cos(kTurn);
    const double y2 = p.y * std::cos(kLean) - z1 * std::sin(kLean);
    const double z2 = p.y * std::sin(kLean) + z1 * std::cos(kLean);
    return {x1, y2, z2};
}

// The stone's centre is the origin, so the outward side is the one away from it.
Vec OutwardNormal(const std::vector<Vec>& corners) {
    const Vec n = Normalise(Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0])));
    Vec middle{0.0, 0.0, 0.0};
    for (const Vec& c : corners) {
        middle = {middle.x + c.x, middle.y + c.y, middle.z + c.z};
    }
    return Dot(n, middle) < 0.0 ? Vec{-n.x, -n.y, -n.z} : n;
}

struct Facet {
    std::vector<Vec> corners;
    int fire;  // which ramp
};

std::vector<Facet> Brilliant() {
    std::vector<Vec> girdle, table;
    for (int j = 0; j < kGirdleCorners; ++j) {
        const double a = j * 2.0 * kPi / kGirdleCorners;
        girdle.push_back({std::cos(a), 0.0, std::sin(a)});
    }
    for (int k = 0; k < kTableCorners; ++k) {
        const double a = (2 * k + 1) * kPi / kTableCorners;
        table.push_back({kTableRadius * std::cos(a), kCrownHeight, kTableRadius * std::sin(a)});
    }
    const Vec culet{0.0, -kPavilionDepth, 0.0};
    std::vector<Facet> facets;
    facets.push_back({table, 0});
    for (int k = 0; k < kTableCorners; ++k) {
        const Vec t0 = table[k];
        const Vec t1 = table[(k + 1) % kTableCorners];
        const Vec g1 = girdle[(2 * k + 1) % kGirdleCorners];
        const Vec g2 = girdle[(2 * k + 2) % kGirdleCorners];
        const Vec g3 = girdle[(2 * k + 3) % kGirdleCorners];
        facets.push_back({{t0, g1, g2}, k % 2});
        facets.push_back({{t0, g2, t1}, (k + 1) % 2});
        facets.push_back({{t1, g2, g3}, k % 2});
    }
    for (int j = 0; j < kGirdleCorners; ++j) {
        facets.push_back({{girdle[(j + 1) % kGirdleCorners], girdle[j], culet}, (j / 2) % 2});
    }
    return facets;
}

}  // namespace

assetlib::Image GemPicture() {
    Image image = assetlib::screen_image(kBackground);
    Glow(image, {kCentreX, kCentreY + 6}, 150, 96, {kViolet.first, kViolet.first + 6}, 0.95,
         kBackground);

    const Vec light = Normalise({-0.55, 0.8, 0.75});
    const Vec eye{0.0, 0.0, 1.0};
    const std::array<assetlib::Ramp, 2> fire = {
        assetlib::Ramp{kCool.first + 1, kCool.last},
        assetlib::Ramp{kViolet.first + 1, kViolet.last},
    };
    for (const Facet& facet : Brilliant()) {
        std::vector<Vec> placed;
        for (const Vec& c : facet.corners) {
            placed.push_back(Place(c));
        }
        const Vec normal = OutwardNormal(placed);
        if (normal.z <= 0.0) {
            continue;  // a convex stone: its back facets are hidden
        }
        const double diffuse = std::max(0.0, Dot(normal, light));
        const Vec half = Normalise({light.x + eye.x, light.y + eye.y, light.z + eye.z});
        const double highlight = std::pow(std::max(0.0, Dot(normal, half)), 24.0);
        const double base = 0.1 + 0.8 * diffuse + 0.45 * highlight;
        std::vector<PointF> screen;
        double top = 1e9, bottom = -1e9;
        for (const Vec& p : placed) {
            screen.push_back({kCentreX + p.x * kScale, kCentreY - p.y * kScale});
            top = std::min(top, screen.back().y);
            bottom = std::max(bottom, screen.back().y);
        }
        const assetlib::Ramp ramp = fire[facet.fire];
        // Inside a facet the light drifts a little from top to bottom, as through glass.
        assetlib::fill_polygon(image, screen, [&](int x, int y) {
            const double t = bottom > top ? (y + 0.5 - top) / (bottom - top) : 0.5;
            const double shade = std::clamp(base + 0.3 * (0.5 - t), 0.0, 1.0);
            return static_cast<uint8_t>(ramp.dithered(shade, x, y, Dither::Bayer4));
        });
    }
    // The edges catch the light: a thin bright line along every visible facet edge.
    for (const Facet& facet : Brilliant()) {
        std::vector<Vec> placed;
        for (const Vec& c : facet.corners) {
            placed.push_back(Place(c));
        }
        const Vec normal = OutwardNormal(placed);
        if (normal.z <= 0.0) {
            continue;
        }
        for (size_t i = 0; i < placed.size(); ++i) {
            const Vec a = placed[i];
            const Vec b = placed[(i + 1) % placed.size()];
            const assetlib::Point pa{int(std::lround(kCentreX + a.x * kScale)),
                                     int(std::lround(kCentreY - a.y * kScale))};
            const assetlib::Point pb{int(std::lround(kCentreX + b.x * kScale)),
                                     int(std::lround(kCentreY - b.y * kScale))};
            // Upper edges face the light and shine; lower ones stay a darker line.
            const double up = (a.y + b.y) / 2.0;
            const int index = up > 0.0 ? kStars.at(0.75 + 0.25 * std::min(1.0, up)) : kCool.step(6);
            assetlib::draw_line(image, pa, pb, index);
        }
    }
    Sparkle(image, {kCentreX - 52, kCentreY - 38}, 26, {kStars.first + 30, kStars.last});
    Sparkle(image, {kCentreX + 64, kCentreY - 14}, 14, {kStars.first + 30, kStars.last});
    Sparkle(image, {kCentreX - 8, kCentreY + 60}, 10, {kStars.first + 30, kStars.last});
    return image;
}

}  // namespace credits_art
