// pcrun in a real window under Xvfb (with SDL's dummy audio driver): the picture at 4:3, and
// every host key, each waited on by what it does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

#include "tests/support/program_run.h"
#include "tests/support/virtual_screen.h"

namespace {
namespace ts = testing_support;
namespace fs = std::filesystem;

constexpr long long kFadeInFrames = 64;         // part_jump's fade from black
constexpr long long kFramesASecond = 70;        // of machine time, near enough
constexpr ts::milliseconds kEndPatience{5000};  // for pcrun to end its programs when told

// Reads four bytes, highest first: 00 00 05 00 is 1280. The casts to uint8_t come before the
// shifts because a signed char of 0x80 or more would spread its sign over the upper bits. The
// caller makes sure that at + 3 lies inside the string.
uint32_t be32(const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
           (static_cast<uint8_t>(s[at + 1]) << 16) | (static_cast<uint8_t>(s[at + 2]) << 8) |
           static_cast<uint8_t>(s[at + 3]);
}

struct Box {
    // Starts inside out, so the first lit pixel sets all four edges through min and max. A right
    // edge still at -1 means that nothing was lit.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The bounding box of every non-black pixel of Xvfb's framebuffer dump (XWD, 32 bits a pixel).
bool lit_box(const std::string& xwd, Box& box) {
    // 100 bytes is the fixed part of an XWD header; offset 4 holds the format version, 7, and
    // offset 44 the bits per pixel. A dump that is absent or too short gives false, and
    // watch_window simply looks again.
    if (xwd.size() < 100 || be32(xwd, 4) != 7 || be32(xwd, 44) != 32) {
        return false;
    }
    const uint32_t header = be32(xwd, 0);
    const uint32_t width = be32(xwd, 16);
    const uint32_t height = be32(xwd, 20);
    const uint32_t stride = be32(xwd, 48);
    const uint32_t colours = be32(xwd, 76);
    // The pixels come after the header and a colour table of 12 bytes an entry: a 160-byte header
    // with 256 colours puts them at 3232.
    const size_t pixels = header + static_cast<size_t>(colours) * 12;
    if (xwd.size() < pixels + static_cast<size_t>(stride) * height) {
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Rows are stepped by the stride from the header, which may be larger than width * 4.
            const size_t at = pixels + static_cast<size_t>(y) * stride + x * 4;
            // The fourth byte is left out: it carries no colour at a depth of 24, and counting it
            // could make a black pixel look lit.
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

// A moment as pcrun's options take it: "@FRAME".
std::string at_frame(long long frame) {
    std::string at = "@";
    at += std::to_string(frame);
    return at;
}

// pcrun in a window of its own X server, with its messages and frame log in the test's
// directory: the run the tests type keys into.
class WindowRun {
  public:
    // With `manage`, a window manager runs before the window opens (it takes full screen).
    WindowRun(const std::string& dir, const std::string& screen_size,
              const std::vector<std::string>& options, const std::string& program,
              const std::string& fb_dir = "", bool manage = false)
        : screen(screen_size, fb_dir), err(dir + "/pcrun.err"), log(dir + "/frames.log") {
        if (screen.display().empty() || (manage && !(managed = screen.manage_windows()))) {
            return;
        }
        std::vector<std::string> args = {std::string(KORVELTA_BIN_DIR) + "/pcrun", "--frame-log",
                                         log};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(dir + "/" + program);
        // X11 only: without the server SDL would quietly take a driver with no window at all.
        std::vector<std::string> env = screen.client_env();
        env.push_back("SDL_VIDEODRIVER=x11");
        env.push_back("SDL_AUDIODRIVER=dummy");
        // What pcrun keeps aside (the survey's directory) stays in the test's, even when the
        // run has to be killed.
        env.push_back("TMPDIR=" + dir);
        run_ = ts::spawn(args, env, err);
        window = screen.window("^Korvelta");
    }
    // A test that stopped half-way still ends the run, and pcrun its programs.
    ~WindowRun() {
        if (run_ > 0) {
            kill(run_, SIGTERM);
            ts::wait_exit(run_, kEndPatience);
        }
    }
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    bool key(const std::string& keys) const { return screen.key(window, keys); }
    // The run is the test's to wait for from here on.
    pid_t release() {
        const pid_t run = run_;
        run_ = -1;
        return run;
    }
    bool paused() const { return title_holds("paused"); }
    bool playing() const { return title_holds("^Korvelta$"); }
    // Ctrl+F9 and the status the run ends with.
    int quit() {
        if (!key("ctrl+F9")) {
            return -1;
        }
        const int status = ts::wait_exit(run_);
        run_ = -1;
        return status;
    }

    ts::VirtualScreen screen;
    std::string err, log, window;
    bool managed = false;

  private:
    bool title_holds(const std::string& pattern) const { return !screen.window(pattern).empty(); }
    pid_t run_ = -1;
};

// A seek as pcrun --stats says it: "pcrun: seek to M:SS.CC  frame N in X ms".
struct SeekLine {
    long long centis = 0;
    long long frame = 0;
};

std::vector<SeekLine> seek_lines(const std::string& err) {
    std::vector<SeekLine> seeks;
    std::istringstream text(ts::read_file(err));
    for (std::string line; std::getline(text, line);) {
        int minutes = 0, seconds = 0, centis = 0;
        long long frame = 0;
        if (std::sscanf(line.c_str(), "pcrun: seek to %d:%d.%d frame %lld", &minutes, &seconds,
                        &centis, &frame) == 4) {
            seeks.push_back({(minutes * 60LL + seconds) * 100 + centis, frame});
        }
    }
    return seeks;
}

// The first `count` seeks, once pcrun has said them; fewer if they did not come.
std::vector<SeekLine> wait_for_seeks(const std::string& err, size_t count) {
    std::vector<SeekLine> seeks;
    ts::wait_until([&] {
        seeks = seek_lines(err);
        return seeks.size() >= count;
    });
    return seeks;
}

// The frames at which the show's programs start, as pcrun --chapters lists them.
std::vector<long long> chapter_frames(const std::string& dir) {
    const ts::RunOutput listed = ts::run_headless(dir, "korvelta.exe", {}, {"--chapters"});
    std::istringstream lines(listed.out);
    std::vector<long long> frames;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, at;
        fields >> name >> at;
        frames.push_back(std::atoll(at.c_str() + 1));
    }
    return frames;
}

// A show directory holding part_jump over a picture with no black pixel at all.
std::string jump_show(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    // A palette of 256 times three bytes, then 320 x 200 pixels of one byte each.
    std::string map(768 + 64000, '\0');
    // Colour 0 stays black, while the others have red at 63, the top of the VGA's six-bit range.
    for (int i = 1; i < 256; ++i) {
        map[i * 3] = 63;
        map[i * 3 + 1] = static_cast<char>(i % 64);
    }
    for (int p = 0; p < 64000; ++p) {
        // Indices run from 1 to 200 and start over, so black colour 0 is not used and lit_box can
        // find the picture's true edges.
        map[768 + p] = static_cast<char>(1 + p % 200);
    }
    ts::write_archive(dir, {{"jump.map", map}});
    // The built part_jump stands in under the name of the show's own part.
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/part_jump", dir + "/korvel11.dat");
    return dir;
}

// The picture once it stands: the fade-in is over (its frames are in the log) and the run is
// paused. The framebuffer may be read while the window draws, so a box counts once two reads
// in a row agree.
Box standing_picture(WindowRun& run, const std::string& dir) {
    Box box;
    if (ts::wait_for_frame(run.log, kFadeInFrames) < kFadeInFrames || !run.key("Pause") ||
        !run.paused()) {
        return box;
    }
    Box previous;
    ts::wait_until([&] {
        Box seen;
        lit_box(ts::read_file(dir + "/Xvfb_screen0"), seen);
        const bool same = seen.right >= 0 && seen.left == previous.left &&
                          seen.right == previous.right && seen.top == previous.top &&
                          seen.bottom == previous.bottom;
        previous = seen;
        box = seen;
        return same;
    });
    return box;
}

TEST(Window, ShowsThePictureAt4To3UnderXvfb) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = jump_show("window-xvfb");
    WindowRun run(dir, "1280x1024", {}, "korvel11.dat", dir);
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    const Box box = standing_picture(run, dir);
    ASSERT_TRUE(box.right >= 0) << "no picture shown: " << ts::read_file(run.err);
    const double w = box.right - box.left + 1;
    const double h = box.bottom - box.top + 1;
    EXPECT_NEAR(w / h, 4.0 / 3.0, 0.02) << w << " x " << h;
    EXPECT_GE(w, 640);
    EXPECT_EQ(run.quit(), 0);
}

// --scale 8 asks for 2560x1920: on a 800x600 screen the window opens at scale 2, and says so.
TEST(Window, FitsASmallScreen) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = jump_show("window-small-screen");
    WindowRun run(dir, "800x600", {"--scale", "8"}, "korvel11.dat", dir);
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    EXPECT_FALSE(ts::wait_for_line(run.err,
                                   "a window at scale 8 (2560x1920) does not fit the screen's "
                                   "usable area (800x600): scale 2 (640x480)")
                     .empty())
        << ts::read_file(run.err);
    const Box box = standing_picture(run, dir);
    ASSERT_TRUE(box.right >= 0) << "no picture shown: " << ts::read_file(run.err);
    EXPECT_LE(box.right, 799);
    EXPECT_LE(box.bottom, 599);
    EXPECT_EQ(box.right - box.left + 1, 640);
    EXPECT_EQ(run.quit(), 0);
}

// A show directory for a run of the whole show in the window.
std::string show_dir(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    ts::copy_whole_show(dir);
    return dir;
}

// Pause holds machine time: each Alt+. while paused is one frame on, however long the keys
// take; resume goes on, and Ctrl+F9 ends the run with exit code 0.
TEST(Window, PauseStepResumeAndQuit) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-transport");
    WindowRun run(dir, "1280x1024", {}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_GE(ts::wait_for_frame(run.log, 10), 10);
    ASSERT_TRUE(run.key("Pause"));
    ASSERT_TRUE(run.paused());
    // The first step may meet a frame that was on its way when the pause came.
    std::vector<long long> stepped = {ts::last_logged_frame(run.log)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(run.key("alt+period"));
        stepped.push_back(ts::wait_for_frame(run.log, stepped.back() + 1));
    }
    EXPECT_EQ(stepped[2], stepped[1] + 1);
    EXPECT_EQ(stepped[3], stepped[2] + 1);
    // Still paused after a look at the title: the log has not moved on by itself.
    EXPECT_TRUE(run.paused());
    EXPECT_EQ(ts::last_logged_frame(run.log), stepped[3]);
    ASSERT_TRUE(run.key("Pause"));
    EXPECT_TRUE(run.playing());
    EXPECT_GE(ts::wait_for_frame(run.log, stepped.back() + 10), stepped.back() + 10);
    EXPECT_EQ(run.quit(), 0);
}

// A start part-way in the window replays to it; the next part is the program the loader
// starts next, at the frame a straight run starts it, and the previous part goes back to the
// one before; the replays match the live run. Paused, the live frame stays where a seek left
// it, so where the previous part is does not hang on when its key comes.
TEST(Window, StartAtAndNextPartReachTheChaptersFrames) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-seek");
    const std::vector<long long> chapters = chapter_frames(dir);
    ASSERT_GE(chapters.size(), 3u);
    WindowRun run(dir, "1280x1024", {"--stats", "--start-at", "korvel17.dat"}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    const size_t last = chapters.size() - 1;
    ASSERT_EQ(wait_for_seeks(run.err, 1).size(), 1u) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("Pause"));
    ASSERT_TRUE(run.paused());
    ASSERT_TRUE(run.key("alt+Next"));
    ASSERT_EQ(wait_for_seeks(run.err, 2).size(), 2u) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("alt+Prior"));
    const std::vector<SeekLine> seeks = wait_for_seeks(run.err, 3);
    ASSERT_EQ(seeks.size(), 3u) << ts::read_file(run.err);
    EXPECT_EQ(run.quit(), 0);
    EXPECT_EQ(seeks[0].frame, chapters[last - 1]);
    EXPECT_EQ(seeks[1].frame, chapters[last]);
    EXPECT_EQ(seeks[2].frame, chapters[last - 1]);
    EXPECT_EQ(ts::read_file(run.err).find("unlike the live run"), std::string::npos)
        << ts::read_file(run.err);
}

