// --video streamed to ffmpeg, headless: each container as ffprobe sees it, the checks made
// before anything runs, and an interrupted encode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;
namespace fs = std::filesystem;

// About 14.27 ms a frame, or 70.09 frames a second: 100 frames last 1.427 s.
constexpr double kSecondsPerFrame = 1796.0 / 125875.0;
// GIF stores its frame delays in hundredths of a second, so a frame here lasts two of them and a
// GIF plays slower than the other containers: 100 frames take 2 s.
constexpr double kGifSecondsPerFrame = 0.02;

// Both tools are needed, since the results are read back with ffprobe. The shell's && gives status
// 0 only when both lookups succeed.
bool have_ffmpeg() {
    return std::system("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") ==
           0;
}

// Returns what the command prints on stdout. The exit status is dropped and a failed popen gives
// an empty string, so callers see a failure as missing or short output.
std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) {
            // Appending by count keeps zero bytes, which the raw RGB frame of the GIF test can
            // contain.
            out.append(buffer, n);
        }
        pclose(p);
    }
    return out;
}

struct Probe {
    std::string video_codec, audio_codec;
    // The -1 values stay when ffprobe reports no video stream or no duration, and can't match a
    // real count or length.
    long frames = -1;
    double duration = -1;
};

// ffprobe's view of a file: the codecs, the frames it decodes and the container's duration.
Probe probe(const std::string& path) {
    // The path stands in single quotes for the shell, so it must not contain one itself.
    std::istringstream lines(
        shell("ffprobe -v error -count_frames -show_entries "
              "stream=codec_type,codec_name,nb_read_frames:format=duration '" +
              path + "'"));
    Probe p;
    // Holds the key=value lines of the section being read. They are used only at its closing tag,
    // when the stream's type is known whatever order the keys came in.
    std::map<std::string, std::string> stream;
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) {
            stream[line.substr(0, eq)] = line.substr(eq + 1);
            continue;
        }
        if (line == "[/STREAM]") {
            if (stream["codec_type"] == "video") {
                p.video_codec = stream["codec_name"];
                p.frames = std::atol(stream["nb_read_frames"].c_str());
            } else if (stream["codec_type"] == "audio") {
                p.audio_codec = stream["codec_name"];
            }
        } else if (line == "[/FORMAT]") {
            p.duration = std::atof(stream["duration"].c_str());
        }
        // Without this, a key absent from the next section would read as the previous section's
        // value.
        if (line.rfind("[/", 0) == 0) {
            stream.clear();
        }
    }
    return p;
}

// The run's own output goes into this directory too; left_in knows these three files by name and
// leaves them out.
std::string jump_dir(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    ts::copy_from_show(dir, {"korvel11.dat", "KORVELT1.DAT", "KORVELT1.TBL"});
    return dir;
}

// Files a run left in dir, beside the show's own and the test's captured output.
std::set<std::string> left_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The KORVELT1 prefix covers both the .DAT and the .TBL file, and the dot test skips
        // hidden files.
        if (name[0] != '.' && name != "korvel11.dat" && name.rfind("KORVELT1", 0) != 0) {
            names.insert(name);
        }
    }
    return names;
}

// The frame log of the same run is the reference: the decoded frame count must equal its number of
// entries, and the container's duration must follow from that number.
TEST(Video, EachContainerCarriesEveryFrameAndTheSound) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    struct Case {
        const char* extension;
        const char* video;
        const char* audio;  // empty: the container has no sound
        double seconds_per_frame;
    };
    for (const Case& c : {Case{"mp4", "h264", "aac", kSecondsPerFrame},
                          Case{"mkv", "ffv1", "flac", kSecondsPerFrame},
                          Case{"webm", "vp9", "opus", kSecondsPerFrame},
                          Case{"gif", "gif", "", kGifSecondsPerFrame}}) {
        SCOPED_TRACE(c.extension);
        const std::string dir = jump_dir(std::string("video-") + c.extension);
        const std::string video = dir + "/jump." + c.extension;
        const ts::RunOutput run = ts::run_headless(
            dir, "korvel11.dat", {},
            {"--frame-log", dir + "/frames.log", "--video-size", "320x240", "--video", video});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.err.find("written to " + video), std::string::npos) << run.err;
        const long logged = static_cast<long>(ts::read_frame_log(dir + "/frames.log").size());
        // With an empty log, a video of no frames would pass the count check below.
        ASSERT_GT(logged, 0);
        const Probe p = probe(video);
        EXPECT_EQ(p.video_codec, c.video);
        EXPECT_EQ(p.audio_codec, c.audio);
        EXPECT_EQ(p.frames, logged);
        // For example, 500 logged frames must last 7.134 s in the mp4 and 10 s in the GIF. The
        // tolerance of 0.05 s is about three and a half frames at 14.27 ms.
        EXPECT_NEAR(p.duration, logged * c.seconds_per_frame, 0.05);
    }
}

