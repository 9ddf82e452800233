// --video streamed to ffmpeg, headless: each container as ffprobe sees it, the checks made
// before anything runs, and an interrupted encode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/faults/fault_run.h"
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

// Waits for a fact, checked every few milliseconds, at most `seconds`.
bool wait_for(const std::function<bool()>& fact, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fact()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

size_t lines_in(const std::string& path) {
    const std::string text = ts::file_exists(path) ? ts::read_file(path) : std::string();
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// pcrun in the background on the whole show, with its frame log, its messages in dir/.stderr;
// in a process group of its own, as a terminal would start it.
pid_t start_show(const std::string& dir, const std::string& video,
                 const std::vector<std::string>& more = {}) {
    const std::string err = dir + "/.stderr";
    const std::string log = dir + "/.frames.log";
    std::vector<std::string> words = {std::string(KORVELTA_BIN_DIR) + "/pcrun",
                                      "--headless",
                                      "--no-progress",
                                      "--frame-log",
                                      log,
                                      "--video-size",
                                      "320x240",
                                      "--video",
                                      video};
    words.insert(words.end(), more.begin(), more.end());
    words.push_back(dir + "/korvelta.exe");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        std::freopen("/dev/null", "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// The show well under way: a second and a half of frames logged.
bool under_way(const std::string& dir) {
    constexpr size_t kFrames = 105;
    return wait_for([&] { return lines_in(dir + "/.frames.log") >= kFrames; }, 60);
}

// The exit status of a child that must end within `seconds`; -1 (and killed) if it did not.
int status_within(pid_t child, double seconds) {
    int status = 0;
    if (!wait_for([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return status;
}

pid_t ffmpeg_of(pid_t parent) {
    std::istringstream children(
        shell("cat /proc/" + std::to_string(parent) + "/task/*/children 2>/dev/null"));
    for (pid_t pid = 0; children >> pid;) {
        if (shell("cat /proc/" + std::to_string(pid) + "/comm 2>/dev/null") == "ffmpeg\n") {
            return pid;
        }
    }
    return 0;
}

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The card record is the show's own, written once the loader has detected the card.
        if (name[0] != '.' && name != "korvelta.cfg") {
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

// A span's sound stops at its end while the machine runs a little further; ffmpeg keeps the
// last frames until it has the sound's end, and at the default size they filled every buffer
// on the way: the sound must be closed as soon as it is whole, or the run stands still.
TEST(Video, ALosslessSpanAtTheDefaultSizeEnds) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = ts::fresh_dir("video-span-end");
    ts::copy_whole_show(dir);
    const std::string video = dir + "/span.mkv";
    const ts::RunOutput run = ts::run_headless(
        dir, "korvelta.exe", {}, {"--until", "30", "--max-seconds", "240", "--video", video});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Probe p = probe(video);
    EXPECT_EQ(p.audio_codec, "flac");
    EXPECT_EQ(p.frames, 2102);  // frame 2102 is the one on screen at 30 s: the span ends there
    EXPECT_NEAR(p.duration, 30.0, 0.05);
}

// The parts the video shows are its chapters, named as a person reads them, so players list
// and jump by them; the first begins with the video, each ends where the next begins.
TEST(Video, ThePartsAreTheFilesChaptersByName) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = ts::fresh_dir("video-chapters");
    ts::copy_whole_show(dir);
    for (const std::string name : {"parts.mp4", "parts.webm"}) {
        const std::string video = dir + "/" + name;
        const ts::RunOutput run =
            ts::run_headless(dir, "korvelta.exe", {},
                             {"--start-at", "korvelt2.dat", "--until", "korvelt4.dat",
                              "--video-size", "320x240", "--video", video});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string chapters = shell(
            "ffprobe -v error -show_entries chapter=start_time,end_time:chapter_tags=title -of "
            "csv=p=0 '" +
            video + "'");
        std::istringstream lines(chapters);
        std::vector<std::string> titles;
        std::vector<double> starts, ends;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string start, end, title;
            std::getline(fields, start, ',');
            std::getline(fields, end, ',');
            std::getline(fields, title);
            starts.push_back(std::atof(start.c_str()));
            ends.push_back(std::atof(end.c_str()));
            titles.push_back(title);
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"Grain logo", "Title logo"})) << chapters;
        ASSERT_EQ(starts.size(), 2u) << chapters;
        EXPECT_NEAR(starts[0], 0.0, 0.001);
        EXPECT_NEAR(starts[1], ends[0], 0.001);
        EXPECT_NEAR(ends[1], probe(video).duration, 0.1) << chapters;
    }
}

// pcrun --verify on a capture, in the show directory: its exit status and what it said.
int verify(const std::string& dir, const std::string& capture, std::string& said) {
    const std::string err = dir + "/verify.err";
    std::string command = "'";
    command += KORVELTA_BIN_DIR;
    command += "/pcrun' -C '" + dir + "' --verify '" + capture + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    said = ts::read_file(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A lossless capture says how it was made: the same run, made again, checks every picture of
// it, and a capture with one frame changed fails at that frame; a lossy one, or one that does
// not say how it was made, cannot be checked and says so.
TEST(Video, AVerifiedCaptureIsTheMachinesPictureFrameForFrame) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = jump_dir("video-verify");
    const std::string capture = dir + "/jump.mkv";
    const ts::RunOutput run =
        ts::run_headless(dir, "korvel11.dat", {}, {"--video-size", "320x240", "--video", capture});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string said;
    EXPECT_EQ(verify(dir, capture, said), 0) << said;
    EXPECT_NE(said.find("are the machine's pictures"), std::string::npos) << said;

    const std::string changed = dir + "/changed.mkv";
    shell("ffmpeg -v error -i '" + capture +
          "' -vf \"drawbox=enable='eq(n,100)':x=0:y=0:w=8:h=8:color=red\" -c:v ffv1 -c:a copy "
          "-map_metadata 0 '" +
          changed + "'");
    EXPECT_EQ(verify(dir, changed, said), 1) << said;
    EXPECT_NE(said.find("frame 100 of"), std::string::npos) << said;

    const std::string unsaid = dir + "/unsaid.mkv";
    shell("ffmpeg -v error -i '" + capture + "' -c copy -map_metadata -1 '" + unsaid + "'");
    EXPECT_EQ(verify(dir, unsaid, said), 2) << said;
    EXPECT_NE(said.find("carries no record"), std::string::npos) << said;

    const std::string lossy = dir + "/jump.mp4";
    ASSERT_EQ(
        ts::run_headless(dir, "korvel11.dat", {}, {"--video-size", "320x240", "--video", lossy})
            .exit_code,
        0);
    EXPECT_EQ(verify(dir, lossy, said), 2) << said;
    EXPECT_NE(said.find("not a lossless capture"), std::string::npos) << said;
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

TEST(Video, CtrlCToTheProcessGroupLeavesOnePlayablePartialVideoAndNothingElse) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = ts::fresh_dir("video-interrupted");
    ts::copy_whole_show(dir);
    std::set<std::string> expected = names_in(dir);
    const std::string video = dir + "/show.mp4";
    const pid_t child = start_show(dir, video);
    ASSERT_TRUE(under_way(dir));
    kill(-child, SIGINT);  // Ctrl+C at a terminal: pcrun and the programs it runs
    const int status = status_within(child, 60);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string said = ts::read_file(dir + "/.stderr");
    const std::string marker = "partial video: ";
    const size_t at = said.find(marker);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_NE(said.find(" s written to " + video), std::string::npos) << said;
    const double seconds = std::atof(said.c_str() + at + marker.size());
    EXPECT_GT(seconds, 1.0);
    const Probe p = probe(video);
    EXPECT_EQ(p.video_codec, "h264");
    EXPECT_EQ(p.audio_codec, "aac");
    EXPECT_NEAR(p.duration, seconds, 0.1);
    expected.insert("show.mp4");
    EXPECT_EQ(names_in(dir), expected);
}

// The samples of a file's first sound stream as 16-bit stereo at its own rate, and that rate.
std::vector<int16_t> decoded_sound(const std::string& path, int& rate) {
    rate = std::atoi(shell("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate "
                           "-of csv=p=0 '" +
                           path + "'")
                         .c_str());
    const std::string bytes =
        shell("ffmpeg -v error -i '" + path + "' -map 0:a:0 -f s16le -ac 2 -");
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

// The first sample louder than a whisper, in seconds.
double first_loud_second(const std::vector<int16_t>& stereo, int rate) {
    constexpr int kLoud = 512;
    const auto at =
        std::find_if(stereo.begin(), stereo.end(), [](int16_t s) { return std::abs(s) > kLoud; });
    return static_cast<double>((at - stereo.begin()) / 2) / rate;
}

// The setup's lines each end at a key, and "n" at its question opens its card menu, where the
// Enter a headless run gives a waiting program is no choice: the card never starts.
std::vector<std::string> setup_that_never_ends() {
    constexpr int kKeys = 12;
    std::string keys;
    for (int second = 1; second <= kKeys; ++second) {
        keys += std::to_string(second) + "s:n ";
    }
    return {"--keys", keys};
}

bool partial_holds_frames(const std::string& dir, const std::string& name) {
    constexpr uintmax_t kMoreThanHeaders = 64 * 1024;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().rfind(name + ".partial-", 0) == 0 &&
            e.file_size() > kMoreThanHeaders) {
            return true;
        }
    }
    return false;
}

// Interrupted before the card starts, a video holds every frame logged beside silence as long
// as the picture, and its directory nothing else. ffmpeg runs from the first frame in each
// container, a lossless one's sound kept beside it in a file of pcrun's own.
TEST(Video, InterruptedBeforeTheCardStartsEveryFrameIsThereBesideSilence) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    for (const char* extension : {"mp4", "webm", "mkv"}) {
        SCOPED_TRACE(extension);
        const std::string dir = ts::fresh_dir(std::string("video-before-card-") + extension);
        ts::copy_whole_show(dir);
        std::set<std::string> expected = names_in(dir);
        const std::string name = std::string("setup.") + extension;
        const pid_t child = start_show(dir, dir + "/" + name, setup_that_never_ends());
        constexpr size_t kFrames = 300;
        ASSERT_TRUE(wait_for([&] { return lines_in(dir + "/.frames.log") >= kFrames; }, 60));
        EXPECT_TRUE(
            wait_for([&] { return ffmpeg_of(child) > 0 && partial_holds_frames(dir, name); }, 60));
        kill(-child, SIGINT);
        const int status = status_within(child, 60);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 130);
        const Probe p = probe(dir + "/" + name);
        const long logged = static_cast<long>(lines_in(dir + "/.frames.log"));
        EXPECT_GE(logged, static_cast<long>(kFrames));
        EXPECT_EQ(p.frames, logged);
        int rate = 0;
        const std::vector<int16_t> sound = decoded_sound(dir + "/" + name, rate);
        ASSERT_GT(rate, 0);
        EXPECT_NEAR(static_cast<double>(sound.size()) / 2 / rate, logged * kSecondsPerFrame, 0.03);
        EXPECT_TRUE(std::all_of(sound.begin(), sound.end(), [](int16_t s) { return s == 0; }));
        expected.insert(name);
        EXPECT_EQ(names_in(dir), expected);
    }
}

// Interrupted once the music plays, a lossless video's sound is the card's own, sample for
// sample the WAV of the same run from the first frame to the video's end, and nothing but the
// two files is left beside the show.
TEST(Video, InterruptedInTheMusicALosslessVideoHasTheWavsSamples) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    constexpr double kPastTheMusicsStart = 27.0;
    const std::string dir = ts::fresh_dir("video-interrupted-music");
    ts::copy_whole_show(dir);
    std::set<std::string> expected = names_in(dir);
    const std::string video = dir + "/show.mkv";
    const std::string wav = dir + "/show.wav";
    const pid_t child = start_show(dir, video, {"--wav", wav});
    const auto frames = static_cast<size_t>(std::ceil(kPastTheMusicsStart / kSecondsPerFrame));
    ASSERT_TRUE(wait_for([&] { return lines_in(dir + "/.frames.log") > frames; }, 120));
    kill(-child, SIGINT);
    const int status = status_within(child, 60);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130) << ts::read_file(dir + "/.stderr");
    const long logged = static_cast<long>(lines_in(dir + "/.frames.log"));
    const Probe p = probe(video);
    EXPECT_EQ(p.audio_codec, "flac");
    EXPECT_EQ(p.frames, logged);
    int video_rate = 0;
    int wav_rate = 0;
    const std::vector<int16_t> heard = decoded_sound(video, video_rate);
    const std::vector<int16_t> played = decoded_sound(wav, wav_rate);
    EXPECT_EQ(video_rate, wav_rate);
    ASSERT_GT(video_rate, 0);
    EXPECT_NEAR(static_cast<double>(heard.size()) / 2 / video_rate, logged * kSecondsPerFrame,
                kSecondsPerFrame);
    ASSERT_LT(first_loud_second(played, wav_rate), kPastTheMusicsStart);
    ASSERT_LE(heard.size(), played.size());
    const auto differs = std::mismatch(heard.begin(), heard.end(), played.begin());
    EXPECT_EQ(differs.first - heard.begin(), heard.end() - heard.begin())
        << "the video's sound is not the WAV's";
    expected.insert({"show.mkv", "show.wav"});
    EXPECT_EQ(names_in(dir), expected);
}

