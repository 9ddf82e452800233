/*
 * Decides when playback has drifted far enough to correct, and keeps timing figures. The skew of
 * each callback goes into a window; once that is full, its median becomes the correction if it
 * exceeds the tolerance, and a new window starts. Separately, a histogram counts times in bins,
 * from which percentiles are read.
 */
#include "host/audio_pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace host {
namespace {
// Long enough to average out the callbacks' jitter, short enough that a drift is caught before
// it is heard against the picture.
constexpr int kWindowMs = 200;
constexpr int kToleranceMs = 3;
}  // namespace

AudioPacing make_audio_pacing(int device_rate, int period_frames) {
    AudioPacing p;
    p.rate = device_rate;
    p.tolerance = device_rate * kToleranceMs / 1000;
    // At 48000 Hz and 240 frames a period lasts 5 ms, giving a window of 40 callbacks and a
    // tolerance of 144 frames. The clamp keeps the window within the skews array.
    const int period_ms = std::max(1, period_frames * 1000 / std::max(device_rate, 1));
    p.window = std::clamp(kWindowMs / period_ms, 1, AudioPacing::kMostWindow);
    return p;
}

void audio_restart(AudioPacing& p) {
    p.seen = 0;
}

int audio_correction(AudioPacing& p, int skew) {
    p.skews[p.seen] = skew;
    if (++p.seen < p.window) {
        return 0;
    }
    const auto middle = p.skews.begin() + p.window / 2;
    // This reorders the skews, which the restart below discards anyway.
    std::nth_element(p.skews.begin(), middle, p.skews.begin() + p.window);
    const int median = *middle;
    audio_restart(p);
    return std::abs(median) > p.tolerance ? median : 0;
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