// Alt+Right goes ten seconds on from the live frame and Alt+Left ten back: paused, the live
// frame is where the last seek ended, so back after forward is the very same frame.
TEST(Window, AltLeftAndAltRightSeekTenSeconds) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-seek-step");
    WindowRun run(dir, "1280x1024", {"--stats", "--start-at", "30"}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_EQ(wait_for_seeks(run.err, 1).size(), 1u) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("Pause"));
    ASSERT_TRUE(run.paused());
    size_t said = 1;
    for (const char* key : {"alt+Right", "alt+Right", "alt+Left"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(run.key(key));
        ++said;
        ASSERT_EQ(wait_for_seeks(run.err, said).size(), said) << ts::read_file(run.err);
    }
    EXPECT_EQ(run.quit(), 0);
    const std::vector<SeekLine> seeks = seek_lines(run.err);
    const long long step = seeks[2].frame - seeks[1].frame;
    EXPECT_GE(seeks[1].frame, seeks[0].frame + step);
    EXPECT_NEAR(seeks[2].centis - seeks[1].centis, 1000, 2);
    EXPECT_EQ(seeks[3].frame, seeks[1].frame);
}

// Machine frames a wall-clock second while the frame log grows by `frames`.
double frames_a_second(const std::string& log, long long frames) {
    const auto began = std::chrono::steady_clock::now();
    const long long from = ts::last_logged_frame(log);
    const long long to = ts::wait_for_frame(log, from + frames);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    return static_cast<double>(to - from) / took.count();
}

