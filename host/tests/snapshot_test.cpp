// Snapshots at program starts, with this test as the run's owner: a run resumed from a twin
// gives, from its program start on, exactly the frames and the sound of a straight run.
#include "pc/snapshot.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/core/machine_bringup.h"
#include "host/core/program_run.h"
#include "host/core/seeking.h"
#include "host/core/snapshot_shelf.h"
#include "host/recorder.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/replay.h"
#include "pc/sound_output.h"
#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;

// The programs' start numbers in the show (the loader is start 0) and their first frames, as
// pcrun --chapters lists them.
constexpr int32_t kTitleStart = 3;                            // korvelt3.dat
constexpr int32_t kCubesStart = 5;                            // korvelt5.dat
constexpr int64_t kSpanTailNs = 250 * pc::kNsPerMillisecond;  // as pcrun runs past a span
constexpr size_t kWavHeader = 44;

int no_signal() {
    return 0;
}

int64_t first_frame_of(const std::string& dir, const std::string& program) {
    const ts::RunOutput listed = ts::run_headless(dir, "korvelta.exe", {}, {"--chapters"});
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, at;
        fields >> name >> at;
        if (name == program) {
            return std::atoll(at.c_str() + 1);
        }
    }
    return -1;
}

class SnapshotRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = ts::fresh_dir("snapshot");
        ts::copy_whole_show(dir_);
        spec_.machine.virtual_time = 1;
        spec_.machine.window = 0;
        spec_.machine.console_echo = 0;
        spec_.program = {dir_ + "/korvelta.exe", {}, dir_};
        ASSERT_EQ(host::create_run_machine(spec_.machine, spec_.keys).exit_code, 0);
        pc::keep_snapshots();
    }
    void TearDown() override {
        program_.stop();
        shelf_.drop_all();
        pc::release_machine();
    }

    std::string dir_;
    host::RunSpec spec_;
    host::ProgramRun program_;
    host::KeyJournal journal_;
    host::SnapshotShelf shelf_;
};

// The straight run of korvelt3.dat up to korvelt5.dat against the same span resumed from the
// loader's twin at korvelt3.dat's EXEC, after a replay that went past it: the loader the
// twin becomes starts the next part too.
TEST_F(SnapshotRun, AResumedSpanIsTheStraightRunsFrameForFrameAndSampleForSample) {
    const int64_t title = first_frame_of(dir_, "korvelt3.dat");
    const int64_t cubes = first_frame_of(dir_, "korvelt5.dat");
    ASSERT_GT(cubes, title);
    ASSERT_GT(title, 0);
    const ts::RunOutput straight =
        ts::run_headless(dir_, "korvelta.exe", {},
                         {"--start-at", "korvelt3.dat", "--until", "korvelt5.dat", "--frame-log",
                          dir_ + "/straight.log", "--wav", dir_ + "/straight.wav"});
    ASSERT_EQ(straight.exit_code, 0) << straight.err;

    const host::ReplayOutcome past =
        host::replay_to(spec_, program_, journal_, {-1, kCubesStart, 0}, true, no_signal, &shelf_);
    ASSERT_EQ(past.how, host::Replayed::reached) << past.error;
    ASSERT_GE(shelf_.size(), static_cast<size_t>(kCubesStart));

    const host::SeekTarget back{-1, kTitleStart, 0};
    const int slot = shelf_.nearest(back, journal_);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(pc::m().snapshots.slots[slot].start_index, kTitleStart);
    program_.stop();
    const pc::ReplayStop span{pc::retrace_time_ns(cubes) + kSpanTailNs, -1, true, false};
    ASSERT_TRUE(host::resume_from_snapshot(spec_, program_, journal_, slot, span));
    host::RecorderSettings settings;
    settings.frame_log = dir_ + "/resumed.log";
    settings.wav_path = dir_ + "/resumed.wav";
    settings.first_frame = title;
    settings.end_frame = cubes;
    host::Recorder recorder;
    ASSERT_EQ(host::recorder_start(recorder, settings), "");
    pc::let_resumed_go(slot);
    const host::RunResult result = host::wait_in_virtual_time(program_, no_signal, nullptr);
    EXPECT_TRUE(result.span_ended);
    pc::sound_output_stop();
    ASSERT_EQ(host::recorder_finish(recorder), "");

    const std::string straight_frames = ts::read_file(dir_ + "/straight.log");
    ASSERT_FALSE(straight_frames.empty());
    EXPECT_EQ(ts::read_file(dir_ + "/resumed.log"), straight_frames);
    const std::string straight_wav = ts::read_file(dir_ + "/straight.wav");
    const std::string resumed_wav = ts::read_file(dir_ + "/resumed.wav");
    ASSERT_GT(straight_wav.size(), kWavHeader);
    EXPECT_TRUE(resumed_wav == straight_wav)
        << resumed_wav.size() << " bytes against " << straight_wav.size();
}

// A twin is held once for its start on its road: a replay that passes the start again takes
// no second one, and one resumed twin stays for the next seek.
TEST_F(SnapshotRun, ATwinStaysHeldAfterItResumesAndIsNotTakenTwice) {
    ASSERT_EQ(
        host::replay_to(spec_, program_, journal_, {-1, kTitleStart, 0}, true, no_signal, &shelf_)
            .how,
        host::Replayed::reached);
    const size_t held = shelf_.size();
    ASSERT_GE(held, static_cast<size_t>(kTitleStart - 1));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(host::replay_to(spec_, program_, journal_, {-1, kTitleStart + 1, 0}, true,
                                  no_signal, &shelf_)
                      .how,
                  host::Replayed::reached);
        ASSERT_EQ(host::replay_to(spec_, program_, journal_, {-1, kTitleStart - 1, 0}, true,
                                  no_signal, &shelf_)
                      .how,
                  host::Replayed::reached);
    }
    EXPECT_EQ(shelf_.size(), held + 1);
}

}  // namespace