// A span across the card's start: ffmpeg took silence from the first frame at 48000 Hz, then the
// card's 20000 Hz resampled, and the music starts where the same run's WAV has it.
TEST(Video, TheResampledMusicStartsWhereTheWavHasIt) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    constexpr int kVideoRate = 48000;
    constexpr double kWithin = 0.002;
    const std::string dir = ts::fresh_dir("video-music-start");
    ts::copy_whole_show(dir);
    for (const std::string name : {"span.mp4", "span.webm"}) {
        SCOPED_TRACE(name);
        const std::string video = dir + "/" + name;
        const std::string wav = video + ".wav";
        const ts::RunOutput run = ts::run_headless(
            dir, "korvelta.exe", {},
            {"--until", "30", "--video-size", "320x240", "--video", video, "--wav", wav});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        int video_rate = 0;
        int wav_rate = 0;
        const std::vector<int16_t> heard = decoded_sound(video, video_rate);
        const std::vector<int16_t> played = decoded_sound(wav, wav_rate);
        EXPECT_EQ(video_rate, kVideoRate);
        const double music = first_loud_second(played, wav_rate);
        ASSERT_GT(music, 20.0) << "the music starts after the setup";
        ASSERT_LT(music, 30.0);
        EXPECT_NEAR(first_loud_second(heard, video_rate), music, kWithin);
    }
}