// Alt+F12 held runs machine time faster than real time, and its release goes back to real
// time: the rates are the run's own, compared with each other.
TEST(Window, AltF12HeldFastForwards) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-fast-forward");
    WindowRun run(dir, "1280x1024", {"--start-at", "30"}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_GT(ts::wait_for_frame(run.log, 0), 0);
    const double real_time = frames_a_second(run.log, kFramesASecond);
    ASSERT_TRUE(run.screen.key_down(run.window, "alt+F12"));
    ts::wait_for_frame(run.log, ts::last_logged_frame(run.log) + kFramesASecond);
    const double held = frames_a_second(run.log, 8 * kFramesASecond);
    ASSERT_TRUE(run.screen.key_up(run.window, "alt+F12"));
    ts::wait_for_frame(run.log, ts::last_logged_frame(run.log) + kFramesASecond);
    const double released = frames_a_second(run.log, kFramesASecond);
    EXPECT_EQ(run.quit(), 0);
    EXPECT_GT(held, 2 * real_time) << real_time << " frames a second at first";
    EXPECT_LT(released, held / 2) << held << " frames a second while held";
}

// The files of a capture directory whose names end in `suffix`, sorted.
std::vector<std::string> captures_ending(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> found;
    if (fs::exists(dir)) {
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().string();
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found.push_back(name);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Captures from the window land in the capture directory: a screenshot (the machine's picture
// and the 4:3 one) and a WAV of two seconds of machine time while the music plays, which
// carries the music.
TEST(Window, CapturesGoToTheCaptureDirectoryWithTheMusic) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-captures");
    const std::string captures = dir + "/captures/korvelta";
    // The music plays from the first effect on: the run starts there.
    WindowRun run(dir, "1280x1024", {"--stats", "--capture-dir", captures, "--start-at", "30"},
                  "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_EQ(wait_for_seeks(run.err, 1).size(), 1u) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("ctrl+F6"));
    ASSERT_FALSE(ts::wait_for_line(run.err, "pcrun: recording the sound to").empty())
        << ts::read_file(run.err);
    ts::wait_for_frame(run.log, ts::last_logged_frame(run.log) + 2 * kFramesASecond);
    ASSERT_TRUE(run.key("ctrl+F6"));
    ASSERT_FALSE(ts::wait_for_line(run.err, "pcrun: sound written to").empty())
        << ts::read_file(run.err);
    ASSERT_TRUE(run.key("ctrl+F5"));
    ASSERT_FALSE(ts::wait_for_line(run.err, "pcrun: screenshot written to").empty())
        << ts::read_file(run.err);
    EXPECT_EQ(run.quit(), 0);
    const std::vector<std::string> wavs = captures_ending(captures, ".wav");
    const std::vector<std::string> pngs = captures_ending(captures, ".png");
    ASSERT_EQ(wavs.size(), 1u);
    ASSERT_EQ(pngs.size(), 2u);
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

// Ctrl+F7 starts a video of the window and a second Ctrl+F7 ends it: pcrun says where it went.
TEST(Window, CtrlF7WritesAVideo) {
    if (!ts::window_tools_present() || std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb, xdotool or ffmpeg is not installed";
    }
    const std::string dir = show_dir("window-video");
    const std::string captures = dir + "/captures";
    WindowRun run(dir, "1280x1024", {"--capture-dir", captures, "--start-at", "30"},
                  "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_GT(ts::wait_for_frame(run.log, 0), 0);
    ASSERT_TRUE(run.key("ctrl+F7"));
    ASSERT_FALSE(ts::wait_for_line(run.err, "pcrun: recording a video to").empty())
        << ts::read_file(run.err);
    ts::wait_for_frame(run.log, ts::last_logged_frame(run.log) + kFramesASecond);
    ASSERT_TRUE(run.key("ctrl+F7"));
    const std::string said = ts::wait_for_line(run.err, " written to ");
    EXPECT_EQ(run.quit(), 0);
    const std::vector<std::string> videos = captures_ending(captures, ".mp4");
    ASSERT_EQ(videos.size(), 1u) << ts::read_file(run.err);
    EXPECT_EQ(said.rfind("pcrun: video (", 0), 0u) << said;
    ASSERT_GE(said.size(), videos[0].size()) << said;
    EXPECT_EQ(said.substr(said.size() - videos[0].size()), videos[0]) << said;
    EXPECT_GT(fs::file_size(videos[0]), 0u);
}

// What a command writes on its standard output.
std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// The 16-bit samples of a WAV file (the show's card plays 16-bit stereo).
std::vector<int16_t> wav_samples(const std::string& path) {
    constexpr size_t kHeaderBytes = 44;
    const std::string wav = ts::read_file(path);
    std::vector<int16_t> samples;
    for (size_t i = kHeaderBytes; i + 1 < wav.size(); i += 2) {
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) |
                                               (static_cast<uint8_t>(wav[i + 1]) << 8)));
    }
    return samples;
}

uint32_t wav_rate(const std::string& path) {
    constexpr size_t kRateAt = 24;
    const std::string wav = ts::read_file(path);
    return wav.size() < kRateAt + 4 ? 0
                                    : static_cast<uint32_t>(static_cast<uint8_t>(wav[kRateAt])) |
                                          (static_cast<uint8_t>(wav[kRateAt + 1]) << 8) |
                                          (static_cast<uint8_t>(wav[kRateAt + 2]) << 16) |
                                          (static_cast<uint8_t>(wav[kRateAt + 3]) << 24);
}

// The pieces of a window's frame log between seeks: where the numbers go back, a seek began
// the next one.
std::vector<std::vector<ts::FrameLine>> pieces_between_seeks(const std::string& log) {
    std::vector<std::vector<ts::FrameLine>> pieces;
    for (const ts::FrameLine& line : ts::read_frame_log(log)) {
        if (pieces.empty() || line.frame < pieces.back().back().frame) {
            pieces.emplace_back();
        }
        pieces.back().push_back(line);
    }
    return pieces;
}

// The run's own --video and --wav in the window go on across Alt+Left: the video holds one
// picture for each retrace the window was watched (the frames the frame log lists, and those
// it showed again), no more for the replay; after the seek its pictures and its sound are the
// target's, as a straight headless run makes them there; the sound is as long as the picture.
TEST(Window, TheRunsRecordingsGoOnAcrossASeek) {
    if (!ts::window_tools_present() || std::system("command -v ffmpeg >/dev/null 2>&1") != 0 ||
        std::system("command -v ffprobe >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb, xdotool or ffmpeg is not installed";
    }
    constexpr int kWidth = 320, kHeight = 240;
    constexpr long long kCompared = 8;         // pictures after the seek held against headless
    constexpr size_t kComparedSamples = 8000;  // of the sound after it, in stereo samples
    constexpr double kSecondsPerFrame = 1796.0 / 125875.0;
    const std::string dir = show_dir("window-record-across-seek");
    const std::string video = dir + "/seek.mkv";
    const std::string wav = dir + "/seek.wav";
    WindowRun run(
        dir, "1280x1024",
        {"--stats", "--start-at", "30", "--video", video, "--video-size", "320x240", "--wav", wav},
        "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_EQ(wait_for_seeks(run.err, 1).size(), 1u) << ts::read_file(run.err);
    const long long before = ts::last_logged_frame(run.log) + 2 * kFramesASecond;
    ASSERT_GE(ts::wait_for_frame(run.log, before), before) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("alt+Left"));
    const std::vector<SeekLine> seeks = wait_for_seeks(run.err, 2);
    ASSERT_EQ(seeks.size(), 2u) << ts::read_file(run.err);
    const long long target = seeks[1].frame;
    ASSERT_GE(ts::wait_for_frame(run.log, target + 2 * kFramesASecond), target + 2 * kFramesASecond)
        << ts::read_file(run.err);
    EXPECT_EQ(run.quit(), 0) << ts::read_file(run.err);
    EXPECT_EQ(ts::read_file(run.err).find("stopped"), std::string::npos) << ts::read_file(run.err);

    const std::vector<std::vector<ts::FrameLine>> pieces = pieces_between_seeks(run.log);
    ASSERT_EQ(pieces.size(), 2u) << ts::read_file(run.log);
    ASSERT_EQ(pieces[1].front().frame, target);
    long long shown = 0;
    for (const std::vector<ts::FrameLine>& piece : pieces) {
        shown += piece.back().frame - piece.front().frame + 1;
    }
    const std::string counted = output_of(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=nb_read_frames -of csv=p=0 '" +
        video + "'");
    EXPECT_EQ(std::atoll(counted.c_str()), shown) << counted;
    const std::vector<int16_t> sound = wav_samples(wav);
    const uint32_t rate = wav_rate(wav);
    ASSERT_GT(rate, 0u);
    EXPECT_NEAR(static_cast<double>(sound.size()) / 2 / rate, shown * kSecondsPerFrame,
                2 * kSecondsPerFrame);

    // The same span, straight and headless.
    const std::string straight = dir + "/straight";
    const ts::RunOutput headless = ts::run_headless(
        dir, "korvelta.exe", {},
        {"--start-at", at_frame(target), "--until", at_frame(target + kFramesASecond), "--record",
         straight, "--wav", dir + "/straight.wav", "--frame-log", dir + "/straight.log"});
    ASSERT_EQ(headless.exit_code, 0) << headless.err;
    std::vector<std::pair<long long, std::string>> hashes;
    for (const ts::FrameLine& line : ts::read_frame_log(dir + "/straight.log")) {
        hashes.emplace_back(line.frame, line.hash);
    }
    const long long first_after =
        static_cast<long long>(pieces[0].back().frame - pieces[0].front().frame + 1);
    long long on_screen = target;  // frames the window missed leave the one before on screen
    size_t logged = 0;
    for (long long k = 0; k < kCompared; ++k) {
        SCOPED_TRACE(k);
        while (logged < pieces[1].size() && pieces[1][logged].frame <= target + k) {
            on_screen = pieces[1][logged].frame;
            const auto straight_line = std::find_if(
                hashes.begin(), hashes.end(), [&](const auto& h) { return h.first == on_screen; });
            ASSERT_NE(straight_line, hashes.end());
            EXPECT_EQ(pieces[1][logged].hash, straight_line->second);
            ++logged;
        }
        ts::Picture png;
        ASSERT_TRUE(ts::read_png(ts::frame_png(straight, on_screen), png));
        const std::string raw = output_of("ffmpeg -v error -i '" + video + "' -vf 'select=eq(n\\," +
                                          std::to_string(first_after + k) +
                                          ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
        EXPECT_TRUE(raw == ts::scaled_rgb(png, kWidth, kHeight));
    }
    // The sound after the seek is the straight run's from the target's retrace on.
    const std::vector<int16_t> straight_sound = wav_samples(dir + "/straight.wav");
    const double seek_at = static_cast<double>(first_after) * kSecondsPerFrame;
    const auto from = static_cast<size_t>(seek_at * rate) * 2;
    ASSERT_GE(straight_sound.size(), 2 * kComparedSamples);
    ASSERT_GE(sound.size(), from + 2 * kComparedSamples + 4);
    // The piece before ends on a whole sample of its own clock: the file may stand one off.
    bool matched = false;
    for (const size_t at : {from, from - 2, from + 2}) {
        matched = matched ||
                  std::equal(straight_sound.begin(), straight_sound.begin() + 2 * kComparedSamples,
                             sound.begin() + static_cast<std::ptrdiff_t>(at));
    }
    EXPECT_TRUE(matched) << "the sound after the seek is not the target's";
}

// Alt+Enter takes the window to the whole screen and back (a window manager does it).
TEST(Window, AltEnterGoesFullScreenAndBack) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-full-screen");
    WindowRun run(dir, "1280x1024", {"--start-at", "30"}, "korvelta.exe", "", true);
    if (!run.managed) {
        GTEST_SKIP() << "no window manager (openbox) to take a window full screen";
    }
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    std::string size;
    ASSERT_TRUE(ts::wait_until([&] { return !(size = run.screen.size(run.window)).empty(); }));
    const std::string windowed = size;
    ASSERT_NE(windowed, "1280x1024");
    ASSERT_TRUE(run.key("alt+Return"));
    EXPECT_TRUE(ts::wait_until([&] { return (size = run.screen.size(run.window)) == "1280x1024"; }))
        << size;
    ASSERT_TRUE(run.key("alt+Return"));
    EXPECT_TRUE(ts::wait_until([&] { return (size = run.screen.size(run.window)) == windowed; }))
        << size << ", not " << windowed;
    EXPECT_EQ(run.quit(), 0);
}

// The held last screen takes a seek and stays: the program runs again from there, its screen
// is held again at its end, and only a key that is not the viewer's ends the run, with the
// program's own exit code.
TEST(Window, TheLastScreenTakesAltLeftAndStays) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = jump_show("window-last-screen");
    WindowRun run(dir, "1280x1024", {"--stats"}, "korvel11.dat");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_FALSE(run.screen.window("has ended").empty()) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("alt+Left"));
    ASSERT_EQ(wait_for_seeks(run.err, 1).size(), 1u) << ts::read_file(run.err);
    // The replay runs the part again, and its end is held again: the run is still there.
    ASSERT_TRUE(run.playing()) << ts::read_file(run.err);
    ASSERT_FALSE(run.screen.window("has ended").empty()) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("space"));
    EXPECT_EQ(ts::wait_exit(run.release()), 0) << ts::read_file(run.err);
}

