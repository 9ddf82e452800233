#include "host/audio_pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace host {
namespace {
// Long enough to average out the callbacks' jitter, short enough that a drift is caught before
// it is heard against the picture.
constexpr int kWindowMs = 100;
constexpr int kToleranceMs = 3;
}  // namespace

AudioPacing make_audio_pacing(int device_rate, int period_frames) {
    AudioPacing p;
    p.rate = device_rate;
    p.tolerance = device_rate * kToleranceMs / 1000;
    const int period_ms = std::max(1, period_frames * 1000 / std::max(device_rate, 1));
    p.window = std::max(1, kWindowMs / period_ms);
    return p;
}

void audio_restart(AudioPacing& p) {
    p.seen = 0;
    p.skew_sum = 0;
}

int audio_correction(AudioPacing& p, int skew) {
    p.skew_sum += skew;
    if (++p.seen < p.window) {
        return 0;
    }
    const auto mean = static_cast<int>(p.skew_sum / p.seen);
    audio_restart(p);
    return std::abs(mean) > p.tolerance ? mean : 0;
}

void latency_add(LatencyHistogram& h, double ms) {
    const int bin =
        std::clamp(static_cast<int>(std::lround((ms - h.low_ms) / LatencyHistogram::kBinMs)), 0,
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
    int bin = 0;
    for (; bin < LatencyHistogram::kBins - 1; ++bin) {
        seen += h.counts[bin];
        if (seen >= wanted) {
            break;
        }
    }
    return h.low_ms + bin * LatencyHistogram::kBinMs;
}

}  // namespace host
