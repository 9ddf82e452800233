// The whole show as a viewer meets it headless: the last screen held, chapters, and starts
// part-way that show exactly what a straight run shows from there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "tests/support/program_run.h"
#include "tests/support/slot_files.h"

namespace {
namespace ts = testing_support;

// Comparisons of sound start after the header, because its length fields differ between runs of
// different length.
constexpr size_t kWavHeader = 44;
constexpr size_t kSampleFrameBytes = 4;  // the show mixes 16-bit stereo
constexpr uint32_t kMixRate = 20000;

struct Outputs {
    ts::RunOutput run;
    std::string frames;  // the frame log
    std::string wav;
};

// The logs of the previous run in the same directory are removed first, so a run that writes
// nothing cannot be judged by old files. The options are taken by value: the paths added here do
// not reach the caller's vector. With held set, the run goes through run_pcrun, which the closing
// screen test uses to get the default hold.
Outputs run_show(const std::string& dir, std::vector<std::string> options, bool held = false,
                 const std::vector<std::string>& args = {}) {
    const std::string log = dir + "/frames.log";
    const std::string wav = dir + "/show.wav";
    std::remove(log.c_str());
    std::remove(wav.c_str());
    options.insert(options.end(), {"--frame-log", log, "--wav", wav});
    Outputs out;
    out.run = held ? ts::run_pcrun(dir, "korvelta.exe", args, options)
                   : ts::run_headless(dir, "korvelta.exe", args, options);
    out.frames = ts::read_file(log);
    out.wav = ts::read_file(wav);
    return out;
}

// The frame log's lines from frame `first` on.
std::string frames_from(const std::string& log, int64_t first) {
    // Log lines begin with the frame number in six digits and a space, so frame 4000 is looked up
    // as "004000 ". A frame that is not in the log gives an empty string.
    char key[16];
    std::snprintf(key, sizeof key, "%06lld ", static_cast<long long>(first));
    const size_t at = log.find(key);
    return at == std::string::npos ? std::string() : log.substr(at);
}

// The WAV's samples from the time of frame `first` on.
std::string sound_from(const std::string& wav, int64_t first) {
    // Multiplying before dividing keeps the part below a second, and 128 bits keep the product
    // from overflowing. A retrace at 90.5 s would give 90.5 * 20000 = 1810000 sample frames to
    // skip, or 7240000 bytes after the header.
    const uint64_t skip = static_cast<uint64_t>(static_cast<__int128>(pc::retrace_time_ns(first)) *
                                                kMixRate / pc::kNsPerSecond);
    const size_t at = kWavHeader + skip * kSampleFrameBytes;
    // substr throws for a position past the end, so a time beyond the sound is answered with an
    // empty string.
    return at > wav.size() ? std::string() : wav.substr(at);
}

struct Chapter {
    std::string name;
    int64_t frame;
};

// Gets the chapters by running the loader with --chapters and reading its standard output, one
// program a line. A failed run is only reported, as a fatal assertion cannot be used in a function
// that returns a value; callers must check the result before indexing it.
std::vector<Chapter> chapters(const std::string& dir, const std::vector<std::string>& options,
                              const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = {"--chapters"};
    all.insert(all.end(), options.begin(), options.end());
    const ts::RunOutput run = ts::run_headless(dir, "korvelta.exe", args, all);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<Chapter> found;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        Chapter c;
        std::string at;
        fields >> c.name >> at;
        // Skips the one character in front of the number: a field "@4000" gives 4000.
        c.frame = std::atoll(at.c_str() + 1);
        found.push_back(c);
    }
    return found;
}

// The copied show and one straight run are made once and shared by the tests of this suite. The
// outputs are held in memory, so later runs may replace the log files in the same directory
// without changing what they are compared with.
class Viewer : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new std::string(ts::fresh_dir("viewer-show"));
        ts::copy_whole_show(*dir_);
        // Needs the copy above to be complete, since the run starts from that directory.
        straight_ = new Outputs(run_show(*dir_, {}));
    }
    static void TearDownTestSuite() {
        delete straight_;
        delete dir_;
    }
    static std::string* dir_;
    static Outputs* straight_;
};
std::string* Viewer::dir_ = nullptr;
Outputs* Viewer::straight_ = nullptr;