// Five Alt+Right typed at once are 50 seconds on, however the presses fall between replays.
TEST(Window, FiveQuickAltRightMoveFiftySeconds) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-presses-add-up");
    WindowRun run(dir, "1280x1024", {"--stats", "--start-at", "30"}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    const std::vector<SeekLine> start = wait_for_seeks(run.err, 1);
    ASSERT_EQ(start.size(), 1u) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("Pause"));
    ASSERT_TRUE(run.paused());
    ASSERT_TRUE(run.key("alt+Right alt+Right alt+Right alt+Right alt+Right"));
    // The run went on a few frames before the pause took: the seeks are exact steps of 700
    // frames from where it stood.
    constexpr long long kStep = 700;
    constexpr long long kBeforeThePause = 20;
    EXPECT_TRUE(ts::wait_until([&] {
        const long long moved = seek_lines(run.err).back().frame - start[0].frame;
        return moved >= 5 * kStep && moved < 5 * kStep + kBeforeThePause;
    })) << ts::read_file(run.err);
    const std::vector<SeekLine> seeks = seek_lines(run.err);
    for (size_t i = 2; i < seeks.size(); ++i) {
        EXPECT_EQ((seeks[i].frame - seeks[i - 1].frame) % kStep, 0) << ts::read_file(run.err);
    }
    EXPECT_EQ(run.quit(), 0);
}

