#include "host/audio_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr int kDeviceRate = 48000;
constexpr pc::SoundFormat kCard16{20000, 2, 16};

std::vector<uint8_t> Stereo16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (const int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

// The device's frame k stands for the card's time k x step, with no delay of the filter's own:
// a tone comes out where an ideal converter puts it.
TEST(AudioResampler, ATonePassesInTimeAndClean) {
    host::AudioResampler r;
    r.reset(kCard16, kDeviceRate);
    constexpr double kToneHz = 1000.0;
    constexpr double kAmplitude = 16000.0;
    std::vector<int16_t> samples;
    for (int i = 0; i < 4000; ++i) {
        const auto v = static_cast<int16_t>(
            std::lround(kAmplitude * std::sin(2 * std::numbers::pi * kToneHz * i / kCard16.rate)));
        samples.push_back(v);
        samples.push_back(static_cast<int16_t>(-v));
    }
    const std::vector<uint8_t> bytes = Stereo16(samples);
    r.put(bytes.data(), bytes.size());
    std::vector<int16_t> out(2 * 9000);
    const int made = r.get(out.data(), 9000);
    ASSERT_GT(made, 9000 * 9 / 10);
    double worst = 0;
    for (int k = 100; k < made; ++k) {  // past the silent history of the start
        const double ideal =
            kAmplitude * std::sin(2 * std::numbers::pi * kToneHz * k / kDeviceRate);
        worst = std::max(worst, std::abs(out[2 * k] - ideal));
        worst = std::max(worst, std::abs(out[2 * k + 1] + ideal));
    }
    EXPECT_LT(worst, kAmplitude * 0.01);
}

// What the stream still holds is counted exactly, the filter's few frames of lookahead
// included, so the device knows which card sample comes out next.
TEST(AudioResampler, PendingIsWhatTheNextFrameHasNotPassed) {
    host::AudioResampler r;
    r.reset(kCard16, kDeviceRate);
    const std::vector<uint8_t> bytes(4 * 1000, 0);
    r.put(bytes.data(), bytes.size());
    EXPECT_DOUBLE_EQ(r.pending(), 1000.0);
    std::vector<int16_t> out(2 * 3000);
    const int made = r.get(out.data(), 3000);
    const double step = static_cast<double>(kCard16.rate) / kDeviceRate;
    EXPECT_NEAR(r.pending(), 1000.0 - made * step, 1e-9);
    EXPECT_LE(r.pending(), host::AudioResampler::kHalfTaps + step) << "held back: the lookahead";
    r.put_silence(50);
    EXPECT_NEAR(r.pending(), 1050.0 - made * step, 1e-9);
    r.clear();
    EXPECT_DOUBLE_EQ(r.pending(), 0.0);
    EXPECT_EQ(r.get(out.data(), 10), 0);
}

// 8-bit samples are unsigned about 80h; mono plays on both channels.
TEST(AudioResampler, EightBitMonoIsCentredAndOnBothChannels) {
    host::AudioResampler r;
    r.reset(pc::SoundFormat{22050, 1, 8}, kDeviceRate);
    std::vector<uint8_t> bytes(500, 0x80 + 64);  // half scale, held
    r.put(bytes.data(), bytes.size());
    std::vector<int16_t> out(2 * 500);
    const int made = r.get(out.data(), 500);
    ASSERT_GT(made, 100);
    for (int k = 50; k < made; ++k) {
        EXPECT_NEAR(out[2 * k], 16384, 40) << k;
        EXPECT_EQ(out[2 * k], out[2 * k + 1]);
    }
    r.clear();
    const std::vector<uint8_t> silence(500, 0x80);
    r.put(silence.data(), silence.size());
    const int quiet = r.get(out.data(), 500);
    for (int k = 0; k < quiet; ++k) {
        EXPECT_EQ(out[2 * k], 0);
    }
}

}  // namespace
