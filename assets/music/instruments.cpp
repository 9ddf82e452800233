#include "instruments.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "synth.h"

namespace music {
namespace {

// PAL Paula rate of period 214 (C-3), the note the drums are made for.
constexpr double kDrumRate = 3546895.0 / 214.0;

constexpr std::array<std::pair<std::string_view, InstrumentKind>, 11> kKinds{{
    {"kick", InstrumentKind::kick},
    {"snare", InstrumentKind::snare},
    {"hihat", InstrumentKind::hihat},
    {"openhat", InstrumentKind::openhat},
    {"crash", InstrumentKind::crash},
    {"tom", InstrumentKind::tom},
    {"bass", InstrumentKind::bass},
    {"lead", InstrumentKind::lead},
    {"arp", InstrumentKind::arp},
    {"pad", InstrumentKind::pad},
    {"bell", InstrumentKind::bell},
}};

size_t samples_for(double seconds) {
    return static_cast<size_t>(seconds * kDrumRate) & ~size_t{1};
}

// Ramps the last few milliseconds to zero so a one-shot ends without a click.
void fade_tail(std::vector<double>& w, double seconds) {
    const size_t n = std::min(w.size(), samples_for(seconds));
    for (size_t i = 0; i < n; ++i) {
        w[w.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
    }
}

SampleData one_shot(const std::vector<double>& wave) {
    SampleData s;
    s.data = to_8bit(wave);
    // ProTracker repeats the first word after a one-shot ends: keep it silent.
    s.data[0] = 0;
    s.data[1] = 0;
    return s;
}

SampleData kick() {
    std::vector<double> w(samples_for(0.42));
    Noise noise{0x1234567u};
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kDrumRate;
        const double freq = 46.0 + 120.0 * exp_approx(-t / 0.04) + 260.0 * exp_approx(-t / 0.005);
        phase += freq / kDrumRate;
        const double body = sine_cycles(phase) * exp_approx(-t / 0.2);
        const double click = noise.next() * 0.35 * exp_approx(-t / 0.002);
        w[i] = soft_clip(1.8 * body + click);
    }
    fade_tail(w, 0.02);
    return one_shot(w);
}

SampleData snare() {
    std::vector<double> w(samples_for(0.3));
    Noise noise{0x9e3779b9u};
    BandPass band;
    band.tune(3800.0 / kDrumRate, 0.9);
    double phase = 0.0;
    double previous = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kDrumRate;
        phase += (180.0 + 70.0 * exp_approx(-t / 0.015)) / kDrumRate;
        const double body =
            (sine_cycles(phase) + 0.4 * sine_cycles(phase * 1.62)) * exp_approx(-t / 0.05);
        const double n = noise.next();
        const double bright = n - previous;  // tilts the noise towards the top
        previous = n;
        const double rattle = (1.1 * band.step(n) + 0.3 * bright) * exp_approx(-t / 0.075);
        w[i] = soft_clip(1.3 * (0.75 * body + rattle));
    }
    fade_tail(w, 0.03);
    return one_shot(w);
}

// Metallic noise: squares at inharmonic ratios over high-passed noise, as analogue drum
// machines make their cymbals.
struct CymbalShape {
    double seconds;
    double decay;
    double metal_pitch;  // Hz of the lowest square
    double metal;        // weight of the squares against the hiss
    uint32_t seed;
};

std::vector<double> cymbal(const CymbalShape& c) {
    std::vector<double> w(samples_for(c.seconds));
    Noise noise{c.seed};
    constexpr std::array<double, 6> kPartials{1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
    std::array<double, 6> phases{};
    double n1 = 0.0;
    double n2 = 0.0;
    double previous_metal = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kDrumRate;
        double metal = 0.0;
        for (size_t k = 0; k < kPartials.size(); ++k) {
            phases[k] += c.metal_pitch * kPartials[k] / kDrumRate;
            metal += sine_cycles(phases[k]) > 0.0 ? 1.0 : -1.0;
        }
        const double n = noise.next();
        // Second difference: a strong high-pass, the hiss of the cymbal.
        const double hiss = n - 2.0 * n1 + n2;
        n2 = n1;
        n1 = n;
        const double ring = metal - previous_metal;
        previous_metal = metal;
        const double attack = std::min(1.0, t / 0.0008);
        w[i] = attack * exp_approx(-t / c.decay) * (0.45 * hiss + c.metal * ring);
    }
    fade_tail(w, std::min(0.05, c.seconds / 4.0));
    return w;
}

SampleData tom() {
    std::vector<double> w(samples_for(0.45));
    Noise noise{0xabcdef1u};
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kDrumRate;
        phase += (120.0 + 70.0 * exp_approx(-t / 0.06)) / kDrumRate;
        const double body = sine_cycles(phase) * exp_approx(-t / 0.22);
        const double hit = noise.next() * 0.25 * exp_approx(-t / 0.006);
        w[i] = soft_clip(1.4 * body + hit);
    }
    fade_tail(w, 0.03);
    return one_shot(w);
}

