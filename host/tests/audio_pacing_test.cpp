#include "host/audio_pacing.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRate = 48000;
constexpr int kPeriod = 240;  // 5 ms
constexpr int kCallbacksPerSecond = kRate / kPeriod;

// A device that drains 3% slower than the mixer fills: the surplus is dropped as it grows,
// and what waits stays bounded: the drift of one second of windows above the margin.
TEST(AudioPacing, ADeviceSlowerThanRealTimeIsKeptClose) {
    host::AudioPacing pacing = host::make_audio_pacing(kRate, kPeriod);
    double waiting = host::audio_prebuffer(pacing);
    int dropped = 0;
    double most = 0;
    for (int i = 0; i < 10 * kCallbacksPerSecond; ++i) {
        waiting += kPeriod * 1.03;  // the mixer's share of one callback
        const int surplus = host::audio_surplus(pacing, static_cast<int>(waiting));
        waiting -= surplus;
        dropped += surplus;
        if (i > kCallbacksPerSecond) {
            most = std::max(most, waiting);
        }
        waiting -= kPeriod;
    }
    EXPECT_NEAR(dropped, 0.03 * 10 * kRate, 0.01 * 10 * kRate);
    EXPECT_LT(most * 1000 / kRate, 50.0);
}

// A mixer held off now and then (a part that waits for the retrace with interrupts off)
// comes in bursts: the dips of the last seconds are kept, nothing is dropped.
TEST(AudioPacing, BurstsOfTheMixerAreNotTakenForSurplus) {
    host::AudioPacing pacing = host::make_audio_pacing(kRate, kPeriod);
    const int burst = 4 * kPeriod;  // 20 ms at once, every fourth callback
    int waiting = host::audio_prebuffer(pacing);
    int least = waiting;
    int dropped_later = 0;
    for (int i = 0; i < 10 * kCallbacksPerSecond; ++i) {
        if (i % 4 == 0) {
            waiting += burst;
        }
        const int surplus = host::audio_surplus(pacing, waiting);
        waiting -= surplus;
        if (i > kCallbacksPerSecond) {
            dropped_later += surplus;
        }
        least = std::min(least, waiting);
        waiting -= kPeriod;
    }
    EXPECT_GE(least, kPeriod) << "the device would have run dry";
    EXPECT_EQ(dropped_later, 0) << "once settled, nothing more goes";
}

// A device that found too little raises the margin by what was missing.
TEST(AudioPacing, AnUnderrunWidensTheMargin) {
    host::AudioPacing pacing = host::make_audio_pacing(kRate, kPeriod);
    const int before = host::audio_prebuffer(pacing);
    host::audio_underrun(pacing, 100);
    EXPECT_GE(host::audio_prebuffer(pacing), before + 100);
    for (int i = 0; i < 100; ++i) {
        host::audio_underrun(pacing, kPeriod);
    }
    EXPECT_LE(pacing.margin, kRate * 40 / 1000) << "never more than 40 ms";
}

TEST(AudioPacing, PercentilesOfTheLatency) {
    host::LatencyHistogram histogram;
    for (int i = 0; i < 1000; ++i) {
        host::latency_add(histogram, i < 990 ? 20.0 : 45.0);
    }
    EXPECT_DOUBLE_EQ(host::latency_percentile(histogram, 0.5), 20.0);
    EXPECT_DOUBLE_EQ(host::latency_percentile(histogram, 0.99), 20.0);
    EXPECT_DOUBLE_EQ(host::latency_percentile(histogram, 0.995), 45.0);
    host::latency_add(histogram, 10000.0);  // off the scale: counted in the last bin
    EXPECT_GT(host::latency_percentile(histogram, 1.0), 200.0);
    EXPECT_DOUBLE_EQ(host::latency_percentile(host::LatencyHistogram{}, 0.99), 0.0);
}

}  // namespace