// A video of a run started while the music plays: the machine makes the sound only as fast as
// ffmpeg takes the picture, so ffmpeg must take both as they come (it once waited for seconds
// of sound ahead, and the run stood still).
TEST(Video, AStartPartWayWhileTheMusicPlaysIsEncodedWhole) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = ts::fresh_dir("video-start-at");
    ts::copy_whole_show(dir);
    const std::string video = dir + "/part.mp4";
    const ts::RunOutput run = ts::run_headless(
        dir, "korvelta.exe", {},
        {"--start-at", "30", "--max-seconds", "32", "--video-size", "320x240", "--video", video});
    // The run is cut off by --max-seconds, so the expected code is not the 0 of a run that ends by
    // itself.
    ASSERT_EQ(run.exit_code, 124) << run.err;
    const Probe p = probe(video);
    EXPECT_EQ(p.video_codec, "h264");
    EXPECT_EQ(p.audio_codec, "aac");
    // --max-seconds counts from the start of the program, not from the --start-at point: 32 - 30
    // leaves 2 s of video.
    EXPECT_NEAR(p.duration, 2.0, 0.1);
}

// The show ends with its music stopped and its last screen held: the video's sound goes on as
// silence beside the held picture (ffmpeg once waited for sound that never came).
TEST(Video, TheHeldLastScreenAfterTheMusicIsEncodedWhole) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = ts::fresh_dir("video-held-end");
    ts::copy_whole_show(dir);
    const std::string video = dir + "/end.mp4";
    const ts::RunOutput run = ts::run_pcrun(
        dir, "korvelta.exe", {"16"}, {"--hold", "2", "--video-size", "320x240", "--video", video});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Probe p = probe(video);
    EXPECT_EQ(p.video_codec, "h264");
    EXPECT_EQ(p.audio_codec, "aac");
    // A lower bound is enough here: an encode that broke off early would fall short of it.
    EXPECT_GT(p.duration, 10.0);
}