// After a seek back past keys the viewer gave, the keys stay on the road ahead: from before
// them, the next part is the one they led to (without them the setup would wait for ever, and
// there would be no next part to find).
TEST(Window, ASeekBackPastAKeyKeepsItOnTheRoadAhead) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-road-ahead");
    WindowRun run(dir, "1280x1024", {"--stats"}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    // The setup asks several times before the loader goes on: Enter once a second answers it.
    constexpr long long kSecond = 70;
    long long entered = 0;
    for (int press = 0; press < 12; ++press) {
        const long long frame = 450 + press * kSecond;
        ASSERT_GE(ts::wait_for_frame(run.log, frame), frame)
            << ts::read_file(run.err) << run.screen.describe();
        ASSERT_TRUE(run.key("Return"));
        entered = frame;
    }
    ASSERT_GE(ts::wait_for_frame(run.log, entered + 2 * kSecond), entered + 2 * kSecond);
    ASSERT_TRUE(run.key("Pause"));
    ASSERT_TRUE(run.paused());
    ASSERT_TRUE(run.key("alt+Left"));
    const std::vector<SeekLine> back = wait_for_seeks(run.err, 1);
    ASSERT_EQ(back.size(), 1u) << ts::read_file(run.err);
    ASSERT_LT(back[0].frame, entered);
    ASSERT_TRUE(run.key("alt+Next"));
    const std::vector<SeekLine> next = wait_for_seeks(run.err, 2);
    ASSERT_EQ(next.size(), 2u) << ts::read_file(run.err);
    EXPECT_GT(next[1].frame, back[0].frame) << ts::read_file(run.err);
    EXPECT_EQ(run.quit(), 0);
}

}  // namespace

