// The host failing under the show: no display, no audio device, a full disk for the record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tests/support/program_run.h"
#include "tests/support/virtual_screen.h"

namespace {
namespace fs = std::filesystem;
namespace ts = testing_support;

constexpr const char* kJump = "korvel11.dat";  // the shortest part with a picture
constexpr size_t kJumpFrames = 168;
// How long one look for the closing title lasts before the run's end is checked again.
constexpr ts::milliseconds kTitleLook{200};
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

bool contains_line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(NoDisplay, AWindowedRunSaysSoAndStartsNothing) {
    const std::string dir = faults::show_copy("no-display");
    faults::Run run;
    run.dir = dir;
    run.program = "korvelta.exe";
    run.headless = false;
    run.unset_env = kNoDisplay;
    const faults::Outcome out = faults::run(run);
    EXPECT_EQ(out.exit_code, 2);
    EXPECT_TRUE(contains_line(
        out.err, "pcrun: no display found; run with --headless to render without a window"))
        << out.err;
    EXPECT_TRUE(out.out.empty());
    EXPECT_FALSE(ts::file_exists(dir + "/korvelta.cfg"));
}

// A program of the show started directly runs under pcrun, which finds no display either.
TEST(NoDisplay, AProgramStartedDirectlySaysSoToo) {
    const std::string dir = faults::show_copy("no-display-direct");
    const std::string err = faults::logs_of(dir) + "direct.err";
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& name : kNoDisplay) {
            unsetenv(name.c_str());
        }
        unsetenv("KORVELTA_MACHINE_FD");
        setenv("KORVELTA_PCRUN", (std::string(KORVELTA_BIN_DIR) + "/pcrun").c_str(), 1);
        if (std::freopen(err.c_str(), "w", stderr) == nullptr ||
            std::freopen("/dev/null", "w", stdout) == nullptr) {
            _exit(126);
        }
        const std::string program = dir + "/" + kJump;
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_TRUE(
        contains_line(ts::read_file(err),
                      "pcrun: no display found; run with --headless to render without a window"));
    EXPECT_TRUE(faults::no_process_left(dir));
}

TEST(NoAudioDevice, TheShowPlaysInItsWindowWithoutSound) {
    // An X server of the test's own, without a sound device behind it.
    const ts::VirtualScreen display("1024x768");
    if (display.display().empty()) {
        GTEST_SKIP() << "no Xvfb";
    }
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no xdotool";
    }
    const std::string dir = faults::show_copy("no-audio");
    faults::Run run;
    run.dir = dir;
    run.program = kJump;
    run.headless = false;
    run.unset_env = kNoDisplay;
    run.env = {{"DISPLAY", display.display()},
               {"XAUTHORITY", display.authority()},
               {"SDL_AUDIODRIVER", "korvelta-no-such-driver"}};
    run.options = {"--frame-log", faults::logs_of(dir) + "window.frames"};
    // The part's last screen stays until a key: one comes once the title says so.
    std::atomic<bool> ended{false};
    std::thread presser([&display, &ended] {
        while (!ended.load()) {
            const std::string window = display.window("has ended", kTitleLook);
            if (!window.empty()) {
                display.key(window, "space");
            }
        }
    });
    const faults::Outcome out = faults::run(run);
    ended.store(true);
    presser.join();
    EXPECT_EQ(out.exit_code, 0) << out.err;
    EXPECT_NE(out.err.find("pcrun: no audio device ("), std::string::npos) << out.err;
    EXPECT_NE(out.err.find("): the show plays without sound"), std::string::npos) << out.err;
    // Real time: the window takes the newest frame, so some may be skipped; the part still
    // runs its full length.
    const auto frames = ts::read_frame_log(faults::logs_of(dir) + "window.frames");
    ASSERT_FALSE(frames.empty());
    EXPECT_GE(frames.back().frame, static_cast<int64_t>(kJumpFrames) - 2);
    EXPECT_TRUE(faults::no_process_left(dir));
}

