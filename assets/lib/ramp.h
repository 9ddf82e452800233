// An index range of the palette, and how a shade 0..1 lands on it.
//
// Both sides of a shaded drawing use the same Ramp: the palette lays colours over
// first..last (palette.h), and every shaded fill turns its shade into one of those indices,
// optionally with ordered dithering so a short ramp still reads as a smooth gradient.
#pragma once

namespace assetlib {

// Ordered (Bayer) dithering matrices; None rounds to the nearest step.
enum class Dither { None, Bayer2, Bayer4, Bayer8 };

// Threshold of pixel (x, y) in [0, 1); 0.5 for Dither::None.
double bayer_threshold(Dither dither, int x, int y);

// How a shade is bent before it is placed: Gamma raises it to `gamma`, the eases are the
// usual quadratic ones, SmoothStep is 3t^2 - 2t^3.
enum class Curve { Linear, Gamma, SmoothStep, EaseIn, EaseOut };

struct Ease {
    Curve curve = Curve::Linear;
    double gamma = 1.0;
};

// t clamped to 0..1, then bent; 0 and 1 stay put.
double apply_ease(const Ease& ease, double t);

struct Ramp {
    int first = 0;  // the index of shade 0
    int last = 0;   // the index of shade 1; below first for a descending ramp

    int size() const;
    bool contains(int index) const;
    // Index of step i (0 is first), clamped to the ramp.
    int step(int i) const;
    // The nearest step to shade t (clamped to 0..1).
    int at(double t) const;
    // The step for shade t at pixel (x, y): between two steps the dither threshold decides.
    int dithered(double t, int x, int y, Dither dither) const;
};

}  // namespace assetlib
