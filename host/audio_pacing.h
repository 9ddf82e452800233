// How much sound waits for the audio device: enough that a late tick of the music never
// starves it, no more, so the sound stays close behind the mixer. The mixer writes in bursts
// (a tick's worth at a time, later when the host is busy), so the wait that matters is the
// least seen over the last half second: what stays above a small margin there is surplus, and is
// dropped (a device that drains slower than real time, as SDL's dummy driver, would otherwise
// pile it up).
#pragma once

#include <array>
#include <cstdint>

namespace host {

struct AudioPacing {
    int rate = 0;
    int period = 0;         // device frames the device takes per callback
    int margin = 0;         // frames kept above a period at the least
    int tick = 0;           // frames of one tick of the music
    int window = 0;         // callbacks of one window
    int seen = 0;           // callbacks of the current window
    int least = INT32_MAX;  // least frames waiting over the current window
    static constexpr int kWindows = 10;
    std::array<int, kWindows> history{};  // the least of each of the last windows
    int windows = 0;                      // windows seen, up to kWindows
    int next = 0;
};

AudioPacing make_audio_pacing(int device_rate, int period_frames);
// Frames to prebuffer before playing starts (or starts again after an underrun).
int audio_prebuffer(const AudioPacing& pacing);
// Called once a callback with the frames waiting before the device takes its period; returns
// the frames to drop now (0 most of the time).
int audio_surplus(AudioPacing& pacing, int waiting);

// The device found less than a period: the margin grows by what was missing and a little more,
// so the same road does not run it dry again.
void audio_underrun(AudioPacing& pacing, int missing);

// Latency from the mixer to the device, in milliseconds, for the closing report.
struct LatencyHistogram {
    static constexpr int kBins = 500;  // 0.5 ms each: up to 250 ms, the rest in the last
    static constexpr double kBinMs = 0.5;
    std::array<uint32_t, kBins> counts{};
    uint64_t total = 0;
};

void latency_add(LatencyHistogram& histogram, double ms);
// The latency that `fraction` of the callbacks stayed at or under (0.99: the 99th percentile).
double latency_percentile(const LatencyHistogram& histogram, double fraction);

}  // namespace host