// Smooth curve from 1 at the start to 0 at `length`, flat after it.
double fall(double x, double length) {
    if (x >= length) {
        return 0.0;
    }
    const double u = 1.0 - x / length;
    return u * u * u;
}

// Band-limited saw-like periods whose brightness closes from `open` to `closed` harmonics
// over `attack_periods`, then a one-period loop in the settled timbre.
SampleData plucked(size_t period, int attack_periods, double open, double closed,
                   double sustain_level, double sub) {
    const size_t total = period * static_cast<size_t>(attack_periods + 1);
    const int harmonics = static_cast<int>(period / 2) - 1;
    std::vector<double> w(total);
    for (size_t i = 0; i < total; ++i) {
        const double periods = static_cast<double>(i) / static_cast<double>(period);
        const double shape = fall(periods, attack_periods);
        const double cutoff = closed + (open - closed) * shape;
        const double level = sustain_level + (1.0 - sustain_level) * shape;
        double v = sub * sine_cycles(periods);
        for (int k = 1; k <= harmonics; ++k) {
            const double r = k / cutoff;
            v += sine_cycles(periods * k) / (k * (1.0 + r * r * r * r));
        }
        w[i] = level * v;
    }
    SampleData s;
    s.data = to_8bit(w);
    s.loop_start = total - period;
    s.loop_length = period;
    return s;
}

// Pulse of width `duty` as a Fourier sum, softened above `cutoff` harmonics.
double pulse(double phase, double duty, int harmonics, double cutoff) {
    double v = 0.0;
    for (int k = 1; k <= harmonics; ++k) {
        const double r = k / cutoff;
        const double amp = sine_cycles(0.5 * k * duty) / (k * (1.0 + r * r));
        v += amp * sine_cycles(k * (phase - duty / 2.0) + 0.25);
    }
    return v;
}

SampleData lead() {
    // A slow pulse-width sweep over the whole looped sample gives the lead its movement.
    constexpr size_t kPeriod = 32;
    constexpr size_t kSweepPeriods = 256;
    const size_t total = kPeriod * kSweepPeriods;
    std::vector<double> w(total);
    for (size_t i = 0; i < total; ++i) {
        const double periods = static_cast<double>(i) / kPeriod;
        const double duty = 0.5 + 0.2 * sine_cycles(static_cast<double>(i) / total);
        double saw = 0.0;
        for (int k = 1; k <= 10; ++k) {
            saw += sine_cycles(periods * k) / (k * (1.0 + k * k / 64.0));
        }
        w[i] = pulse(periods, duty, 12, 7.0) + 0.35 * saw;
    }
    SampleData s;
    s.data = to_8bit(w);
    s.loop_start = 0;
    s.loop_length = total;
    return s;
}

