#include "host/audio_pacing.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {
constexpr int kMarginMs = 4;
constexpr int kMarginStepMs = 2;
constexpr int kMostMarginMs = 40;
constexpr int kWindowMs = 100;
// The music's timer ticks 100 times a second: a tick's worth may come at once.
constexpr int kTickMs = 10;
}  // namespace

AudioPacing make_audio_pacing(int device_rate, int period_frames) {
    AudioPacing p;
    p.rate = device_rate;
    p.period = period_frames;
    p.margin = device_rate * kMarginMs / 1000;
    p.tick = device_rate * kTickMs / 1000;
    const int period_ms = std::max(1, period_frames * 1000 / std::max(device_rate, 1));
    p.window = std::max(1, kWindowMs / period_ms);
    return p;
}

int audio_prebuffer(const AudioPacing& p) {
    // Two ticks at the start: what the first second shows not to be needed is dropped then.
    return p.period + p.margin + 2 * p.tick;
}

int audio_surplus(AudioPacing& p, int waiting) {
    p.least = std::min(p.least, waiting);
    if (++p.seen < p.window) {
        return 0;
    }
    p.history[p.next] = p.least;
    p.next = (p.next + 1) % AudioPacing::kWindows;
    p.windows = std::min(p.windows + 1, AudioPacing::kWindows);
    p.seen = 0;
    p.least = INT32_MAX;
    if (p.windows < AudioPacing::kWindows) {
        return 0;  // not yet seen a whole road of the mixer's bursts
    }
    int least = INT32_MAX;
    for (int i = 0; i < p.windows; ++i) {
        least = std::min(least, p.history[i]);
    }
    const int surplus = least - p.period - p.margin;
    if (surplus <= 0) {
        return 0;
    }
    for (int i = 0; i < p.windows; ++i) {
        p.history[i] -= surplus;  // what they saw is that much lower now
    }
    return surplus;
}

void audio_underrun(AudioPacing& p, int missing) {
    p.margin =
        std::min(p.margin + missing + p.rate * kMarginStepMs / 1000, p.rate * kMostMarginMs / 1000);
}

void latency_add(LatencyHistogram& h, double ms) {
    const int bin = std::clamp(static_cast<int>(std::lround(ms / LatencyHistogram::kBinMs)), 0,
                               LatencyHistogram::kBins - 1);
    ++h.counts[bin];
    ++h.total;
}

double latency_percentile(const LatencyHistogram& h, double fraction) {
    if (h.total == 0) {
        return 0.0;
    }
    const auto wanted = static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(h.total)));
    uint64_t seen = 0;
    for (int bin = 0; bin < LatencyHistogram::kBins; ++bin) {
        seen += h.counts[bin];
        if (seen >= wanted) {
            return bin * LatencyHistogram::kBinMs;
        }
    }
    return (LatencyHistogram::kBins - 1) * LatencyHistogram::kBinMs;
}

}  // namespace host
