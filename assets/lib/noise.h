// Deterministic randomness: a xorshift generator with a fixed default seed, value noise
// (smooth, optionally tiling), fractal sums of it, sine plasmas and a midpoint-displacement
// plasma, plus a field of doubles to compose them and quantise onto a ramp.
//
// Nothing here reads a clock or uses std:: distributions, so every build draws the same.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lib/image.h"
#include "lib/ramp.h"

namespace assetlib {

inline constexpr uint32_t kDefaultSeed = 0x2545F491u;

struct Xorshift32 {
    uint32_t state = kDefaultSeed;  // never 0; a zero seed is replaced by the default

    explicit Xorshift32(uint32_t seed = kDefaultSeed) : state(seed != 0 ? seed : kDefaultSeed) {}
    uint32_t next();
    // 0 .. n-1 (n > 0).
    int below(int n);
    // lo .. hi inclusive.
    int range(int lo, int hi);
    // [0, 1).
    double unit();
    // [lo, hi).
    double uniform(double lo, double hi);
};

// A well mixed hash of a lattice point, in [0, 1).
double lattice_value(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1): lattice values at integer points, eased in between.
double value_noise(double x, double y, uint32_t seed);
// The same repeating every period_x by period_y lattice cells, for seamless textures.
double value_noise_tiled(double x, double y, int period_x, int period_y, uint32_t seed);
// Octaves of value noise, each twice the frequency and `persistence` times the weight of
// the one before; normalised back into [0, 1).
double fractal_noise(double x, double y, int octaves, double persistence, uint32_t seed);

struct Field {
    int width = 0;
    int height = 0;
    std::vector<double> values;

    Field() = default;
    Field(int w, int h, double fill = 0.0);
    double& at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    double at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

// Stretches the values onto 0..1 (a flat field becomes all 0).
void normalise(Field& field);

// One term of a sine plasma: sin(fx * x + fy * y + phase), or with `radial`,
// sin(frequency * distance from (cx, cy) + phase); all angles in radians per pixel.
struct Wave {
    double fx = 0.0;
    double fy = 0.0;
    double phase = 0.0;
    double amplitude = 1.0;
    bool radial = false;
    double cx = 0.0;
    double cy = 0.0;
    double frequency = 0.0;
};
// The sum of the waves, normalised onto 0..1.
Field sine_plasma(int width, int height, std::span<const Wave> waves);
// Midpoint displacement ("diamond-square") on a wrapping square of 2^n cells, cropped to
// the size asked: a square power-of-two field tiles. Roughness 0..1, higher is rougher.
Field cloud_plasma(int width, int height, uint32_t seed, double roughness = 0.55);

// Every pixel takes the ramp step for its field value, dithered if asked.
void quantise(Image& image, const Field& field, Ramp ramp, Dither dither = Dither::None);

}  // namespace assetlib
