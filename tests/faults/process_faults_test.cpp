// Processes going wrong in the middle of the show: a part that crashes, one that hangs, the
// machine owner killed, Ctrl+C in a terminal. The loader goes on or ends as designed, the
// music plays on or ends with the run, the recording is whole, and no process is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tests/support/program_run.h"

namespace {
namespace fs = std::filesystem;
namespace ts = testing_support;
using faults::execs;

constexpr double kFadeSeconds = 65 * 0.030;

// The show from slot 15 with the faulty part in the credits' place, or from slot 16 with it in
// the last part's place.
std::string show_with_fault(const std::string& name, const std::string& action,
                            const std::string& slot_file) {
    const std::string dir = faults::show_copy(name);
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/faults_fault_part", dir + "/" + slot_file,
                  fs::copy_options::overwrite_existing);
    ts::write_file(dir + "/fault.txt", action + "\n");
    ts::write_file(dir + "/korvelta.cfg", faults::default_card_record());
    return dir;
}

faults::Run loader_run(const std::string& dir, const std::string& slot,
                       std::vector<std::string> options = {}) {
    faults::Run run;
    run.dir = dir;
    run.program = "korvelta.exe";
    run.args = {slot};
    run.options = std::move(options);
    return run;
}

struct Wav {
    bool whole = false;  // the header's sizes match the file
    uint32_t rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int32_t> samples;  // interleaved, signed
    double seconds() const {
        return channels == 0 ? 0 : static_cast<double>(samples.size()) / channels / rate;
    }
    // The loudest sample in [from, to) seconds.
    int32_t peak(double from, double to) const {
        const size_t a = static_cast<size_t>(std::max(0.0, from) * rate) * channels;
        const size_t b = std::min(samples.size(), static_cast<size_t>(to * rate) * channels);
        int32_t loudest = 0;
        for (size_t i = a; i < b; ++i) {
            loudest = std::max(loudest, std::abs(samples[i]));
        }
        return loudest;
    }
};

uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    }
    return v;
}

Wav read_wav(const std::string& path) {
    const std::string b = ts::read_file(path);
    Wav wav;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0) {
        return wav;
    }
    wav.whole = le(b, 4, 4) + 8 == b.size() && le(b, 40, 4) + 44 == b.size();
    wav.channels = static_cast<int>(le(b, 22, 2));
    wav.rate = le(b, 24, 4);
    wav.bits = static_cast<int>(le(b, 34, 2));
    for (size_t i = 44; i + wav.bits / 8 <= b.size(); i += wav.bits / 8) {
        wav.samples.push_back(wav.bits == 16 ? static_cast<int16_t>(le(b, i, 2))
                                             : static_cast<int>(le(b, i, 1)) - 128);
    }
    return wav;
}

// From the first sound to the start of the closing fade, no second is silent.
void expect_music_without_a_break(const Wav& wav) {
    double first = 0;
    while (first < wav.seconds() && wav.peak(first, first + 0.1) == 0) {
        first += 0.1;
    }
    ASSERT_LT(first, wav.seconds()) << "no music at all";
    for (double t = first + 0.1; t + 1 < wav.seconds() - kFadeSeconds - 0.5; t += 0.5) {
        EXPECT_GT(wav.peak(t, t + 1), 0) << "silent at " << t << " s";
    }
}

class CrashingPart : public ::testing::TestWithParam<const char*> {};

// A crashed part is a critical-error end to the loader: it goes on with the next part, the
// music never stops, the show closes as usual.
TEST_P(CrashingPart, TheLoaderGoesOnAndTheMusicPlaysOn) {
    const std::string action = GetParam();
    const std::string dir = show_with_fault("crash-" + action, action, "korvel17.dat");
    const std::string record = faults::logs_of(dir) + "record";
    const faults::Outcome out = faults::run(loader_run(dir, "15", {"--record", record}));
    EXPECT_EQ(out.exit_code, 0) << out.err;
    EXPECT_EQ(execs(dir),
              (std::vector<std::string>{"korvel19.dat - 0000", "korvel17.dat DemoRun 0200",
                                        "korvel18.dat DemoRun 0000"}));
    EXPECT_TRUE(faults::no_process_left(dir));
    const Wav wav = read_wav(record + "/audio.wav");
    EXPECT_TRUE(wav.whole);
    expect_music_without_a_break(wav);
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashingPart, ::testing::Values("segv", "abort", "kill", "cli"));

// A part that never ends is ended by the machine-time limit: the music plays up to it, the
// recording is closed whole at it, and every process ends.
TEST(HangingPart, TheTimeLimitEndsTheRunAndTheMusicWithIt) {
    const std::string dir = show_with_fault("hang", "hang", "korvel18.dat");
    const std::string record = faults::logs_of(dir) + "record";
    constexpr int kLimit = 40;  // the setup takes about 26 s of it
    const faults::Outcome out = faults::run(
        loader_run(dir, "16", {"--record", record, "--max-seconds", std::to_string(kLimit)}));
    EXPECT_EQ(out.exit_code, 124) << out.err;
    EXPECT_EQ(execs(dir),
              std::vector<std::string>{"korvel19.dat - 0000"});  // the hanging part never ended
    EXPECT_TRUE(faults::no_process_left(dir));
    const Wav wav = read_wav(record + "/audio.wav");
    EXPECT_TRUE(wav.whole);
    EXPECT_NEAR(wav.seconds(), kLimit, 0.05);
    EXPECT_GT(wav.peak(kLimit - 1, kLimit), 0) << "the music played up to the limit";
}