// Ctrl+C in the terminal of a windowed run: the window closes, the run ends with 130.
TEST(CtrlC, InTheTerminalOfAWindowedRun) {
    // An X server of the test's own, without a sound device behind it.
    const ts::VirtualScreen display("1024x768");
    if (display.display().empty()) {
        GTEST_SKIP() << "no Xvfb";
    }
    const std::string dir = faults::show_copy("ctrl-c-window");
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/faults_fault_part", dir + "/hang.exe");
    ts::write_file(dir + "/fault.txt", "hang\n");
    faults::Run run;
    run.dir = dir;
    run.program = "hang.exe";
    run.headless = false;
    run.unset_env = kNoDisplay;
    run.env = {{"DISPLAY", display.display()},
               {"XAUTHORITY", display.authority()},
               {"SDL_AUDIODRIVER", "dummy"}};
    const faults::TerminalOutcome out = faults::ctrl_c_in_terminal(run, dir + "/fault.pid", 30);
    EXPECT_TRUE(out.ready) << out.screen;
    EXPECT_TRUE(out.ended) << "Ctrl+C did not end the run";
    EXPECT_EQ(out.exit_code, 128 + SIGINT) << out.screen;
    EXPECT_TRUE(faults::no_process_left(dir));
}

// A signal while the straight run behind --start-at is still going (its part never ends): pcrun
// ends it, with the signal's exit code, and the directory it wrote in goes with it.
TEST(SignalDuringTheSurvey, EndsItAndLeavesNothingBehind) {
    const std::string dir = faults::show_copy("survey-signal");
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/faults_fault_part", dir + "/hang.exe");
    ts::write_file(dir + "/fault.txt", "hang\n");
    const std::string scratch = faults::logs_of(dir) + "tmp";
    fs::create_directories(scratch);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        faults::Run run;
        run.dir = dir;
        run.program = "hang.exe";
        run.options = {"--start-at", "5"};
        run.env = {{"TMPDIR", scratch}};
        const pid_t pcrun = faults::start(run);
        ASSERT_TRUE(ts::wait_until([&] { return !fs::is_empty(scratch); }))
            << "the survey never made its directory";
        kill(pcrun, signal);
        const faults::Outcome out = faults::finish(pcrun, run);
        EXPECT_FALSE(out.guard_fired);
        EXPECT_EQ(out.exit_code, 128 + signal) << out.err;
        EXPECT_TRUE(fs::is_empty(scratch));
        EXPECT_TRUE(faults::no_process_left(dir));
    }
}

// The recording stops at the full disk with a message and exit code 3; the show itself runs
// to its end (its frame log elsewhere is complete) and nothing is left running.
TEST(FullDisk, RecordingStopsWithAMessageTheShowRunsOn) {
    const std::string dir = faults::show_copy("full-disk");
    const faults::SmallDisk small(faults::logs_of(dir) + "disk", "256k");
    const std::string& disk = small.path;
    if (disk.empty()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    struct Case {
        const char* label;
        std::string record;
        std::string frame_log;
        std::string message;
    };
    const std::string elsewhere = faults::logs_of(dir) + "frames.log";
    for (const Case& c :
         std::vector<Case>{Case{"record", disk + "/record", elsewhere,
                                "pcrun: cannot write " + disk + "/record/frame-"},
                           Case{"frame log", faults::logs_of(dir) + "record", disk + "/frames.log",
                                "pcrun: cannot write the frame log"}}) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : fs::directory_iterator(disk)) {
            fs::remove_all(entry.path());
        }
        if (c.frame_log == disk + "/frames.log") {
            small.fill();  // the frame log fails at its first block
        }
        faults::Run run;
        run.dir = dir;
        run.program = kJump;
        run.options = {"--record", c.record, "--frame-log", c.frame_log};
        const faults::Outcome out = faults::run(run);
        EXPECT_EQ(out.exit_code, 3);
        EXPECT_NE(out.err.find(c.message), std::string::npos) << out.err;
        EXPECT_TRUE(faults::no_process_left(dir));
        if (c.frame_log == elsewhere) {
            EXPECT_EQ(ts::read_frame_log(elsewhere).size(), kJumpFrames)
                << "the show ran to its end";
        }
    }
}

}  // namespace