// The lossless video's sound goes in by a copy of the encoded picture at the end: where that
// copy fails, the picture stays under the target's name, and the run says the capture lacks
// its sound and fails rather than ending as if the video were whole.
TEST(Video, ALosslessVideoWhoseSoundCannotGoInKeepsThePictureAndFails) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = ts::fresh_dir("video-sound-copy-fails");
    ts::copy_whole_show(dir);
    const std::string tools = dir + "/tools";
    fs::create_directories(tools);
    // The encode is the real ffmpeg's; the copy pass (it reads the metadata from its input)
    // fails.
    ts::write_file(tools + "/ffmpeg",
                   "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = ffmetadata ] && exit 1; done\n"
                   "exec " +
                       shell("command -v ffmpeg | tr -d '\\n'") + " \"$@\"\n");
    fs::permissions(tools + "/ffmpeg", fs::perms::owner_all);
    std::set<std::string> expected = names_in(dir);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin";
    setenv("PATH", (tools + ":" + path).c_str(), 1);
    const std::string video = dir + "/span.mkv";
    const ts::RunOutput run = ts::run_headless(
        dir, "korvelta.exe", {}, {"--until", "27", "--video-size", "320x240", "--video", video});
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(run.exit_code, 3);  // the host could not record
    EXPECT_NE(run.err.find("the video " + video + " has no sound (the picture is kept)"),
              std::string::npos)
        << run.err;
    const Probe p = probe(video);
    EXPECT_GT(p.frames, 0);
    EXPECT_EQ(p.audio_codec, "");
    expected.insert("span.mkv");
    EXPECT_EQ(names_in(dir), expected) << "nothing of pcrun's own beside the target";
}