namespace {

// The frame hashes of a frame log, by frame number.
std::map<long long, std::string> logged_hashes(const std::string& log) {
    std::map<long long, std::string> hashes;
    for (const ts::FrameLine& line : ts::read_frame_log(log)) {
        hashes[line.frame] = line.hash;
    }
    return hashes;
}

// A seek to the part before, back to the part it left and ten seconds back: each lands on the
// picture of the straight headless run at its frame, from the snapshots the start left.
TEST(Window, SeeksFromSnapshotsLandOnTheStraightRunsFrames) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-snapshot-seeks");
    const std::string straight_log = dir + "/straight.log";
    const ts::RunOutput straight = ts::run_headless(
        dir, "korvelta.exe", {}, {"--frame-log", straight_log, "--until", "korvel18.dat"});
    ASSERT_EQ(straight.exit_code, 0) << straight.err;
    const std::map<long long, std::string> expected = logged_hashes(straight_log);
    WindowRun run(dir, "1280x1024", {"--stats", "--start-at", "korvel17.dat"}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_EQ(wait_for_seeks(run.err, 1).size(), 1u) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("Pause"));
    ASSERT_TRUE(run.paused());
    size_t said = 1;
    for (const char* key : {"alt+Prior", "alt+Next", "alt+Left"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(run.key(key));
        ++said;
        ASSERT_EQ(wait_for_seeks(run.err, said).size(), said) << ts::read_file(run.err);
    }
    const std::vector<SeekLine> seeks = seek_lines(run.err);
    ASSERT_TRUE(ts::wait_until([&] {
        const std::map<long long, std::string> shown = logged_hashes(run.log);
        return shown.count(seeks.back().frame) != 0;
    }));
    EXPECT_EQ(run.quit(), 0);
    EXPECT_LT(seeks[1].frame, seeks[0].frame);
    EXPECT_EQ(seeks[2].frame, seeks[0].frame);
    const std::map<long long, std::string> shown = logged_hashes(run.log);
    for (const SeekLine& seek : seeks) {
        SCOPED_TRACE(seek.frame);
        ASSERT_EQ(shown.count(seek.frame), 1u) << ts::read_file(run.log);
        ASSERT_EQ(expected.count(seek.frame), 1u);
        EXPECT_EQ(shown.at(seek.frame), expected.at(seek.frame));
    }
    EXPECT_EQ(ts::read_file(run.err).find("unlike the live run"), std::string::npos)
        << ts::read_file(run.err);
}

// A key after a seek back takes a road of its own: the snapshots past it are of the old road.
// Esc ends the part the seek went back to early, so the next part but one comes before the
// straight run's; a snapshot of the old road would land on the straight run's start.
TEST(Window, AKeyAfterASeekBackDropsTheSnapshotsPastIt) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const std::string dir = show_dir("window-snapshot-road");
    const std::vector<long long> chapters = chapter_frames(dir);
    constexpr size_t kCubes = 5;  // korvelt5.dat's start; the tumbling logo's is the one before
    ASSERT_GT(chapters.size(), kCubes + 1);
    WindowRun run(dir, "1280x1024", {"--stats", "--start-at", "korvelt5.dat"}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_EQ(wait_for_seeks(run.err, 1).size(), 1u) << ts::read_file(run.err);
    ASSERT_TRUE(run.key("alt+Prior"));
    const std::vector<SeekLine> back = wait_for_seeks(run.err, 2);
    ASSERT_EQ(back.size(), 2u) << ts::read_file(run.err);
    ASSERT_EQ(back[1].frame, chapters[kCubes - 1]);
    const long long into = back[1].frame + kFramesASecond;
    ASSERT_GE(ts::wait_for_frame(run.log, into), into);
    ASSERT_TRUE(run.key("Escape"));
    // Past the grace in which the part in front counts as just begun.
    const long long settled = ts::last_logged_frame(run.log) + 3 * kFramesASecond;
    ASSERT_GE(ts::wait_for_frame(run.log, settled), settled);
    ASSERT_TRUE(run.key("Pause"));
    ASSERT_TRUE(run.paused());
    ASSERT_TRUE(run.key("alt+Next"));
    const std::vector<SeekLine> next = wait_for_seeks(run.err, 3);
    ASSERT_EQ(next.size(), 3u) << ts::read_file(run.err);
    EXPECT_EQ(run.quit(), 0);
    EXPECT_GT(next[2].frame, back[1].frame);
    EXPECT_LT(next[2].frame, chapters[kCubes + 1]) << ts::read_file(run.err);
    EXPECT_EQ(ts::read_file(run.err).find("unlike the live run"), std::string::npos)
        << ts::read_file(run.err);
}

// The processes running the show's loader from dir: the loader and the twins of its starts.
int loader_processes(const std::string& dir) {
    const fs::path loader = fs::weakly_canonical(dir + "/korvelta.exe");
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        std::error_code unreadable;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", unreadable);
        count += !unreadable && exe == loader ? 1 : 0;
    }
    return count;
}

