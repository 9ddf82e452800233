/*
 * Generates repeatable random numbers, noise and plasma fields, and maps fields onto palette
 * ramps. Lattice noise is stateless: a hash of coordinates and seed gives the value at each
 * integer point, and a shared interpolator eases between four of them. The generator instead
 * carries state, so the order of its calls shapes the result. Both plasmas fill a field with
 * values of arbitrary range and normalise it before returning, which suits it for quantising onto
 * a ramp.
 */
#include "lib/noise.h"

#include <algorithm>
#include <cmath>

namespace assetlib {
namespace {

// Each step is reversible (a xor with a right shift, or a multiplication by an odd constant modulo
// 2^32), so different inputs never collide. Zero maps to zero.
uint32_t mix_bits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// The slope is 0 at t = 0 and t = 1, so neighbouring cells join without a crease. For example,
// 0.25 becomes 0.15625.
double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

int wrap(int v, int period) {
    // % keeps the sign of v, so one modulo is not enough: for v = -1 and period 8 it gives -1,
    // then + 8 and the second % give 7. The period must be positive.
    return ((v % period) + period) % period;
}

template <class Lattice>
double interpolate(double x, double y, Lattice lattice) {
    // floor rather than a plain cast, which would round -0.5 to 0 and leave a negative fraction;
    // floor gives cell -1 and fraction 0.5.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * tx;
    const double bottom =
        lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace

// Zero would map to itself forever, which is why the constructor refuses a zero seed. From any
// other state the result is never 0.
uint32_t Xorshift32::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Scales by taking the high half of a 64-bit product instead of a modulo: with n = 10, a draw of
// 0x80000000 gives 5. A non-positive n returns 0 without advancing the state.
int Xorshift32::below(int n) {
    return n > 0
               ? static_cast<int>((static_cast<uint64_t>(next()) * static_cast<uint64_t>(n)) >> 32)
               : 0;
}

int Xorshift32::range(int lo, int hi) {
    return lo + below(hi - lo + 1);
}

double Xorshift32::unit() {
    // Dividing by 2^32 is exact in a double, so even the largest draw stays below 1.
    return next() / 4294967296.0;
}

double Xorshift32::uniform(double lo, double hi) {
    return lo + (hi - lo) * unit();
}

double lattice_value(int x, int y, uint32_t seed) {
    // y is hashed with the seed before x is mixed in, so the two coordinates play different roles
    // and the noise is not mirrored across the diagonal.
    const uint32_t h = mix_bits(static_cast<uint32_t>(x) * 0x8da6b343u ^
                                mix_bits(static_cast<uint32_t>(y) * 0xd8163841u ^ seed));
    return h / 4294967296.0;
}

double value_noise(double x, double y, uint32_t seed) {
    return interpolate(x, y, [seed](int ix, int iy) { return lattice_value(ix, iy, seed); });
}

double value_noise_tiled(double x, double y, int period_x, int period_y, uint32_t seed) {
    const int px = std::max(period_x, 1);
    const int py = std::max(period_y, 1);
    // Wrapping the lattice points rather than x and y makes the last cell ease back into the
    // first: with period 4, x = 3.5 blends points 3 and 0.
    return interpolate(
        x, y, [=](int ix, int iy) { return lattice_value(wrap(ix, px), wrap(iy, py), seed); });
}

double fractal_noise(double x, double y, int octaves, double persistence, uint32_t seed) {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    double frequency = 1.0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed; otherwise all octaves would share the same value at the
        // origin and line up there.
        sum += weight * value_noise(x * frequency, y * frequency, seed + 0x9e3779b9u * i);
        total += weight;
        weight *= persistence;
        frequency *= 2.0;
    }
    // Dividing by the weights used restores the range: three octaves at persistence 0.5 total
    // 1.75. With no octaves the result is 0.
    return total > 0.0 ? sum / total : 0.0;
}

Field::Field(int w, int h, double fill)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      values(static_cast<size_t>(width) * height, fill) {}

void normalise(Field& field) {
    if (field.values.empty()) {
        return;
    }
    const auto [lo, hi] = std::minmax_element(field.values.begin(), field.values.end());
    // Copied out before the loop, because lo and hi point into the values being overwritten.
    const double low = *lo;
    const double span = *hi - *lo;
    for (double& v : field.values) {
        v = span > 0.0 ? (v - low) / span : 0.0;
    }
}

Field sine_plasma(int width, int height, std::span<const Wave> waves) {
    Field field(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0.0;
            for (const Wave& w : waves) {
                const double angle =
                    w.radial ? w.frequency * std::hypot(x - w.cx, y - w.cy) : w.fx * x + w.fy * y;
                sum += w.amplitude * std::sin(angle + w.phase);
            }
            field.at(x, y) = sum;
        }
    }
    normalise(field);
    return field;
}

Field cloud_plasma(int width, int height, uint32_t seed, double roughness) {
    int size = 1;
    // The grid side is the smallest power of two covering both sizes, so halving the step always
    // lands on whole cells: 320 x 200 uses 512.
    while (size < std::max(width, height)) {
        size *= 2;
    }
    Field grid(size, size);
    // Neighbours past an edge come from the opposite side, which makes the full grid tile.
    auto cell = [&](int x, int y) -> double& { return grid.at(wrap(x, size), wrap(y, size)); };
    Xorshift32 random(seed);
    double amplitude = 1.0;
    // With wrapping, all four corners of the first square are this one cell, so it is the only
    // starting value.
    grid.at(0, 0) = random.unit();
    // The diamond pass must finish before the square pass, which averages the centres it wrote.
    // Random numbers are drawn in loop order, so reordering these loops changes the picture.
    for (int step = size; step > 1; step /= 2) {
        const int half = step / 2;
        // Diamond: centres of squares.
        for (int y = half; y < size; y += step) {
            for (int x = half; x < size; x += step) {
                const double average = (cell(x - half, y - half) + cell(x + half, y - half) +
                                        cell(x - half, y + half) + cell(x + half, y + half)) /
                                       4.0;
                cell(x, y) = average + amplitude * (random.unit() - 0.5);
            }
        }
        // Square: midpoints of edges.
        for (int y = 0; y < size; y += half) {
            // Rows through square corners start at half, rows through centres at 0, so only edge
            // midpoints are written. With step 4, row 0 visits x = 2, 6 and row 2 visits x = 0, 4.
            for (int x = (y / half % 2 == 0) ? half : 0; x < size; x += step) {
                const double average = (cell(x - half, y) + cell(x + half, y) + cell(x, y - half) +
                                        cell(x, y + half)) /
                                       4.0;
                cell(x, y) = average + amplitude * (random.unit() - 0.5);
            }
        }
        amplitude *= roughness;
    }
    Field field(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            field.at(x, y) = grid.at(x, y);
        }
    }
    // Normalised after cropping, so the part returned spans 0..1 even if the grid's extremes were
    // cut off.
    normalise(field);
    return field;
}

void quantise(Image& image, const Field& field, Ramp ramp, Dither dither) {
    // Only the overlap is written; image pixels beyond the field keep their index.
    const int w = std::min(image.width, field.width);
    const int h = std::min(image.height, field.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image(x, y) = static_cast<uint8_t>(ramp.dithered(field.at(x, y), x, y, dither));
        }
    }
}

}  // namespace assetlib