// ffmpeg gone in mid-run: pcrun stops at once, says why in one line, and leaves the target as it
// found it (here a file of the same name from before), with nothing of its own beside it (a
// lossless video's sound file neither).
TEST(Video, AKilledEncoderEndsTheRunInOneLineAndTouchesNothing) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    for (const char* name : {"show.mp4", "show.mkv"}) {
        SCOPED_TRACE(name);
        const std::string dir = ts::fresh_dir(std::string("video-encoder-killed-") + name);
        ts::copy_whole_show(dir);
        const std::string video = dir + "/" + name;
        ts::write_file(video, "a video from before");
        const std::set<std::string> expected = names_in(dir);
        const pid_t child = start_show(dir, video);
        // ffmpeg starts with the first frame; a second on, the encode is well under way.
        pid_t encoder = 0;
        ASSERT_TRUE(wait_for([&] { return (encoder = ffmpeg_of(child)) > 0; }, 60));
        const size_t started = lines_in(dir + "/.frames.log");
        ASSERT_TRUE(wait_for([&] { return lines_in(dir + "/.frames.log") > started + 70; }, 60));
        kill(encoder, SIGKILL);
        const int status = status_within(child, 10);
        ASSERT_NE(status, -1) << "pcrun did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        const std::string said = ts::read_file(dir + "/.stderr");
        EXPECT_EQ(said, "pcrun: ffmpeg could not encode " + video +
                            ": ffmpeg ended on signal 9 (Killed) (no video written)\n");
        EXPECT_EQ(ts::read_file(video), "a video from before");
        EXPECT_EQ(names_in(dir), expected);
    }
}