// However the run ends, the twins end with it: the show's end and a key, Ctrl+F9, SIGTERM,
// and pcrun killed outright (they die with it).
TEST(Window, NoTwinOutlivesTheRun) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    struct Ending {
        const char* name;
        const char* start_at;
        bool orderly;  // pcrun ends them itself: none is left the moment it has gone
        std::function<int(WindowRun&)> end;
    };
    const std::vector<Ending> endings = {
        {"the show's end, then a key", "korvel18.dat", true,
         [](WindowRun& run) {
             if (run.screen.window("has ended").empty() || !run.key("space")) {
                 return -1;
             }
             return ts::wait_exit(run.release());
         }},
        {"Ctrl+F9", "korvelt5.dat", true, [](WindowRun& run) { return run.quit(); }},
        {"SIGTERM", "korvelt5.dat", true,
         [](WindowRun& run) {
             const pid_t pcrun = run.release();
             kill(pcrun, SIGTERM);
             return ts::wait_exit(pcrun) == 128 + SIGTERM ? 0 : -1;
         }},
        {"SIGKILL", "korvelt5.dat", false,
         [](WindowRun& run) {
             const pid_t pcrun = run.release();
             kill(pcrun, SIGKILL);
             return ts::wait_exit(pcrun) == 128 + SIGKILL ? 0 : -1;
         }},
    };
    for (size_t i = 0; i < endings.size(); ++i) {
        const Ending& ending = endings[i];
        SCOPED_TRACE(ending.name);
        const std::string dir = show_dir("window-twins-" + std::to_string(i));
        WindowRun run(dir, "1280x1024", {"--stats", "--start-at", ending.start_at}, "korvelta.exe");
        ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
        ASSERT_EQ(wait_for_seeks(run.err, 1).size(), 1u) << ts::read_file(run.err);
        ASSERT_TRUE(ts::wait_until([&] { return loader_processes(dir) > 2; }))
            << loader_processes(dir) << " loader processes";
        EXPECT_EQ(ending.end(run), 0) << ts::read_file(run.err);
        if (ending.orderly) {
            EXPECT_EQ(loader_processes(dir), 0);
        } else {
            EXPECT_TRUE(ts::wait_until([&] { return loader_processes(dir) == 0; }));
        }
    }
}

