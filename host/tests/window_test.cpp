// pcrun in a real window under Xvfb (with SDL's dummy audio driver): the picture at 4:3.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) {
            putenv(const_cast<char*>(e.c_str()));
        }
        std::freopen("/dev/null", "w", stdout);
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

// Xvfb on a display of this test process's own, its screen dumped into dir.
struct VirtualScreen {
    pid_t server = 0;
    std::string display;

    VirtualScreen(const std::string& dir, const std::string& size) {
        char name[16];
        std::snprintf(name, sizeof name, ":%d", 90 + getpid() % 500);
        display = name;
        const std::string number = display.substr(1);
        server = spawn(
            {"Xvfb", display, "-screen", "0", size + "x24", "-fbdir", dir, "-nolisten", "tcp"}, {});
        const std::string socket = "/tmp/.X11-unix/X" + number;
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~VirtualScreen() {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
};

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

}  // namespace