// The disk fills in mid-run: the run ends with ffmpeg's own words for it, and what was
// written of the video is gone with the space it took.
TEST(Video, AFullDiskEndsTheRunInFfmpegsWords) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = jump_dir("video-full-disk");
    const faults::SmallDisk disk(dir + "/disk", "128k");
    if (disk.path.empty()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    const std::string video = disk.path + "/jump.mp4";
    const ts::RunOutput run =
        ts::run_headless(dir, "korvel11.dat", {}, {"--video-size", "320x240", "--video", video});
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.err.rfind("pcrun: ffmpeg could not encode " + video + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("No space left on device (no video written)\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(fs::is_empty(disk.path));
}

// The video takes the permissions any new file gets, not those of a temporary one.
TEST(Video, TheVideoHasTheModeOfANewFile) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const std::string dir = jump_dir("video-mode");
    const std::string video = dir + "/jump.gif";
    const mode_t mask = umask(022);
    const ts::RunOutput run =
        ts::run_headless(dir, "korvel11.dat", {}, {"--video-size", "320x240", "--video", video});
    umask(mask);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(fs::status(video).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
}

// A machine without a card: the video's sound is silence made up beside the picture (ffmpeg
// once waited for sound that never came, at the first frame).
TEST(Video, WithoutASoundCardEachContainerIsPlayable) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    struct Case {
        const char* extension;
        const char* video;
        const char* audio;
    };
    for (const Case& c :
         {Case{"mp4", "h264", "aac"}, Case{"mkv", "ffv1", "flac"}, Case{"webm", "vp9", "opus"}}) {
        SCOPED_TRACE(c.extension);
        const std::string dir = jump_dir(std::string("video-silent-") + c.extension);
        const std::string video = dir + "/jump." + c.extension;
        const ts::RunOutput run =
            ts::run_headless(dir, "korvel11.dat", {},
                             {"--sound", "none", "--frame-log", dir + "/frames.log", "--video-size",
                              "320x240", "--video", video});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const long logged = static_cast<long>(ts::read_frame_log(dir + "/frames.log").size());
        const Probe p = probe(video);
        EXPECT_EQ(p.video_codec, c.video);
        EXPECT_EQ(p.audio_codec, c.audio);
        EXPECT_EQ(p.frames, logged);
        EXPECT_NEAR(p.duration, logged * kSecondsPerFrame, 0.1);
    }
}

// What stands at the target and cannot be written over is refused before anything runs, and
// stays as it was.
TEST(Video, ATargetThatIsADirectoryOrReadOnlyIsRefusedAndKept) {
    const std::string dir = jump_dir("video-target-kept");
    const std::string folder = dir + "/folder.mp4";
    fs::create_directories(folder + "/inside");
    const std::string kept = dir + "/kept.mp4";
    ts::write_file(kept, "not ours");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        std::string video, said;
    };
    for (const Case& c :
         {Case{folder, "cannot write the video " + folder + ": Is a directory"},
          Case{kept, "cannot write the video " + kept + ": the file is read-only"}}) {
        SCOPED_TRACE(c.video);
        const ts::RunOutput run = ts::run_headless(dir, "korvel11.dat", {}, {"--video", c.video});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, "pcrun: " + c.said + "\n");
    }
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    EXPECT_EQ(ts::read_file(kept), "not ours");
    EXPECT_EQ(left_in(dir), (std::set<std::string>{"folder.mp4", "kept.mp4"}));
}

