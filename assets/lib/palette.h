// The 256-entry palette and the ramps of colour laid over its entries.
//
// A ramp goes from one colour at ramp.first to another at ramp.last, both hit exactly;
// the steps between follow the ease and are blended in plain RGB, in linear light (brighter,
// less muddy mid-tones between dark and light colours) or around the hue circle.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "lib/color.h"
#include "lib/ramp.h"

namespace assetlib {

inline constexpr int kPaletteEntries = 256;
inline constexpr int kPaletteBytes = 3 * kPaletteEntries;

struct Palette {
    std::array<Rgb, kPaletteEntries> entries{};

    Rgb& operator[](int index) { return entries[static_cast<uint8_t>(index)]; }
    const Rgb& operator[](int index) const { return entries[static_cast<uint8_t>(index)]; }
};

// Where the steps between two colours are blended.
enum class ColourSpace { Rgb, LinearLight, Hsv };

struct RampStyle {
    Ease ease{};
    ColourSpace space = ColourSpace::Rgb;
};

// The colour at t (0..1) between a and b.
Rgb blend_colour(Rgb a, Rgb b, double t, ColourSpace space);

void set_ramp(Palette& palette, Ramp ramp, Rgb from, Rgb to, const RampStyle& style = {});

struct ColourStop {
    double at = 0.0;  // position along the ramp, 0..1, ascending
    Rgb colour;
};
// Several colours along one ramp; before the first stop and after the last the end colours
// hold. The ease bends the position along the whole ramp.
void set_gradient(Palette& palette, Ramp ramp, std::span<const ColourStop> stops,
                  const RampStyle& style = {});
// Evenly spaced stops, the first at ramp.first and the last at ramp.last.
void set_gradient(Palette& palette, Ramp ramp, std::span<const Rgb> colours,
                  const RampStyle& style = {});
// A closed loop for colour cycling: colours evenly spaced over the ramp, and the step after
// ramp.last (which is ramp.first again) continues the loop smoothly back to the first colour.
void set_cycle(Palette& palette, Ramp ramp, std::span<const Rgb> colours,
               const RampStyle& style = {});
void fill_entries(Palette& palette, Ramp ramp, Rgb colour);

// The entry among `among` whose colour is nearest to c (the lowest index on a tie).
int nearest_entry(const Palette& palette, Rgb c, Ramp among = {0, kPaletteEntries - 1});

// The 768-byte layout of a .pal file and of a .map header: r, g, b of entry 0, then 1, ...
std::array<uint8_t, kPaletteBytes> palette_bytes(const Palette& palette);
Palette palette_from_bytes(std::span<const uint8_t, kPaletteBytes> bytes);

}  // namespace assetlib
