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
        EXPECT_EQ(host::sound_frames_for(c.rate, host::kMachineFrameRate, c.first, c.frames),
                  c.samples);
    }
}

// A run cut anywhere into pieces has the sound of the whole: nothing is lost or counted twice
// at the joins, however the retraces and the samples fall.
TEST(VideoTiming, PiecesOfARunAddUpToTheWhole) {
    for (const uint32_t rate : {kShowRate, 22050u, 44100u, kVideoRate}) {
        for (int64_t first : {0, 1, 7, 12345}) {
            int64_t pieces = 0;
            for (int64_t at = 0; at < 1000; at += 37) {
                pieces += host::sound_frames_for(rate, host::kMachineFrameRate, first + at, 37);
            }
            EXPECT_EQ(pieces, host::sound_frames_for(rate, host::kMachineFrameRate, first, 1036))
                << rate << " " << first;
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

// A sample's time is the first nanosecond the card's clock counts it in, so a reader's place in
// the card's samples stands at the same sample of the video's clock when the rates are one.
TEST(VideoTiming, ASampleStandsAtTheFirstNanosecondThatCountsIt) {
    for (const uint32_t rate : {kShowRate, 22050u, 44100u, kVideoRate}) {
        for (const int64_t frame : {int64_t{1}, int64_t{7}, int64_t{882}, int64_t{8'123'456}}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, sample " << frame);
            const int64_t at = host::sound_frame_time_ns(rate, frame);
            EXPECT_EQ(pc::sound_frames_at(rate, at), frame);
            EXPECT_EQ(pc::sound_frames_at(rate, at - 1), frame - 1);
        }
    }
}

TEST(VideoTiming, SecondsOfFrames) {
    EXPECT_NEAR(host::seconds_of_outputs(host::kMachineFrameRate, 518), 7.3908877, 1e-6);
    EXPECT_EQ(host::seconds_of_outputs(host::kMachineFrameRate, 125875), 1796.0);
    EXPECT_EQ(host::seconds_of_outputs(60, 90), 1.5);
}

// At the VGA's own rate each machine frame is one output frame, at its retrace.
TEST(VideoTiming, AtTheMachinesRateEachFrameIsOneOutput) {
    for (int64_t first : {0, 1, 12345}) {
        for (int64_t frame = first; frame < first + 300; ++frame) {
            ASSERT_EQ(host::outputs_through(host::kMachineFrameRate, first, frame),
                      frame - first + 1);
            ASSERT_EQ(host::output_time_ns(host::kMachineFrameRate, first, frame - first),
                      pc::retrace_time_ns(frame));
        }
    }
}

// At 60 or 50 a second, output k shows the machine's newest frame at its time: the frame of
// the last retrace at or before it.
TEST(VideoTiming, AnOutputShowsTheFrameOnScreenAtItsTime) {
    struct Case {
        int fps;
        int64_t first;
    };
    for (const Case& c : {Case{60, 0}, Case{50, 0}, Case{60, 1}, Case{50, 7001}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " from frame " << c.first);
        // Frame by frame, the outputs each frame shows follow one another with none left out.
        int64_t shown = 0;
        for (int64_t frame = c.first; frame < c.first + 1000; ++frame) {
            const int64_t through = host::outputs_through(c.fps, c.first, frame);
            for (int64_t k = shown; k < through; ++k) {
                ASSERT_EQ(pc::frame_at(host::output_time_ns(c.fps, c.first, k)), frame) << k;
            }
            shown = through;
        }
        // One machine second (125875 / 1796 frames) holds fps outputs, give or take the last.
        EXPECT_NEAR(static_cast<double>(shown), 1000.0 * c.fps * 1796 / 125875, 1.0);
    }
    // 60 a second: output 5 at 83333334 ns shows frame 5 (71340616 ns), output 6 at 100000000 ns
    // frame 7 (99876862 ns): frame 6 (85608739 ns) is never on screen at an output's time.
    EXPECT_EQ(host::output_time_ns(60, 0, 5), 83333334);
    EXPECT_EQ(host::outputs_through(60, 0, 0), 1);
    EXPECT_EQ(host::outputs_through(60, 0, 5), 6);
    EXPECT_EQ(host::outputs_through(60, 0, 6), 6);
    EXPECT_EQ(host::outputs_through(60, 0, 7), 7);
    EXPECT_EQ(host::sound_frames_for(kVideoRate, 60, 0, 60), kVideoRate);
    EXPECT_EQ(host::sound_frames_for(kVideoRate, 50, 3, 50), kVideoRate);
}

}  // namespace
