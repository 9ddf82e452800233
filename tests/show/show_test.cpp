// The whole show, headless, as a user starts it: the loader, the setup dialog, every effect in
// its slot, the closing screen and the music's fade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/slot_files.h"

namespace {
namespace ts = testing_support;
namespace fs = std::filesystem;

const std::vector<std::string> kSlotFiles = ts::part_files();

struct Show {
    ts::RunOutput run;
    std::vector<std::string> execs;  // the EXEC trace, one line per child
    std::string dir;
};

Show run_show(const std::string& name, const std::vector<std::string>& args,
              std::vector<std::string> options) {
    Show show;
    show.dir = ts::fresh_dir(name);
    ts::copy_whole_show(show.dir);
    const std::string trace = show.dir + "/exec.log";
    setenv("KORVELTA_EXEC_LOG", trace.c_str(), 1);
    show.run = ts::run_headless(show.dir, "korvelta.exe", args, options);
    unsetenv("KORVELTA_EXEC_LOG");
    std::istringstream lines(ts::read_file(trace));
    for (std::string line; std::getline(lines, line);) {
        show.execs.push_back(line);
    }
    return show;
}

std::string ran(const std::string& program, const std::string& word = "0000") {
    return program + (program == "korvel19.dat" ? " \"\"" : " \"DemoRun\"") + " -> " + word;
}

int64_t last_frame(const std::string& record) {
    int64_t last = -1;
    for (const auto& entry : fs::directory_iterator(record)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("frame-", 0) == 0) {
            last = std::max<int64_t>(last, std::stoll(name.substr(6, 6)));
        }
    }
    return last;
}

// 16-bit samples of a WAV written by pcrun (its header is 44 bytes).
std::vector<int16_t> wav_samples(const std::string& path) {
    const std::string bytes = ts::read_file(path);
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                               (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return samples;
}

double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(Show, RunsEveryProgramInSlotOrderToTheClosingScreenAndTheFade) {
    const std::string record = ts::fresh_dir("show-whole-record");
    const Show show = run_show("show-whole", {}, {"--record", record});
    ASSERT_EQ(show.run.exit_code, 0) << show.run.out << show.run.err;
    std::vector<std::string> expected = {ran("korvel19.dat")};
    for (const std::string& slot : kSlotFiles) {
        expected.push_back(ran(slot));
    }
    EXPECT_EQ(show.execs, expected);

    // The last frame is the closing screen, as the screen file shows in text mode (the cursor
    // row aside, whose blink depends on the frame number).
    const std::string reference = ts::fresh_dir("show-whole-closing");
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/process_fixture", reference + "/show.exe");
    ts::copy_from_show(reference, {"vandrope.bin"});
    ts::run_headless(reference, "show.exe", {"textscreen", "vandrope.bin"},
                     {"--record", reference + "/rec"});
    ts::Picture shown, expected_screen;
    ASSERT_TRUE(ts::read_png(ts::frame_png(record, last_frame(record)), shown));
    ASSERT_TRUE(ts::read_png(ts::frame_png(reference + "/rec", last_frame(reference + "/rec")),
                             expected_screen));
    ASSERT_EQ(shown.width, 720);
    const size_t above_cursor_row = static_cast<size_t>(720) * 384 * 3;
    EXPECT_TRUE(std::equal(shown.pixels.begin(), shown.pixels.begin() + above_cursor_row,
                           expected_screen.pixels.begin()));

    // The music ends with the fade: loud two seconds before its last sound, near silent at it.
    const std::vector<int16_t> samples = wav_samples(record + "/audio.wav");
    size_t end = samples.size();
    while (end > 0 && samples[end - 1] == 0) {
        --end;
    }
    const size_t rate_samples = 20000 * 2;  // stereo at the mixing rate
    ASSERT_GT(end, 10 * rate_samples);
    const double before_fade = rms(samples, end - 2 * rate_samples, rate_samples / 5);
    const double fade_end = rms(samples, end - rate_samples / 10, rate_samples / 10);
    EXPECT_GT(before_fade, 500);
    EXPECT_LT(fade_end * 8, before_fade);
}

uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// The frames and the sound of the whole show stay as they are unless a change means them to.
TEST(Show, FramesAndSoundMatchTheGoldenRun) {
    const std::string out = ts::fresh_dir("show-golden-out");
    const Show show = run_show("show-golden", {},
                               {"--frame-log", out + "/frames.log", "--wav", out + "/show.wav"});
    ASSERT_EQ(show.run.exit_code, 0) << show.run.err;
    const std::string frames = ts::read_file(out + "/frames.log");
    ASSERT_FALSE(frames.empty());
    char wav_hash[32];
    std::snprintf(wav_hash, sizeof wav_hash, "%016llx\n",
                  static_cast<unsigned long long>(fnv1a(ts::read_file(out + "/show.wav"))));
    const std::string golden = std::string(KORVELTA_SOURCE_DIR) + "/tests/show/golden/";
    ts::expect_golden(frames, golden + "show.framelog");
    ts::expect_golden(wav_hash, golden + "show.wav.fnv1a");
}

TEST(Show, KeysSkipPartsAndEndTheShow) {
    // Enter answers the setup; from slot 2 the title runs first, and Esc in it also skips
    // the tumbling logo; F10 in the next part goes to the closing screen.
    const Show show = run_show("show-keys", {"2"},
                               {"--keys", "24s:enter 28s:press:esc 28.2s:release:esc 31s:f10"});
    ASSERT_EQ(show.run.exit_code, 0) << show.run.err;
    const std::vector<std::string> expected = {ran("korvel19.dat"), ran("korvelt3.dat", "000B"),
                                               ran("korvelt5.dat", "000A")};
    EXPECT_EQ(show.execs, expected);
}

}  // namespace
