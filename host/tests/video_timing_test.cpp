// The video's timing in numbers: frames at the retraces, samples on the card's own clock.
#include "host/video_timing.h"

#include <gtest/gtest.h>

#include "pc/retrace_times.h"
#include "pc/sound_output.h"

namespace {

constexpr uint32_t kVideoRate = 48000;
constexpr uint32_t kShowRate = 20000;

TEST(VideoTiming, TheSoundOfAPictureInSampleFrames) {
    struct Case {
        uint32_t rate;
        int64_t first, frames, samples;
    };
    for (const Case& c :
         {Case{kVideoRate, 0, 0, 0}, Case{kVideoRate, 0, 1, 684}, Case{kVideoRate, 0, 70, 47940},
          Case{kVideoRate, 0, 518, 354762}, Case{kShowRate, 0, 1, 285}, Case{kShowRate, 1, 1, 285},
          Case{44100, 12345, 1, 629}, Case{kVideoRate, 30, 70, 47940}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz from frame " << c.first);
        EXPECT_EQ(host::sound_frames_for(c.rate, c.first, c.frames), c.samples);
    }
}

// A run cut anywhere into pieces has the sound of the whole: nothing is lost or counted twice
// at the joins, however the retraces and the samples fall.
TEST(VideoTiming, PiecesOfARunAddUpToTheWhole) {
    for (const uint32_t rate : {kShowRate, 22050u, 44100u, kVideoRate}) {
        for (int64_t first : {0, 1, 7, 12345}) {
            int64_t pieces = 0;
            for (int64_t at = 0; at < 1000; at += 37) {
                pieces += host::sound_frames_for(rate, first + at, 37);
            }
            EXPECT_EQ(pieces, host::sound_frames_for(rate, first, 1036)) << rate << " " << first;
        }
    }
}

// The silence before the first sample a reader gets, and what it took before the video began,
// are counted between the clock's ticks, not as a length of time turned into samples (which
// loses a sample where a tick falls between).
TEST(VideoTiming, LeadAndSkipAreCountedOnTheClock) {
    const int64_t start = pc::retrace_time_ns(1);  // 14268124 ns: sample 684 at 48 kHz
    ASSERT_EQ(start, 14268124);
    EXPECT_EQ(host::lead_silence_frames(kVideoRate, 1, 20000000), 960 - 684);
    EXPECT_EQ(host::lead_silence_frames(kVideoRate, 1, 0), 0);
    EXPECT_EQ(host::sound_frames_before(kVideoRate, 1, 0), 684);
    EXPECT_EQ(host::sound_frames_before(kVideoRate, 1, 20000000), 0);
    // Lead and the picture's sound meet at the same sample: the reader's first one.
    const int64_t from = 20000000;
    EXPECT_EQ(host::lead_silence_frames(kVideoRate, 1, from),
              pc::sound_frames_at(kVideoRate, from) - pc::sound_frames_at(kVideoRate, start));
}

TEST(VideoTiming, SecondsOfFrames) {
    EXPECT_NEAR(host::seconds_of_frames(518), 7.3908877, 1e-6);
    EXPECT_EQ(host::seconds_of_frames(125875), 1796.0);
}

}  // namespace