SampleData arp() {
    // Chip square with a short bright decay, then a steady period for the 0xy chords.
    constexpr size_t kPeriod = 32;
    constexpr int kDecayPeriods = 96;
    const size_t total = kPeriod * (kDecayPeriods + 1);
    std::vector<double> w(total);
    for (size_t i = 0; i < total; ++i) {
        const double periods = static_cast<double>(i) / kPeriod;
        const double shape = fall(periods, kDecayPeriods);
        w[i] = (0.45 + 0.55 * shape) * pulse(periods, 0.25 + 0.1 * shape, 15, 5.0 + 6.0 * shape);
    }
    SampleData s;
    s.data = to_8bit(w);
    s.loop_start = total - kPeriod;
    s.loop_length = kPeriod;
    return s;
}

SampleData pad() {
    // Three detuned saws that each complete a whole number of periods in the loop, so the
    // chorus beats repeat exactly; a slow swell comes before the loop.
    constexpr size_t kPeriod = 64;
    constexpr size_t kLoop = kPeriod * 128;
    constexpr size_t kAttack = 4096;
    constexpr std::array<double, 3> kVoicePeriods{127.0, 128.0, 129.0};  // per loop
    constexpr std::array<double, 3> kVoicePhase{0.0, 0.37, 0.71};
    std::vector<double> w(kAttack + kLoop);
    for (size_t i = 0; i < w.size(); ++i) {
        const double x = static_cast<double>(i) / kLoop;
        double v = 0.0;
        for (size_t voice = 0; voice < kVoicePeriods.size(); ++voice) {
            for (int k = 1; k <= 14; ++k) {
                const double r = k / 5.0;
                v += sine_cycles(k * (x * kVoicePeriods[voice] + kVoicePhase[voice])) /
                     (k * (1.0 + r * r));
            }
        }
        const double u = std::min(1.0, static_cast<double>(i) / kAttack);
        w[i] = v * u * u * (3.0 - 2.0 * u);
    }
    SampleData s;
    s.data = to_8bit(w);
    s.loop_start = kAttack;
    s.loop_length = kLoop;
    return s;
}

SampleData bell() {
    // FM with an inharmonic modulator, rung once.
    constexpr size_t kPeriod = 32;
    constexpr size_t kPeriods = 480;
    std::vector<double> w(kPeriod * kPeriods);
    for (size_t i = 0; i < w.size(); ++i) {
        const double periods = static_cast<double>(i) / kPeriod;
        const double index = 0.4 + 1.6 * exp_approx(-periods / 60.0);
        const double modulator = sine_cycles(periods * 3.5);
        const double tone = sine_cycles(periods + index * modulator / (2.0 * kPi)) +
                            0.25 * sine_cycles(periods * 2.0);
        w[i] = tone * exp_approx(-periods / 170.0);
    }
    fade_tail(w, 0.04);
    return one_shot(w);
}

}  // namespace

std::optional<InstrumentKind> instrument_kind(std::string_view name) {
    for (const auto& [kind_name, kind] : kKinds) {
        if (kind_name == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string instrument_kind_names() {
    std::string names;
    for (const auto& [kind_name, kind] : kKinds) {
        names += (names.empty() ? "" : ", ") + std::string(kind_name);
    }
    return names;
}

SampleData synthesise(InstrumentKind kind) {
    switch (kind) {
        case InstrumentKind::kick:
            return kick();
        case InstrumentKind::snare:
            return snare();
        case InstrumentKind::hihat:
            return one_shot(cymbal({0.09, 0.02, 2900.0, 0.03, 0x51ed270bu}));
        case InstrumentKind::openhat:
            return one_shot(cymbal({0.4, 0.13, 2900.0, 0.035, 0x2545f491u}));
        case InstrumentKind::crash:
            return one_shot(cymbal({1.8, 0.55, 1370.0, 0.05, 0x6c8e9cf5u}));
        case InstrumentKind::tom:
            return tom();
        case InstrumentKind::bass:
            // Periods of 128 put A-1 near 55 Hz; the filter closes from 36 to 5 harmonics.
            return plucked(128, 40, 36.0, 5.0, 0.7, 0.8);
        case InstrumentKind::lead:
            return lead();
        case InstrumentKind::arp:
            return arp();
        case InstrumentKind::pad:
            return pad();
        case InstrumentKind::bell:
            return bell();
    }
    return {};
}

}  // namespace music