// The window run is the headless run: with the same keys at the same frames, the frame log is
// the headless one frame for frame, through a fast-forward held across program starts (the
// setup's end, the grain and the title logos) and on in real time across the next one. So the
// live run keeps snapshots of its own starts, and a seek back to the part in front goes on
// from one, onto the straight run's frames.
TEST(Window, AFastForwardAcrossPartStartsGivesTheHeadlessFrames) {
    if (!ts::window_tools_present()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    std::string keys;  // the setup's answers, once a second
    for (int press = 0; press < 15; ++press) {
        keys += at_frame(120 + press * kFramesASecond) + ":enter ";
    }
    const std::string straight_dir = show_dir("window-straight-headless");
    const std::string straight_log = straight_dir + "/frames.log";
    constexpr long long kLast = 2700;      // past the tumbling logo's start
    constexpr long long kTumbling = 2467;  // that start, the part in front at kLast
    constexpr long long kBeyond = 3100;    // where the straight run's log ends
    const ts::RunOutput straight = ts::run_headless(
        straight_dir, "korvelta.exe", {},
        {"--keys", keys, "--until", at_frame(kBeyond + 1), "--frame-log", straight_log});
    ASSERT_EQ(straight.exit_code, 0) << straight.err;
    const std::vector<ts::FrameLine> want = ts::read_frame_log(straight_log);
    ASSERT_EQ(want.size(), static_cast<size_t>(kBeyond + 1));

    const std::string dir = show_dir("window-straight");
    WindowRun run(dir, "1280x1024", {"--stats", "--keys", keys}, "korvelta.exe");
    ASSERT_FALSE(run.window.empty()) << ts::read_file(run.err) << run.screen.describe();
    ASSERT_GE(ts::wait_for_frame(run.log, 100), 100);
    ASSERT_TRUE(run.screen.key_down(run.window, "alt+F12"));
    ASSERT_GE(ts::wait_for_frame(run.log, 2200), 2200);
    ASSERT_TRUE(run.screen.key_up(run.window, "alt+F12"));
    ASSERT_GE(ts::wait_for_frame(run.log, kLast), kLast);
    EXPECT_GE(loader_processes(dir), 2) << "no snapshot of the starts the live run made";
    const std::vector<ts::FrameLine> live = ts::read_frame_log(run.log);
    ASSERT_GT(live.size(), static_cast<size_t>(kLast));
    for (size_t f = 0; f <= static_cast<size_t>(kLast); ++f) {
        ASSERT_EQ(live[f].frame, want[f].frame) << "a frame the window run lacks";
        ASSERT_EQ(live[f].mode, want[f].mode) << "frame " << f;
        ASSERT_EQ(live[f].hash, want[f].hash) << "frame " << f << " differs";
    }

    ASSERT_TRUE(run.key("alt+Prior"));
    const std::vector<SeekLine> seeks = wait_for_seeks(run.err, 1);
    ASSERT_EQ(seeks.size(), 1u) << ts::read_file(run.err);
    EXPECT_EQ(seeks[0].frame, kTumbling);
    // The frames from the seek's target on to kLast again: before kLast, they come only after
    // the seek.
    const size_t at_seek = ts::read_frame_log(run.log).size();
    EXPECT_TRUE(ts::wait_until(
        [&] { return ts::read_frame_log(run.log).size() >= at_seek + (kLast - kTumbling); }));
    EXPECT_EQ(run.quit(), 0);
    const std::vector<ts::FrameLine> after = ts::read_frame_log(run.log);
    size_t replayed = 0;
    for (size_t i = live.size(); i < after.size(); ++i) {
        const auto f = static_cast<size_t>(after[i].frame);
        if (f < kTumbling || f > kBeyond) {
            continue;
        }
        ASSERT_EQ(after[i].hash, want[f].hash) << "frame " << f << " after the seek differs";
        replayed += f < kLast ? 1 : 0;
    }
    EXPECT_GE(replayed, static_cast<size_t>(kLast - kTumbling));
}

}  // namespace
