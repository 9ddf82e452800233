// The card's output in machine time: how far ahead the mixer fills the card's buffer, and the
// stamp that tells every reader of the sound ring which machine time a sample stands for.
#include "soundkit/card_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/sound_output.h"
#include "soundkit/tests/kit_process.h"

namespace {

using soundkit_testing::Card;
using soundkit_testing::InFreshProcess;

constexpr pc::SoundFormat kFormat{20000, 2, 16};
constexpr int64_t kFrameBytes = 4;
constexpr uint32_t kBufferBytes = 4096;  // the loader's mixing buffer: 1024 frames, 51.2 ms
constexpr uint32_t kBufferFrames = kBufferBytes / kFrameBytes;
constexpr int64_t kTickNs = 10 * pc::kNsPerMillisecond;
constexpr uint32_t kTickFrames = 200;

pc::SoundCardConfig Sb16() {
    return Card(pc::SoundCard::sb16, 0x220, 5, 1);
}

// Real time with the clock stopped, so the test knows what "now" is.
void InStoppedRealTime() {
    pc::turn_to_real_time();
    pc::set_clock_rate(0);
}

void Fill(uint32_t frames) {
    soundkit::OutputPlay(frames, soundkit::FillSilence);
}

struct FillCase {
    bool real_time;
    uint32_t first;  // frames the first tick fills, at the start
    uint32_t next;   // then the tick 10 ms later
    uint32_t burst;  // then three ticks served at once, 40 ms after the start
};

class OutputFill : public ::testing::TestWithParam<FillCase> {};

// Headless a tick fills just what the card has played by it; in real time the card's whole
// buffer ahead of it, and late ticks served together fill their own shares and no more.
TEST_P(OutputFill, TicksFillTheCardsBuffer) {
    const FillCase c = GetParam();
    InFreshProcess(Sb16(), "", [c] {
        if (c.real_time) {
            InStoppedRealTime();
        }
        static std::vector<uint8_t> buffer(kBufferBytes);
        soundkit::OutputStart(kFormat, buffer.data(), kBufferBytes);
        const int64_t start = pc::m().sound.start_ns;
        const uint32_t first = soundkit::OutputFramesToFill(start);
        Fill(first);
        EXPECT_EQ(first, c.first);
        const uint32_t next = soundkit::OutputFramesToFill(start + kTickNs);
        Fill(next);
        EXPECT_EQ(next, c.next);
        uint32_t burst = 0;
        for (int tick = 2; tick <= 4; ++tick) {
            const uint32_t share = soundkit::OutputFramesToFill(start + tick * kTickNs);
            Fill(share);
            burst += share;
        }
        EXPECT_EQ(burst, c.burst);
        EXPECT_EQ(soundkit::OutputFramesToFill(start + 4 * kTickNs), 0u);
    });
}

INSTANTIATE_TEST_SUITE_P(Clocks, OutputFill,
                         ::testing::Values(FillCase{false, 0, kTickFrames, 3 * kTickFrames},
                                           FillCase{true, kBufferFrames, kTickFrames,
                                                    3 * kTickFrames}),
                         [](const ::testing::TestParamInfo<FillCase>& info) {
                             return info.param.real_time ? "RealTime" : "Headless";
                         });

// A reader that joins in real time starts at the sample of the current machine time, not at
// the end of what the mixer has filled ahead; headless there is nothing ahead to skip.
TEST(SoundStamp, AReaderJoinsAtTheSampleOfNow) {
    for (const bool real_time : {false, true}) {
        InFreshProcess(Sb16(), "", [real_time] {
            if (real_time) {
                InStoppedRealTime();
            }
            static std::vector<uint8_t> buffer(kBufferBytes);
            soundkit::OutputStart(kFormat, buffer.data(), kBufferBytes);
            Fill(soundkit::OutputFramesToFill(pc::m().sound.start_ns));
            pc::sound_output_attach(pc::SoundReader::wav);
            const size_t ahead = real_time ? kBufferBytes : 0;
            EXPECT_EQ(pc::sound_output_available(pc::SoundReader::wav), ahead);
            const int64_t first = static_cast<int64_t>(
                pc::m().sound.consumed[static_cast<int>(pc::SoundReader::wav)]);
            EXPECT_EQ(pc::sound_output_time_of(first),
                      pc::sound_output_time_of(pc::sound_output_byte_at(pc::now_ns())));
            EXPECT_LE(pc::sound_output_time_of(first), pc::now_ns());
        });
    }
}

// In real time a ring that its reader does not drain drops what does not fit; the samples after
// the gap still stand for their own machine time.
TEST(SoundStamp, SamplesAfterADropKeepTheirTime) {
    InFreshProcess(Sb16(), "", [] {
        InStoppedRealTime();
        const int64_t start_frame = pc::sound_output_start(kFormat);
        pc::sound_output_attach(pc::SoundReader::wav);
        std::vector<uint8_t> bytes(pc::kSoundRingBytes + 400);
        pc::sound_output_write(bytes.data(), bytes.size());
        EXPECT_EQ(pc::m().sound.written.load(), pc::kSoundRingBytes)
            << "the last 100 frames dropped";
        while (pc::sound_output_take(pc::SoundReader::wav, bytes.data(), bytes.size()) > 0) {
        }
        pc::sound_output_write(bytes.data(), kFrameBytes);
        const int64_t frame = start_frame + (pc::kSoundRingBytes + 400) / kFrameBytes;
        EXPECT_EQ(pc::sound_output_time_of(pc::kSoundRingBytes),
                  frame * pc::kNsPerSecond / kFormat.rate);
        EXPECT_EQ(pc::sound_output_byte_at(frame * pc::kNsPerSecond / kFormat.rate),
                  static_cast<int64_t>(pc::kSoundRingBytes));
    });
}

}  // namespace