// The colours a frame uses, as RGB triples.
std::set<uint32_t> colours_of(const std::vector<uint8_t>& rgb) {
    std::set<uint32_t> set;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // Packed as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000. The set keeps one copy of each colour.
        set.insert((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
    }
    return set;
}

// Compares sets of colours, not pixels, so the recorded PNG and the GIF frame may differ in size.
// Scaling that blended neighbours, or a palette that rounded, would add or lose a colour and fail.
// Both outputs come from one run, so the same frame number means the same picture.
TEST(Video, AGifCarriesTheExactColoursOfAFrame) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = jump_dir("video-gif-colours");
    const std::string gif = dir + "/jump.gif";
    const ts::RunOutput run =
        ts::run_headless(dir, "korvel11.dat", {},
                         {"--record", dir + "/frames", "--video-size", "320x240", "--video", gif});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const int64_t frame = 100;  // well into the effect, past the fade
    ts::Picture picture;
    ASSERT_TRUE(ts::read_png(ts::frame_png(dir + "/frames", frame), picture));
    ASSERT_TRUE(picture.indexed);
    std::vector<uint8_t> expected;
    for (uint8_t index : picture.pixels) {
        // The palette holds three bytes for each index: index 5 takes bytes 15 to 17.
        expected.insert(expected.end(), picture.palette.begin() + index * 3,
                        picture.palette.begin() + index * 3 + 3);
    }
    // The C++ string holds one backslash before the comma; ffmpeg needs it there, as a bare comma
    // would end the select filter. The filter counts frames from 0.
    const std::string raw =
        shell("ffmpeg -v error -i '" + gif + "' -vf 'select=eq(n\\," + std::to_string(frame) +
              ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    // One whole frame is 230400 bytes, so a failed or empty decode stops here and not in the
    // colour comparison.
    ASSERT_EQ(raw.size(), 320u * 240u * 3u);
    EXPECT_EQ(colours_of(std::vector<uint8_t>(raw.begin(), raw.end())), colours_of(expected));
}

// Each case must fail with one line on stderr and exit code 2. The frame log is requested as well,
// so that its absence afterwards shows that no frame was run.
TEST(Video, AnOutputThatCannotBeWrittenEndsTheRunBeforeAnyFrame) {
    const std::string dir = jump_dir("video-early");
    const std::string empty_path = dir + "/no-tools";
    fs::create_directories(empty_path);
    struct Case {
        const char* name;
        std::string video;
        std::string path;  // PATH for pcrun
        std::string said;
    };
    // Copied before the loop changes the variable, both for the cases that need a working PATH and
    // for putting it back.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin";
    for (const Case& c :
         {Case{"missing directory", dir + "/no/such/show.mp4", path,
               "cannot write the video " + dir + "/no/such/show.mp4: " + dir +
                   "/no/such: No such file or directory"},
          Case{"unknown container", dir + "/show.avi", path,
               "must end in .mp4, .mkv, .webm or .gif"},
          Case{"no ffmpeg", dir + "/show.mp4", empty_path, "ffmpeg is not installed"}}) {
        SCOPED_TRACE(c.name);
        // The child inherits this process's environment, so PATH is set here and restored straight
        // after the run, before the checks. In the last case it names an empty directory, where no
        // ffmpeg can be found.
        setenv("PATH", c.path.c_str(), 1);
        const ts::RunOutput run = ts::run_headless(
            dir, "korvel11.dat", {}, {"--frame-log", dir + "/frames.log", "--video", c.video});
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Neither a partial video nor a frame log may remain, only the directory the test made
        // itself.
        EXPECT_EQ(left_in(dir), std::set<std::string>{"no-tools"});
    }
}

// Forks by itself because it needs the process id to interrupt the run midway.
TEST(Video, CtrlCLeavesOnePlayablePartialVideoAndNothingElse) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = ts::fresh_dir("video-interrupted");
    ts::copy_whole_show(dir);
    // The names present before the run; what is new afterwards is found by comparing with them.
    const std::set<std::string> show = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.insert(e.path().filename().string());
        }
        return names;
    }();
    const std::string video = dir + "/show.mp4";
    // The leading dot keeps this file out of the final listing.
    const std::string err = dir + "/.stderr";
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        const std::string pcrun = std::string(KORVELTA_BIN_DIR) + "/pcrun";
        const std::string program = dir + "/korvelta.exe";
        execl(pcrun.c_str(), pcrun.c_str(), "--headless", "--no-progress", "--video-size",
              "320x240", "--video", video.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves the child without running the test process's
        // exit handlers, and 127 then fails the check for 130.
        _exit(127);
    }
    // Time enough for the encode to pass the 1 s of video required below.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    // The program must catch SIGINT, finish the file and exit by itself; death by the signal fails
    // here. 130 is the usual 128 plus signal number 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string said = ts::read_file(err);
    const std::string marker = "partial video: ";
    const size_t at = said.find(marker);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_NE(said.find(" s written to " + video), std::string::npos) << said;
    // atof stops at the first character that isn't part of the number: "partial video: 3.2 s
    // written to" gives 3.2.
    const double seconds = std::atof(said.c_str() + at + marker.size());
    EXPECT_GT(seconds, 1.0);
    const Probe p = probe(video);
    EXPECT_EQ(p.video_codec, "h264");
    EXPECT_EQ(p.audio_codec, "aac");
    // The length the message claims must be the length ffprobe finds in the file.
    EXPECT_NEAR(p.duration, seconds, 0.1);
    std::set<std::string> now;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The card record is the show's own, written once the loader has detected the card.
        if (show.count(name) == 0 && name[0] != '.' && name != "korvelta.cfg") {
            now.insert(name);
        }
    }
    EXPECT_EQ(now, std::set<std::string>{"show.mp4"});
}

}  // namespace