TEST_F(Viewer, TheClosingScreenStaysFiveSecondsByDefaultAndNotWithHoldZero) {
    ASSERT_EQ(straight_->run.exit_code, 0) << straight_->run.err;
    const Outputs held = run_show(*dir_, {}, true);
    ASSERT_EQ(held.run.exit_code, 0) << held.run.err;
    // The held run is the straight run and then five seconds more of the closing screen (its
    // cursor blinking), in the text mode, with silence.
    ASSERT_EQ(held.frames.substr(0, straight_->frames.size()), straight_->frames);
    // The assertion above also guards this substr, which would throw if the held log were shorter
    // than the straight one.
    std::istringstream rest(held.frames.substr(straight_->frames.size()));
    std::set<std::string> pictures;
    int64_t count = 0;
    for (std::string line; std::getline(rest, line); ++count) {
        // In a log line the mode stands at columns 7 and 8 and the picture from column 10. Leaving
        // out the frame number lets equal pictures in different frames compare equal.
        EXPECT_EQ(line.substr(7, 2), "03") << line;
        pictures.insert(line.substr(10));
        EXPECT_NE(straight_->frames.find(line.substr(10)), std::string::npos) << line;
    }
    // The hold need not begin exactly on a retrace, so one frame more or less is accepted.
    EXPECT_NEAR(count, pc::frame_at(5 * pc::kNsPerSecond), 1);
    EXPECT_LE(pictures.size(), 2u);
    ASSERT_EQ(held.wav.substr(kWavHeader, straight_->wav.size() - kWavHeader),
              straight_->wav.substr(kWavHeader));
    const std::string added = held.wav.substr(straight_->wav.size());
    // Five seconds are 5 * 20000 * 4 = 400000 bytes; the tolerance is two sample frames, or 8
    // bytes.
    EXPECT_NEAR(static_cast<double>(added.size()), 5.0 * kMixRate * kSampleFrameBytes,
                kSampleFrameBytes * 2.0);
    // The argument must be a character: the string literal "\0" would count as an empty set of
    // characters.
    EXPECT_EQ(added.find_first_not_of('\0'), std::string::npos);
}

TEST_F(Viewer, StartingAtATimeAFrameOrAProgramShowsWhatAStraightRunShowsThere) {
    const std::vector<Chapter> found = chapters(*dir_, {});
    int64_t credits = -1;
    for (const Chapter& c : found) {
        // Stays at -1 when the program is not listed, which the assertion after the loop catches
        // before the value is used as a frame.
        credits = c.name == "korvel17.dat" ? c.frame : credits;
    }
    ASSERT_GT(credits, 0);
    struct Case {
        std::string when;
        int64_t first;
    };
    // The same kind of start is given in three notations. 1:30.5 is 90.5 s, hence 90500 ms, and is
    // turned into a frame by the show's own clock.
    const std::vector<Case> cases = {
        {"1:30.5", pc::frame_at(90500 * pc::kNsPerMillisecond)},
        {"@4000", 4000},
        {"korvel17.dat", credits},
    };
    for (const Case& c : cases) {
        const Outputs from = run_show(*dir_, {"--start-at", c.when});
        ASSERT_EQ(from.run.exit_code, 0) << c.when << ": " << from.run.err;
        EXPECT_EQ(from.frames, frames_from(straight_->frames, c.first)) << c.when;
        // These 28 bytes hold the WAVE tag and the format. The range leaves out the two length
        // fields, at bytes 4 and 40, which are smaller when the run starts part-way.
        EXPECT_EQ(from.wav.substr(8, 28), straight_->wav.substr(8, 28)) << c.when;
        // Compared inside EXPECT_TRUE so that a mismatch does not print both sound buffers.
        EXPECT_TRUE(from.wav.substr(kWavHeader) == sound_from(straight_->wav, c.first)) << c.when;
    }
}

// A span from one program's start to the next's is that part of the straight run, frame for
// frame and sample for sample, with no last screen held after it.
TEST_F(Viewer, ASpanUntilTheNextProgramIsExactlyThatPart) {
    const std::vector<Chapter> found = chapters(*dir_, {});
    int64_t credits = -1, swing = -1;
    for (const Chapter& c : found) {
        credits = c.name == "korvel17.dat" ? c.frame : credits;
        swing = c.name == "korvel18.dat" ? c.frame : swing;
    }
    ASSERT_GT(swing, credits);
    const Outputs span = run_show(*dir_, {"--start-at", "korvel17.dat", "--until", "korvel18.dat"});
    ASSERT_EQ(span.run.exit_code, 0) << span.run.err;
    const std::string whole = frames_from(straight_->frames, credits);
    const std::string tail = frames_from(straight_->frames, swing);
    EXPECT_EQ(span.frames, whole.substr(0, whole.size() - tail.size()));
    const std::string sound = sound_from(straight_->wav, credits);
    const std::string after = sound_from(straight_->wav, swing);
    EXPECT_TRUE(span.wav.substr(kWavHeader) == sound.substr(0, sound.size() - after.size()))
        << span.wav.size() << " bytes";

    // A span that ends before it starts, or past the run's end: one line, exit 2, nothing.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--start-at", "1:00", "--until", "0:59"},
          {"--until", "@100000"},
          {"--until", "korvelt2.dat", "--start-at", "korvel17.dat"}}) {
        const Outputs none = run_show(*dir_, bad);
        EXPECT_EQ(none.run.exit_code, 2) << bad[1];
        EXPECT_EQ(std::count(none.run.err.begin(), none.run.err.end(), '\n'), 1) << none.run.err;
        EXPECT_FALSE(ts::file_exists(*dir_ + "/frames.log")) << bad[1];
    }
}