struct Kill {
    const char* label;
    const char* action;  // what the part does meanwhile
    int signal;
    bool loader_only;  // the signal goes to the loader, not to pcrun
    int exit_code;
};

void PrintTo(const Kill& k, std::ostream* os) {
    *os << k.label;
}

class KilledMidPart : public ::testing::TestWithParam<Kill> {};

// The machine owner (or the loader under it) killed while a part runs: the run ends at once
// and takes every program with it. A part that spins without calling the machine stops the
// headless clock, so only a signal ends it; that too leaves nothing behind.
TEST_P(KilledMidPart, NoProcessIsLeft) {
    const Kill k = GetParam();
    const std::string dir =
        show_with_fault(std::string("kill-") + k.label, k.action, "korvel18.dat");
    const std::string record = faults::logs_of(dir) + "record";
    const faults::Run run = loader_run(dir, "16", {"--record", record});
    const pid_t pcrun = faults::start(run);
    ASSERT_TRUE(faults::wait_for_file(dir + "/fault.pid", 60));
    const std::vector<int> programs = faults::processes_in(dir);
    EXPECT_EQ(programs.size(), 2u) << "the loader and the part";
    if (k.loader_only) {
        const std::string part = ts::read_file(dir + "/fault.pid");
        for (int pid : programs) {
            if (pid != std::atoi(part.c_str())) {
                kill(pid, k.signal);
            }
        }
    } else {
        kill(pcrun, k.signal);
    }
    const faults::Outcome out = faults::finish(pcrun, run);
    EXPECT_FALSE(out.guard_fired);
    EXPECT_EQ(out.exit_code, k.exit_code) << out.err;
    EXPECT_TRUE(faults::no_process_left(dir));
    if (k.signal != SIGKILL || k.loader_only) {
        EXPECT_TRUE(read_wav(record + "/audio.wav").whole) << "pcrun closed the recording";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KilledMidPart,
    ::testing::Values(Kill{"term", "hang", SIGTERM, false, 128 + SIGTERM},
                      Kill{"term_spinning", "spin", SIGTERM, false, 128 + SIGTERM},
                      Kill{"hup", "hang", SIGHUP, false, 128 + SIGHUP},
                      Kill{"kill", "hang", SIGKILL, false, 128 + SIGKILL},
                      Kill{"kill_spinning", "spin", SIGKILL, false, 128 + SIGKILL},
                      Kill{"kill_loader", "hang", SIGKILL, true, 128 + SIGKILL}),
    [](const auto& info) { return std::string(info.param.label); });

// Ctrl+C typed in the terminal pcrun runs in: the terminal interrupts the whole foreground
// process group; pcrun ends the run cleanly with 130.
TEST(CtrlC, InATerminalEndsTheRunAndLeavesNothing) {
    for (const char* action : {"hang", "spin"}) {
        SCOPED_TRACE(action);
        const std::string dir =
            show_with_fault(std::string("ctrl-c-") + action, action, "korvel18.dat");
        const faults::TerminalOutcome out =
            faults::ctrl_c_in_terminal(loader_run(dir, "16"), dir + "/fault.pid", 60);
        EXPECT_TRUE(out.ready) << out.screen;
        EXPECT_TRUE(out.ended) << "Ctrl+C did not end the run";
        EXPECT_EQ(out.exit_code, 128 + SIGINT) << out.screen;
        EXPECT_TRUE(faults::no_process_left(dir));
    }
}

// A program of another build started inside a run: its machine does not fit the block it is
// given. It ends at once with code 1 (the loader then stops the show), instead of reading
// past the block or waiting on what it misreads.
TEST(OtherBuild, AProgramThatCannotJoinTheMachineEndsWithCodeOne) {
    const std::string dir = faults::show_copy("other-build");
    const int block = memfd_create("korvelta-machine", 0);
    ASSERT_GE(block, 0);
    const uint32_t header[2] = {0x4B4F5256, 4};  // the magic and a version, but not the size
    ASSERT_EQ(write(block, header, sizeof header), static_cast<ssize_t>(sizeof header));
    ASSERT_EQ(ftruncate(block, 64 * 1024), 0);
    const std::string err = faults::logs_of(dir) + "other.err";
    const pid_t child = fork();
    if (child == 0) {
        setenv("KORVELTA_MACHINE_FD", std::to_string(block).c_str(), 1);
        if (std::freopen(err.c_str(), "w", stderr) == nullptr) {
            _exit(126);
        }
        const std::string program = dir + "/korvel11.dat";
        execl(program.c_str(), program.c_str(), "DemoRun", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(block);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(ts::read_file(err).find("not of the same build as the machine it was started in"),
              std::string::npos);
    EXPECT_TRUE(faults::no_process_left(dir));
}

}  // namespace