// A player shows the colours the machine did: the stream says how its YUV was made, and a frame
// decoded as a player would comes within 2 of 255 of the PNG of the same frame in each channel.
TEST(Video, ADecodedFrameHasTheColoursOfItsPng) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    constexpr int kWidth = 320, kHeight = 240;
    constexpr int64_t kFrame = 100;  // well into the effect, past the fade
    for (const char* extension : {"mp4", "webm"}) {
        SCOPED_TRACE(extension);
        const std::string dir = jump_dir(std::string("video-colours-") + extension);
        const std::string video = dir + "/jump." + extension;
        const ts::RunOutput run = ts::run_headless(
            dir, "korvel11.dat", {},
            {"--record", dir + "/frames", "--video-size", "320x240", "--video", video});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(shell("ffprobe -v error -select_streams v -show_entries "
                        "stream=color_space,color_range,color_primaries,color_transfer -of "
                        "default=noprint_wrappers=1 '" +
                        video + "'"),
                  "color_range=tv\ncolor_space=smpte170m\ncolor_transfer=smpte170m\n"
                  "color_primaries=smpte170m\n");
        ts::Picture png;
        ASSERT_TRUE(ts::read_png(ts::frame_png(dir + "/frames", kFrame), png));
        ASSERT_TRUE(png.indexed);
        const std::string raw =
            shell("ffmpeg -v error -i '" + video + "' -vf 'select=eq(n\\," +
                  std::to_string(kFrame) + ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
        ASSERT_EQ(raw.size(), static_cast<size_t>(kWidth) * kHeight * 3);
        double difference[3] = {};  // shown less made, summed: a wrong matrix or range shifts it
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t index =
                    png.pixels[static_cast<size_t>(y * png.height / kHeight) * png.width +
                               x * png.width / kWidth];
                for (int ch = 0; ch < 3; ++ch) {
                    const int shown = static_cast<uint8_t>(raw[(y * kWidth + x) * 3 + ch]);
                    difference[ch] += shown - png.palette[index * 3 + ch];
                }
            }
        }
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_LE(std::abs(difference[ch] / (kWidth * kHeight)), 2.0) << "channel " << ch;
        }
    }
}

}  // namespace

namespace {

// At 60 or 50 frames a second each frame of a lossless video is exactly the machine's picture
// on the screen at that frame's time: the one of the last retrace at or before it.
TEST(Video, AtAnotherFrameRateEachFrameIsThePictureOnScreenAtItsTime) {
    if (!have_ffmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    constexpr int kWidth = 320, kHeight = 240;
    for (const int fps : {60, 50}) {
        SCOPED_TRACE(fps);
        const std::string dir = jump_dir("video-fps-" + std::to_string(fps));
        const std::string video = dir + "/jump.mkv";
        const ts::RunOutput run = ts::run_headless(
            dir, "korvel11.dat", {},
            {"--video-fps", std::to_string(fps), "--record", dir + "/frames", "--frame-log",
             dir + "/frames.log", "--video-size", "320x240", "--video", video});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const long logged = static_cast<long>(ts::read_frame_log(dir + "/frames.log").size());
        const double seconds = logged * kSecondsPerFrame;
        const Probe p = probe(video);
        EXPECT_EQ(p.frames, static_cast<long>(std::ceil(seconds * fps)));
        EXPECT_NEAR(p.duration, seconds, 0.1);
        // From frame 2 on, past the text screen the PNG draws at its own size; at 60 a second
        // output 6 shows frame 7, for frame 6 is never on screen at an output's time.
        for (const long k : {2L, 6L, 100L, p.frames - 1}) {
            SCOPED_TRACE(k);
            // Output k at k / fps s; the frame on screen then, counted in exact retraces.
            const long frame = static_cast<long>(k * 125875L / (1796L * fps));
            ts::Picture png;
            ASSERT_TRUE(ts::read_png(ts::frame_png(dir + "/frames", frame), png));
            const std::string raw =
                shell("ffmpeg -v error -i '" + video + "' -vf 'select=eq(n\\," + std::to_string(k) +
                      ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
            EXPECT_TRUE(raw == ts::scaled_rgb(png, kWidth, kHeight));
        }
    }
}

TEST(Video, AFrameRateThatIsNotAWholeNumberIsRefusedInOneLine) {
    const std::string dir = jump_dir("video-fps-bad");
    for (const char* fps : {"0", "61.5", "-50", "241", "sixty"}) {
        SCOPED_TRACE(fps);
        const ts::RunOutput run = ts::run_headless(dir, "korvel11.dat", {},
                                                   {"--video-fps", fps, "--video", dir + "/v.mp4"});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find("--video-fps: expected whole frames a second from 1 to 240"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(left_in(dir), std::set<std::string>{});
}

}  // namespace
