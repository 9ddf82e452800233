#include "host/audio_pacing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
constexpr int kRate = 48000;
constexpr int kPeriod = 240;  // 5 ms
constexpr int kCallbacksPerSecond = kRate / kPeriod;
constexpr int kMs = kRate / 1000;

// A device whose clock runs off the host's: each callback the samples come `drift` frames later
// (or earlier) against their machine time. The corrections keep the skew within a few
// milliseconds, and what they take or hold is the drift itself.
struct DriftCase {
    double drift;  // frames per callback
    const char* what;
    const char* name;
};

class AudioPacingDrift : public ::testing::TestWithParam<DriftCase> {};

TEST_P(AudioPacingDrift, IsCorrectedAndKeptClose) {
    host::AudioPacing pacing = host::make_audio_pacing(kRate, kPeriod);
    double skew = 0;
    double corrected = 0;
    double most = 0;
    for (int i = 0; i < 10 * kCallbacksPerSecond; ++i) {
        skew += GetParam().drift;
        const int correction = host::audio_correction(pacing, static_cast<int>(skew));
        skew -= correction;  // dropped frames bring the samples earlier, held silence later
        corrected += correction;
        most = std::max(most, std::abs(skew));
    }
    EXPECT_NEAR(corrected, GetParam().drift * 10 * kCallbacksPerSecond, 10 * kMs);
    EXPECT_LT(most, 10 * kMs) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AudioPacingDrift,
    ::testing::Values(DriftCase{0.03 * kPeriod, "a device 3% slower than real time (SDL's dummy)",
                                "Slower"},
                      DriftCase{-0.02 * kPeriod, "a device 2% faster", "Faster"}),
    [](const ::testing::TestParamInfo<DriftCase>& info) { return info.param.name; });

// Callbacks that come early and late about the samples' time are jitter, not skew: a few
// milliseconds either way, or now and then three the host ran 60 ms late. Nothing is dropped
// or held for them.
TEST(AudioPacing, JitterOfTheCallbacksIsLeftAlone) {
    host::AudioPacing pacing = host::make_audio_pacing(kRate, kPeriod);
    int corrected = 0;
    for (int i = 0; i < 10 * kCallbacksPerSecond; ++i) {
        int jitter = (i % 3 == 0 ? 6 : -3) * kMs;
        if (i % 97 < 3) {
            jitter = 60 * kMs;
        }
        corrected += std::abs(host::audio_correction(pacing, jitter));
    }
    EXPECT_EQ(corrected, 0);
}

// A device found out of step (the window's median beyond the tolerance) is put back at once, and
// a fresh start forgets what the window had seen.
TEST(AudioPacing, AStepOutOfTimeIsCorrectedAtTheWindowsEnd) {
    host::AudioPacing pacing = host::make_audio_pacing(kRate, kPeriod);
    int correction = 0;
    int callbacks = 0;
    while (correction == 0 && callbacks < kCallbacksPerSecond) {
        correction = host::audio_correction(pacing, 8 * kMs);
        ++callbacks;
    }
    EXPECT_EQ(correction, 8 * kMs);
    EXPECT_EQ(callbacks, pacing.window);
    for (int i = 0; i < pacing.window - 1; ++i) {
        host::audio_correction(pacing, 50 * kMs);
    }
    host::audio_restart(pacing);
    for (int i = 0; i < pacing.window; ++i) {
        EXPECT_EQ(host::audio_correction(pacing, 0), 0);
    }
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

// The music against the picture leads or trails it: a histogram that starts below zero.
TEST(AudioPacing, PercentilesBelowZero) {
    host::LatencyHistogram histogram{-125.0};
    for (int i = 0; i < 100; ++i) {
        host::latency_add(histogram, i < 50 ? -12.0 : 7.5);
    }
    EXPECT_DOUBLE_EQ(host::latency_percentile(histogram, 0.01), -12.0);
    EXPECT_DOUBLE_EQ(host::latency_percentile(histogram, 0.99), 7.5);
    host::latency_add(histogram, -1000.0);
    EXPECT_DOUBLE_EQ(host::latency_percentile(histogram, 0.0), -125.0);
}

}  // namespace