TEST_F(Viewer, ChaptersAreTheProgramsTheRunStartsInOrder) {
    const std::vector<Chapter> found = chapters(*dir_, {});
    const std::vector<std::string> expected = ts::program_files();
    std::vector<std::string> names;
    for (size_t i = 0; i < found.size(); ++i) {
        names.push_back(found[i].name);
        if (i > 0) {
            EXPECT_GE(found[i].frame, found[i - 1].frame) << found[i].name;
        }
    }
    EXPECT_EQ(names, expected);
    // Each line names the part in words and where it ends: the frame before the next one's.
    const ts::RunOutput listed = ts::run_headless(*dir_, "korvelta.exe", {}, {"--chapters"});
    EXPECT_NE(listed.out.find("korvel17.dat"), std::string::npos);
    EXPECT_NE(listed.out.find("Credits scroller"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("to @" + std::to_string(found.back().frame - 1)), std::string::npos)
        << listed.out;
    const ts::RunOutput site = ts::run_headless(*dir_, "korvelta.exe", {}, {"--chapter-list"});
    ASSERT_EQ(site.exit_code, 0) << site.err;
    EXPECT_EQ(site.out.substr(0, 5), "0:00 ") << site.out;
    EXPECT_NE(site.out.find("2:09 Credits scroller\n"), std::string::npos) << site.out;
    // Each part's first frame is where the straight run's picture changes to it.
    ASSERT_FALSE(found.empty());
    EXPECT_NE(frames_from(straight_->frames, found.back().frame), "");
}

// The survey behind --chapters is a straight run that writes nothing where the show is: the
// loader's card record, made when there is none, goes elsewhere and is gone after.
TEST(Chapters, LeaveTheShowDirectoryAsItWasAndRefuseOptionsTheyIgnore) {
    const std::string dir = ts::fresh_dir("chapters-untouched");
    ts::copy_whole_show(dir);
    std::remove((dir + "/korvelta.cfg").c_str());
    const ts::RunOutput listed = ts::run_headless(dir, "korvelta.exe", {}, {"--chapters"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_NE(listed.out.find("korvel18.dat"), std::string::npos) << listed.out;
    EXPECT_FALSE(ts::file_exists(dir + "/korvelta.cfg"));
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--start-at", "30"}, {"--frame-log", dir + "/f.log"}}) {
        std::vector<std::string> options = {"--chapters"};
        options.insert(options.end(), extra.begin(), extra.end());
        const ts::RunOutput refused = ts::run_headless(dir, "korvelta.exe", {}, options);
        EXPECT_EQ(refused.exit_code, 2) << extra[0];
        EXPECT_NE(refused.err.find(extra[0] + " is not for it"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "") << extra[0];
    }
}

// A card record already where the show is stays the very file it was: the survey's setup
// rewrites the record (a new file, the old one deleted, the new one renamed), and all of that
// happens only in the survey's own directory.
TEST(Chapters, KeepTheCardRecordThatIsThere) {
    const std::string dir = ts::fresh_dir("chapters-keep-record");
    ts::copy_whole_show(dir);
    const std::string record = dir + "/korvelta.cfg";
    std::remove(record.c_str());
    const ts::RunOutput made = ts::run_headless(dir, "korvelta.exe", {}, {"--until", "10"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string before = ts::read_file(record);
    ASSERT_FALSE(before.empty());
    struct stat was {};
    ASSERT_EQ(stat(record.c_str(), &was), 0);
    const ts::RunOutput listed = ts::run_headless(dir, "korvelta.exe", {}, {"--chapters"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    struct stat now {};
    ASSERT_EQ(stat(record.c_str(), &now), 0) << "the survey took the record away";
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(ts::read_file(record), before);
}

TEST_F(Viewer, AStartFollowsTheRoadTheKeysTake) {
    // Enter answers the setup; from slot 2 the title runs first, and Esc in it also skips the
    // tumbling logo; F10 in the next part goes to the closing screen.
    const std::vector<std::string> keys = {"--keys",
                                           "24s:enter 28s:press:esc 28.2s:release:esc 31s:f10"};
    const std::vector<std::string> slot2 = {"2"};
    const std::vector<Chapter> found = chapters(*dir_, keys, slot2);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[3].name, "korvelt5.dat");
    const Outputs straight = run_show(*dir_, keys, false, slot2);
    std::vector<std::string> options = keys;
    options.insert(options.end(), {"--start-at", "korvelt5.dat"});
    const Outputs from = run_show(*dir_, options, false, slot2);
    ASSERT_EQ(from.run.exit_code, 0) << from.run.err;
    EXPECT_EQ(from.frames, frames_from(straight.frames, found[3].frame));
    EXPECT_TRUE(from.wav.substr(kWavHeader) == sound_from(straight.wav, found[3].frame));

    // A program that road never starts, or a moment past its end: one line, exit code 2, no
    // output at all.
    for (const std::string& when :
         {std::string("korvelt4.dat"), std::string("@100000"), std::string("-5")}) {
        options.back() = when;
        const Outputs none = run_show(*dir_, options, false, slot2);
        EXPECT_EQ(none.run.exit_code, 2) << when;
        EXPECT_EQ(std::count(none.run.err.begin(), none.run.err.end(), '\n'), 1) << none.run.err;
        EXPECT_EQ(none.frames, "") << when;
        EXPECT_FALSE(ts::file_exists(*dir_ + "/frames.log")) << when;
    }
}

// The text rows of a 720x400 frame that show any glyph (the cursor's two lines left out).
std::vector<int> lit_rows(const ts::Picture& picture) {
    constexpr int kCellHeight = 16;
    constexpr int kGlyphLines = 13;
    std::vector<int> rows;
    for (int row = 0; row * kCellHeight < picture.height; ++row) {
        bool lit = false;
        for (int y = row * kCellHeight; y < row * kCellHeight + kGlyphLines; ++y) {
            for (int x = 0; x < picture.width * 3 && !lit; ++x) {
                // Walks the colour bytes, three a pixel; one that is not zero makes the row lit,
                // so a background other than black would count as well.
                lit = picture.pixels[static_cast<size_t>(y) * picture.width * 3 + x] != 0;
            }
        }
        if (lit) {
            rows.push_back(row);
        }
    }
    return rows;
}

TEST(ViewerEarlyEnd, AMissingFilesMessageStaysInTheFrames) {
    // Uses a copy of its own because it deletes a program, which would break the show shared by
    // the Viewer tests.
    const std::string dir = ts::fresh_dir("viewer-missing");
    ts::copy_whole_show(dir);
    std::remove((dir + "/korvel19.dat").c_str());
    const std::string record = dir + "/rec";
    const ts::RunOutput run =
        ts::run_headless(dir, "korvelta.exe", {}, {"--hold", "1", "--record", record});
    // What the loader wrote on its console is what its last screen shows, line for line.
    std::vector<int> written;
    // The row advances for blank lines too, so the numbers agree with screen rows. Lines of spaces
    // are not recorded, as they light nothing on the screen. This relies on the output starting in
    // the top row and not scrolling.
    std::istringstream lines(run.out);
    int row = 0;
    for (std::string line; std::getline(lines, line); ++row) {
        if (line.find_first_not_of(' ') != std::string::npos) {
            written.push_back(row);
        }
    }
    ASSERT_NE(run.out.find("File not found"), std::string::npos) << run.out;
    // Looks downwards from just past the one second of hold for the highest recorded frame.
    // Stopping at 0 keeps the search finite when nothing was recorded; reading the picture then
    // fails the test.
    int64_t last = pc::frame_at(pc::kNsPerSecond) + 1;
    while (last > 0 && !ts::file_exists(ts::frame_png(record, last))) {
        --last;
    }
    EXPECT_GE(last, pc::frame_at(pc::kNsPerSecond));
    ts::Picture shown;
    ASSERT_TRUE(ts::read_png(ts::frame_png(record, last), shown)) << last;
    ASSERT_EQ(shown.width, 720);
    EXPECT_EQ(lit_rows(shown), written);
}

}  // namespace
