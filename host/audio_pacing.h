// When the audio device plays each sample: at its machine time, as the card would. The sound
// ring's samples carry their machine time (pc/sound_output.h) and in real time the mixer fills
// the card's buffer ahead of the clock, so the device takes the sample due at the moment it will
// be heard. The device's clock and the host's drift apart a little and callbacks come with
// jitter (a callback the host ran late, then two at once): the skew (how late the device plays
// the samples against their time) is taken at its median over a window, which such outliers do
// not move, and corrected only when that leaves a tolerance, by dropping samples when late or
// holding silent when early.
#pragma once

#include <array>
#include <cstdint>

namespace host {

struct AudioPacing {
    static constexpr int kMostWindow = 64;
    int rate = 0;
    int window = 0;     // callbacks of one window
    int tolerance = 0;  // device frames of skew let be
    int seen = 0;       // callbacks of the current window
    std::array<int, kMostWindow> skews{};
};

AudioPacing make_audio_pacing(int device_rate, int period_frames);
// The device starts playing (or starts again after an underrun) in step: a fresh window.
void audio_restart(AudioPacing& pacing);
// Called once a callback with the skew in device frames (positive: the samples are played late);
// returns the frames to correct now: positive, drop that many; negative, hold silent that many;
// 0 most of the time.
int audio_correction(AudioPacing& pacing, int skew);

// Times in milliseconds for the closing report: 0.5 ms bins over 250 ms from low_ms, what falls
// outside counted in the nearest end bin.
struct LatencyHistogram {
    static constexpr int kBins = 500;
    static constexpr double kBinMs = 0.5;
    double low_ms = 0.0;
    std::array<uint32_t, kBins> counts{};
    uint64_t total = 0;
};

void latency_add(LatencyHistogram& histogram, double ms);
// The time that `fraction` of the callbacks stayed at or under (0.99: the 99th percentile).
double latency_percentile(const LatencyHistogram& histogram, double fraction);

}  // namespace host
