// pcrun in a real window under Xvfb (with SDL's dummy audio driver): the picture at 4:3.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;
namespace fs = std::filesystem;

uint32_t be32(const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
           (static_cast<uint8_t>(s[at + 1]) << 16) | (static_cast<uint8_t>(s[at + 2]) << 8) |
           static_cast<uint8_t>(s[at + 3]);
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The bounding box of every non-black pixel of Xvfb's framebuffer dump (XWD, 32 bits a pixel).
bool lit_box(const std::string& xwd, Box& box) {
    if (xwd.size() < 100 || be32(xwd, 4) != 7 || be32(xwd, 44) != 32) {
        return false;
    }
    const uint32_t header = be32(xwd, 0);
    const uint32_t width = be32(xwd, 16);
    const uint32_t height = be32(xwd, 20);
    const uint32_t stride = be32(xwd, 48);
    const uint32_t colours = be32(xwd, 76);
    const size_t pixels = header + static_cast<size_t>(colours) * 12;
    if (xwd.size() < pixels + static_cast<size_t>(stride) * height) {
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = pixels + static_cast<size_t>(y) * stride + x * 4;
            if ((xwd[at] | xwd[at + 1] | xwd[at + 2]) != 0) {
                box.left = std::min<int>(box.left, x);
                box.right = std::max<int>(box.right, x);
                box.top = std::min<int>(box.top, y);
                box.bottom = std::max<int>(box.bottom, y);
            }
        }
    }
    return box.right >= 0;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& err_path = "") {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) {
            putenv(const_cast<char*>(e.c_str()));
        }
        std::freopen("/dev/null", "w", stdout);
        if (!err_path.empty()) {
            std::freopen(err_path.c_str(), "w", stderr);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Xvfb on a display of this test process's own; with a directory, its screen is dumped there.
struct VirtualScreen {
    pid_t server = 0;
    std::string display;

    VirtualScreen(const std::string& dir, const std::string& size) {
        char name[16];
        std::snprintf(name, sizeof name, ":%d", 90 + getpid() % 500);
        display = name;
        const std::string number = display.substr(1);
        std::vector<std::string> args = {"Xvfb",       display,     "-screen", "0",
                                         size + "x24", "-nolisten", "tcp"};
        if (!dir.empty()) {
            args.insert(args.end(), {"-fbdir", dir});
        }
        server = spawn(args, {});
        const std::string socket = "/tmp/.X11-unix/X" + number;
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~VirtualScreen() {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    // Host keys as xdotool names them, typed into the window titled Korvelta.
    int key(const std::string& keys) const {
        return std::system(("DISPLAY=" + display +
                            " timeout 10 xdotool search --sync --name Korvelta windowfocus key " +
                            keys + " >/dev/null 2>&1")
                               .c_str());
    }
};

std::string last_line(const std::string& path) {
    const std::string text = ts::read_file(path);
    const size_t end = text.empty() ? 0 : text.size() - 1;
    const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// A show directory holding part_jump over a picture with no black pixel at all.
std::string jump_show(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    std::string map(768 + 64000, '\0');
    for (int i = 1; i < 256; ++i) {
        map[i * 3] = 63;
        map[i * 3 + 1] = static_cast<char>(i % 64);
    }
    for (int p = 0; p < 64000; ++p) {
        map[768 + p] = static_cast<char>(1 + p % 200);
    }
    ts::write_archive(dir, {{"jump.map", map}});
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/part_jump", dir + "/korvel11.dat");
    return dir;
}

// Fade-in takes 64 frames; look until the picture stands, or the run ends. The framebuffer
// is read while the window may be drawing, so one read can catch half a picture: the picture
// is what every read of a second together shows lit.
Box watch_window(const std::string& dir, pid_t run, int& status) {
    Box box;
    pid_t ended = 0;
    for (int i = 0; i < 10 && ended == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Box seen;
        if (lit_box(ts::read_file(dir + "/Xvfb_screen0"), seen)) {
            box.left = std::min(box.left, seen.left);
            box.top = std::min(box.top, seen.top);
            box.right = std::max(box.right, seen.right);
            box.bottom = std::max(box.bottom, seen.bottom);
        }
        ended = waitpid(run, &status, WNOHANG);
    }
    if (ended == 0) {
        kill(run, SIGTERM);
        waitpid(run, &status, 0);
    }
    return box;
}

TEST(Window, ShowsThePictureAt4To3UnderXvfb) {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const std::string dir = jump_show("window-xvfb");
    const VirtualScreen screen(dir, "1280x1024");
    const pid_t run = spawn({std::string(KORVELTA_BIN_DIR) + "/pcrun", dir + "/korvel11.dat"},
                            {"DISPLAY=" + screen.display, "SDL_AUDIODRIVER=dummy"});
    int status = 0;
    const Box box = watch_window(dir, run, status);
    ASSERT_TRUE(box.right >= 0) << "no picture shown; pcrun status " << status;
    const double w = box.right - box.left + 1;
    const double h = box.bottom - box.top + 1;
    EXPECT_NEAR(w / h, 4.0 / 3.0, 0.02) << w << " x " << h;
    EXPECT_GE(w, 640);
}

// --scale 8 asks for 2560x1920: on a 800x600 screen the window opens at scale 2, and says so.
TEST(Window, FitsASmallScreen) {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const std::string dir = jump_show("window-small-screen");
    const VirtualScreen screen(dir, "800x600");
    const std::string err = dir + "/pcrun.err";
    const pid_t run = spawn(
        {"sh", "-c",
         std::string(KORVELTA_BIN_DIR) + "/pcrun --scale 8 " + dir + "/korvel11.dat 2> " + err},
        {"DISPLAY=" + screen.display, "SDL_AUDIODRIVER=dummy"});
    int status = 0;
    const Box box = watch_window(dir, run, status);
    ASSERT_TRUE(box.right >= 0) << "no picture shown; pcrun status " << status;
    EXPECT_LE(box.right, 799);
    EXPECT_LE(box.bottom, 599);
    EXPECT_EQ(box.right - box.left + 1, 640);
    EXPECT_NE(ts::read_file(err).find("a window at scale 8 (2560x1920) does not fit the screen's "
                                      "usable area (800x600): scale 2 (640x480)"),
              std::string::npos)
        << ts::read_file(err);
}

int wait_exit(pid_t run) {
    int status = -1;
    for (int i = 0; i < 50 && waitpid(run, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (status == -1) {
        kill(run, SIGKILL);
        waitpid(run, &status, 0);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Pause holds machine time (the frame log stops), a step is one frame, resume goes on, and
// Ctrl+F9 ends the run with exit code 0.
TEST(Window, PauseStepResumeAndQuit) {
    if (system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = ts::fresh_dir("window-transport");
    ts::copy_whole_show(dir);
    const VirtualScreen screen("", "1280x1024");
    const std::string log = dir + "/frames.log";
    const pid_t run =
        spawn({std::string(KORVELTA_BIN_DIR) + "/pcrun", "--frame-log", log, dir + "/korvelta.exe"},
              {"DISPLAY=" + screen.display, "SDL_AUDIODRIVER=dummy"});
    for (int i = 0; i < 50 && ts::read_file(log).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(screen.key("Pause"), 0);
    settle();
    const std::string paused = last_line(log);
    settle();
    EXPECT_EQ(last_line(log), paused);
    screen.key("alt+period");
    settle();
    const std::string stepped = last_line(log);
    const auto frame_of = [](const std::string& line) { return std::atoll(line.c_str()); };
    EXPECT_EQ(frame_of(stepped), frame_of(paused) + 1);
    screen.key("Pause");
    settle();
    EXPECT_GT(frame_of(last_line(log)), frame_of(stepped) + 10);
    screen.key("ctrl+F9");
    EXPECT_EQ(wait_exit(run), 0);
}

// A start part-way in the window replays to it; the next part is the program the loader
// starts next, at the frame a straight run starts it; the replays match the live run.
TEST(Window, StartAtAndNextPartReachTheChaptersFrames) {
    if (system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = ts::fresh_dir("window-seek");
    ts::copy_whole_show(dir);
    const ts::RunOutput listed = ts::run_headless(dir, "korvelta.exe", {}, {"--chapters"});
    std::istringstream lines(listed.out);
    std::vector<std::string> frames;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, at;
        fields >> name >> at;
        frames.push_back(at.substr(1));
    }
    ASSERT_GE(frames.size(), 3u);
    const VirtualScreen screen("", "1280x1024");
    const std::string err = dir + "/pcrun.err";
    const pid_t run = spawn({std::string(KORVELTA_BIN_DIR) + "/pcrun", "--stats", "--start-at",
                             "korvel17.dat", dir + "/korvelta.exe"},
                            {"DISPLAY=" + screen.display, "SDL_AUDIODRIVER=dummy"}, err);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(screen.key("alt+Next"), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    screen.key("ctrl+F9");
    EXPECT_EQ(wait_exit(run), 0);
    const std::string said = ts::read_file(err);
    EXPECT_NE(said.find("frame " + frames[frames.size() - 2] + " in"), std::string::npos) << said;
    EXPECT_NE(said.find("frame " + frames.back() + " in"), std::string::npos) << said;
    EXPECT_EQ(said.find("unlike the live run"), std::string::npos) << said;
}

// Captures from the window land in the capture directory: a screenshot (the machine's picture
// and the 4:3 one) and a WAV taken while the music plays, which carries the music.
TEST(Window, CapturesGoToTheCaptureDirectoryWithTheMusic) {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = ts::fresh_dir("window-captures");
    ts::copy_whole_show(dir);
    const std::string captures = dir + "/captures/korvelta";
    const VirtualScreen screen("", "1280x1024");
    // The music plays from the first effect on: the run starts there.
    const pid_t run = spawn({std::string(KORVELTA_BIN_DIR) + "/pcrun", "--capture-dir", captures,
                             "--start-at", "30", "--max-seconds", "60", dir + "/korvelta.exe"},
                            {"DISPLAY=" + screen.display, "SDL_AUDIODRIVER=dummy"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(screen.key("ctrl+F6"), 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(screen.key("ctrl+F6 ctrl+F5"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(run, SIGTERM);
    waitpid(run, nullptr, 0);
    std::vector<std::string> wavs, pngs;
    if (fs::exists(captures)) {
        for (const auto& e : fs::directory_iterator(captures)) {
            const std::string name = e.path().string();
            (name.size() > 4 && name.substr(name.size() - 4) == ".wav" ? wavs : pngs)
                .push_back(name);
        }
    }
    ASSERT_EQ(wavs.size(), 1u);
    ASSERT_EQ(pngs.size(), 2u);
    std::sort(pngs.begin(), pngs.end());
    ts::Picture machine, shown;
    ASSERT_TRUE(ts::read_png(pngs[1], machine));  // korvelta-...-1.png sorts after -1-4x3.png
    ASSERT_TRUE(ts::read_png(pngs[0], shown));
    EXPECT_TRUE(machine.width == 320 || machine.width == 720) << machine.width;
    EXPECT_NEAR(static_cast<double>(shown.width) / shown.height, 4.0 / 3.0, 0.01);
    const std::string wav = ts::read_file(wavs[0]);
    ASSERT_GT(wav.size(), 44u + 20000u);
    size_t loud = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2) {
        const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(wav[i]) |
                                               (static_cast<uint8_t>(wav[i + 1]) << 8));
        loud += (v > 1000 || v < -1000) ? 1 : 0;
    }
    EXPECT_GT(loud, (wav.size() - 44) / 2 / 20) << "the WAV is silent";
}

}  // namespace
