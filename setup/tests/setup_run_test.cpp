// korvel19 run headless in a temporary show directory: what it writes to "korvelta.cfg" for
// each way through the dialog, its failures, and what the screen shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "setup/setup_screen.h"
#include "setup/setup_text.h"
#include "soundkit/card_record.h"
#include "tests/support/program_run.h"

namespace {

namespace ts = testing_support;

constexpr const char* kProgram = "korvel19.dat";
constexpr const char* kCfg = "korvelta.cfg";
constexpr int kScreenWidth = 320;
constexpr int kScreenBytes = 64000;
// 256 colours of three components. backgr2.map and t1.dat both begin with such a palette, and
// their pixels start right behind it.
constexpr int kPaletteBytes = 768;
// "Is this correct ?" waits from about 23.4 s of machine time on.
constexpr double kFirstAnswerSeconds = 25.0;
constexpr double kKeyGap = 0.2;
// Added on top of the gap after the step's last key, so two one-key steps are 1.4 s apart.
constexpr double kStepGap = 1.2;

std::string Bytes(const soundkit::CardRecord& r) {
    const soundkit::CardRecordBytes b = soundkit::CardRecordToBytes(r);
    return std::string(b.begin(), b.end());
}

// Reads exactly one record's bytes and checks nothing, so `bytes` must be at least that long;
// callers assert the size first.
soundkit::CardRecord Parse(const std::string& bytes) {
    soundkit::CardRecordBytes b{};
    std::copy_n(bytes.begin(), soundkit::kCardRecordBytes, b.begin());
    return soundkit::CardRecordFromBytes(b);
}

// A Sound Blaster Pro as the detection would leave it, with the leftovers of a longer name
// and marks in the fields that no choice may touch.
soundkit::CardRecord DetectedCard() {
    soundkit::CardRecord r;
    r.id = soundkit::kSoundBlasterPro;
    r.version = 0x0302;
    // The order matters: the second, shorter name ends with its terminator at index 17, and " 16"
    // of the first one remains behind it. A setup that cleared the name field would change these
    // bytes.
    soundkit::SetCardName(r, "Pro Audio Spectrum 16");
    soundkit::SetCardName(r, "Sound Blaster Pro");
    r.port = 0x220;
    r.irq = 7;
    r.dma = 1;
    r.min_rate = 4000;
    r.max_rate = 22050;
    r.stereo = 1;
    r.mixer = 1;
    r.sample_size = 1;
    r.second_dma = 8;
    r.second_irq = 9;
    r.reserved = {1, 2, 3, 4, 5, 6};
    return r;
}

// Answers given one step after the other from the first question on: each step's keys
// (blank-separated) a fifth of a second apart, the steps well clear of the half-second
// pauses that throw keys away.
std::string Answers(const std::vector<std::string>& steps) {
    std::ostringstream script;
    double t = kFirstAnswerSeconds;
    for (const std::string& step : steps) {
        std::istringstream keys(step);
        std::string key;
        while (keys >> key) {
            script << t << "s:" << key << ' ';
            t += kKeyGap;
        }
        t += kStepGap;
    }
    return script.str();
}

struct SetupRun {
    ts::RunOutput result;
    std::string cfg;  // the file after the run, empty when there is none
    std::vector<ts::FrameLine> frames;
    std::string dir;
};

struct RunOptions {
    bool record = false;
    std::string time_of_day;  // empty: pcrun's default
};

// `cfg` empty: no configuration file.
SetupRun RunSetup(const std::string& name, const std::string& cfg, const std::string& keys,
                  const RunOptions& options = RunOptions()) {
    // Every run gets its own directory, named after the test case, so no configuration file or
    // frame log of another case can be mistaken for this one's.
    SetupRun run;
    run.dir = ts::fresh_dir("setup-" + name);
    ts::copy_from_show(run.dir, {kProgram});
    // The archive with the dialog's pictures and font. MissingArchiveOrResourceIsAFileError sets
    // up its directory by hand because this copy would hide the failure it wants.
    ts::copy_from_show(run.dir, {"KORVELT1.DAT", "KORVELT1.TBL"});
    if (!cfg.empty()) {
        ts::write_file(run.dir + "/" + kCfg, cfg);
    }
    std::vector<std::string> pcrun = {"--max-seconds", "90", "--frame-log",
                                      run.dir + "/frames.log"};
    if (!keys.empty()) {
        pcrun.insert(pcrun.end(), {"--keys", keys});
    }
    if (options.record) {
        pcrun.insert(pcrun.end(), {"--record", run.dir + "/rec"});
    }
    if (!options.time_of_day.empty()) {
        pcrun.insert(pcrun.end(), {"--time", options.time_of_day});
    }
    run.result = ts::run_headless(run.dir, kProgram, {}, pcrun);
    // MissingConfigurationHalts starts without this file and expects none afterwards, so its
    // absence is a valid result and leaves `cfg` empty.
    if (ts::file_exists(run.dir + "/" + kCfg)) {
        run.cfg = ts::read_file(run.dir + "/" + kCfg);
    }
    run.frames = ts::read_frame_log(run.dir + "/frames.log");
    return run;
}

// A file a little longer than a record: a rewrite leaves exactly the 54 bytes.
std::string WithTrailer(const soundkit::CardRecord& r) {
    return Bytes(r) + "extra";
}

TEST(SetupDialog, AnyKeyButNWritesTheRecordBackUnchanged) {
    soundkit::CardRecord no_card = DetectedCard();
    no_card.id = 200;  // shown as no card at all, and kept
    const std::vector<std::pair<soundkit::CardRecord, std::string>> cases = {
        {DetectedCard(), ""},  // the Enter a finished key script gives
        {DetectedCard(), Answers({"y"})},
        {DetectedCard(), Answers({"space"})},
        {no_card, Answers({"j"})},
    };
    int n = 0;
    for (const auto& [record, keys] : cases) {
        // The counter gives each case a directory of its own. The comparison below is with the
        // bare 54 bytes, so it proves both that the file was rewritten and that no field changed.
        const SetupRun run = RunSetup("keep-" + std::to_string(n++), WithTrailer(record), keys);
        EXPECT_EQ(run.result.exit_code, 0) << keys << run.result.err;
        EXPECT_EQ(run.cfg, Bytes(record)) << keys;
    }
}

TEST(SetupDialog, NOpensTheMenuAndNineStoresNoCard) {
    for (const char* n : {"n", "N"}) {
        const SetupRun run =
            RunSetup(std::string("nine-") + n, WithTrailer(DetectedCard()), Answers({n, "9"}));
        EXPECT_EQ(run.result.exit_code, 0) << n;
        soundkit::CardRecord expected = DetectedCard();
        // Only the ID may differ. The port, the name and all other fields of the detected card
        // have to survive the "no sound" choice.
        expected.id = soundkit::kNoCard;
        EXPECT_EQ(run.cfg, Bytes(expected)) << n;
    }
}

TEST(SetupDialog, PresetThenTypedPortIrqAndDma) {
    struct Case {
        std::string name;
        std::vector<std::string> answers;
        soundkit::CardRecord expected;
    };
    // Choice 2 is the card already detected, so its preset brings back the same values except for
    // the version, which becomes 0. The port is typed in hexadecimal: the keys leave "220", which
    // is 544.
    soundkit::CardRecord pro = DetectedCard();
    pro.version = 0;
    pro.port = 544;
    soundkit::CardRecord gus = DetectedCard();
    // The preset goes onto the detected record, not onto an empty one, because the name's tail and
    // the reserved bytes must carry over. The three typed answers then replace the preset's port,
    // IRQ and DMA; the IRQ is decimal, so "1 1" is 11.
    setup::ApplyPreset(gus, *setup::FindPreset('7'));
    gus.port = 0x240;
    gus.irq = 11;
    gus.dma = 1;
    soundkit::CardRecord blaster = DetectedCard();
    setup::ApplyPreset(blaster, *setup::FindPreset('1'));
    // Only the IRQ is set here: the typed port 220h and DMA 1 have to agree with what the preset
    // for choice 1 already holds.
    blaster.irq = 5;
    const std::vector<Case> cases = {
        // Backspace on the empty entry does nothing; the second one takes the 5 back.
        {"pro", {"n", "2", "backspace 2 2 5 backspace 0 enter", "7 enter", "1 enter"}, pro},
        {"gus", {"n", "7", "2 4 0 enter", "1 1 enter", "1 enter"}, gus},
        // Lower-case letters are not taken.
        {"blaster", {"n", "1", "2 2 0 enter", "5 a enter", "1 enter"}, blaster},
    };
    for (const Case& c : cases) {
        const SetupRun run =
            RunSetup("preset-" + c.name, WithTrailer(DetectedCard()), Answers(c.answers));
        EXPECT_EQ(run.result.exit_code, 0) << c.name;
        // Stops before Parse, which would read past the end of a shorter file.
        ASSERT_EQ(run.cfg.size(), static_cast<size_t>(soundkit::kCardRecordBytes)) << c.name;
        EXPECT_EQ(Parse(run.cfg), c.expected) << c.name;
    }
    // The expected record was itself made with ApplyPreset, so a wrong preset could match itself
    // above. These two checks pin the ID and the name independently.
    EXPECT_EQ(gus.id, soundkit::kGravisUltrasound);
    EXPECT_EQ(soundkit::CardName(gus), "Gravis Ultrasound");
}

TEST(SetupDialog, AnEntryThatDoesNotConvertEndsWithoutWriting) {
    const std::vector<std::vector<std::string>> cases = {
        {"n", "2", "2 2 0 enter", "1 A enter"},  // letters in a decimal entry
        {"n", "4", "enter"},                     // nothing typed
    };
    int n = 0;
    for (const auto& answers : cases) {
        const SetupRun run = RunSetup("conversion-" + std::to_string(n++),
                                      WithTrailer(DetectedCard()), Answers(answers));
        // A failed conversion still ends with exit code 0, so the message and the unchanged file
        // are what show the failure.
        EXPECT_EQ(run.result.exit_code, 0);
        EXPECT_NE(run.result.out.find("Conversion error"), std::string::npos) << run.result.out;
        EXPECT_EQ(run.cfg, WithTrailer(DetectedCard()));
        ASSERT_FALSE(run.frames.empty());
        EXPECT_EQ(run.frames.back().mode, 0x13);  // no fade-out, no text mode
    }
}

TEST(SetupDialog, AKeyDuringTheIntroductionOnlyShortensItsWait) {
    const SetupRun plain = RunSetup("intro-plain", WithTrailer(DetectedCard()), "");
    // Pressed while "Hi. My name is Doriat Vuskel." is up (from about 3.4 s for 3 s).
    const SetupRun early = RunSetup("intro-key", WithTrailer(DetectedCard()), "5s:n");
    EXPECT_EQ(early.result.exit_code, 0);
    EXPECT_EQ(early.cfg, Bytes(DetectedCard()));  // the n did not answer the question
    // Both counts are made signed before the subtraction. Unsigned, a run that became longer would
    // wrap to a huge value instead of giving a negative one.
    const int64_t saved =
        static_cast<int64_t>(plain.frames.size()) - static_cast<int64_t>(early.frames.size());
    // Mode 13h shows about 70 frames a second, so the whole three-second wait is about 210 frames.
    // A key at 5 s in a wait that ends near 6.4 s should save about 1.4 s, or some 98 frames, well
    // between the two bounds.
    EXPECT_GT(saved, 35);   // the wait was cut
    EXPECT_LT(saved, 211);  // by no more than that wait's three seconds
}

TEST(SetupDialog, WaitsAcrossMidnightKeepTheirLength) {
    const SetupRun plain = RunSetup("midnight-plain", WithTrailer(DetectedCard()), "");
    RunOptions late;
    // Only two seconds before the day's end, so the clock starts again from zero while the dialog
    // is running.
    late.time_of_day = "23:59:58.00";  // midnight falls in the walk-in
    const SetupRun midnight = RunSetup("midnight", WithTrailer(DetectedCard()), "", late);
    EXPECT_EQ(midnight.result.exit_code, 0);
    EXPECT_EQ(midnight.cfg, Bytes(DetectedCard()));
    // The number of frames measures how long the run took. A wait that compared times across
    // midnight without allowing for the restart would end too early or run on, and the counts
    // would differ by far more than three.
    EXPECT_NEAR(static_cast<double>(midnight.frames.size()),
                static_cast<double>(plain.frames.size()), 3.0);
}

TEST(SetupDialog, MissingArchiveOrResourceIsAFileError) {
    struct Case {
        std::string name;
        bool archive;
        std::map<std::string, std::string> resources;  // a fixture archive when not empty
    };
    // A complete set of resources except t2.dat. The archive can then be opened and the failure
    // comes from the one missing entry, unlike the first case, which has no archive at all.
    std::map<std::string, std::string> without_t2;
    for (const char* r : {"setup.fnt", "1.dat", "2.dat", "3.dat", "4.dat", "5.dat", "6.dat",
                          "t1.dat", "backgr2.map"}) {
        without_t2[r] = ts::built_resource(r);
    }
    const std::vector<Case> cases = {{"no-archive", false, {}}, {"no-t2", false, without_t2}};
    for (const Case& c : cases) {
        const std::string dir = ts::fresh_dir("setup-fileerror-" + c.name);
        ts::copy_from_show(dir, {kProgram});
        if (!c.resources.empty()) {
            ts::write_archive(dir, c.resources);
        }
        ts::write_file(dir + "/" + kCfg, WithTrailer(DetectedCard()));
        // The directory is prepared without RunSetup, so the run is started directly here. The y
        // at 3 s is the key that the error message waits for.
        const ts::RunOutput out = ts::run_headless(
            dir, kProgram, {},
            {"--max-seconds", "30", "--frame-log", dir + "/frames.log", "--keys", "3s:y"});
        EXPECT_EQ(out.exit_code, 1) << c.name;
        EXPECT_NE(out.out.find("File Error ! Could not execute setup system !"), std::string::npos)
            << c.name;
        const auto frames = ts::read_frame_log(dir + "/frames.log");
        ASSERT_FALSE(frames.empty());
        // Mode 3 is the 80-column text mode: the error has to be readable text, not left behind on
        // a graphics screen.
        EXPECT_EQ(frames.back().mode, 0x03) << c.name;
        // Three seconds at about 70 frames each are 210 frames, so a program that quit without
        // waiting would stay below the limit.
        EXPECT_GT(frames.size(), 200u) << c.name;  // it waited for the key at 3 s
        EXPECT_EQ(ts::read_file(dir + "/" + kCfg), WithTrailer(DetectedCard()));
    }
}

TEST(SetupDialog, MissingConfigurationHalts) {
    const SetupRun run = RunSetup("no-cfg", "", "");
    EXPECT_EQ(run.result.exit_code, 1);
    // The whole output is compared, so the program may print nothing before or after these two
    // lines.
    EXPECT_EQ(run.result.out, "Configuration file not found !\ndemo halted.\n");
    EXPECT_TRUE(run.cfg.empty());
}

// ---- The screen, from the recorded frames of one run ----

struct Frame {
    // Palette indices, 320 to a row. Both vectors stay empty when the frame has no readable
    // indexed picture.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // 8-bit components
};

// One recorded run serves all tests of the fixture, since recording is costly. It is made once in
// SetUpTestSuite and kept in static members that the tests only read; the tests then look for
// their moment in the frames by comparing pixels and palettes.
class SetupScreen : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        RunOptions recorded;
        recorded.record = true;
        run_ = new SetupRun(RunSetup("screen", WithTrailer(DetectedCard()), "", recorded));
        const std::string map = ts::built_resource("backgr2.map");
        background_.assign(map.begin() + kPaletteBytes, map.end());
        for (int i = 0; i < kPaletteBytes; ++i) {
            const uint8_t v = static_cast<uint8_t>(map[i]);
            // Widens a 6-bit colour component to 8 bits by repeating its top bits at the bottom,
            // so that 0 stays 0 and 63 becomes 252 | 3 = 255. The recorded palettes are compared
            // with these values exactly.
            target_palette_.push_back(static_cast<uint8_t>(v << 2 | v >> 4));
        }
        const std::string fnt = ts::built_resource("setup.fnt");
        font_.assign(fnt.begin(), fnt.end());
        // The font is stored with another shadow colour than the one that appears on the screen.
        // Without this step the text built in Expected would not match the recording.
        setup::FixFontColours(font_.data(), setup::kFontBytes);
        const std::string t1 = ts::built_resource("t1.dat");
        standing_.assign(t1.begin() + kPaletteBytes, t1.end());
        for (size_t f = 0; f < run_->frames.size(); ++f) {
            ts::Picture p;
            if (ts::read_png(ts::frame_png(run_->dir + "/rec", static_cast<int64_t>(f)), p) &&
                p.indexed) {
                frames_.push_back({p.pixels, p.palette});
            } else {
                // The empty entry keeps the index in `frames_` equal to the frame's number.
                // Skipping it would shift all later frames and falsify the fade lengths counted
                // below.
                frames_.push_back({});
            }
        }
    }
    static void TearDownTestSuite() {
        delete run_;
        frames_.clear();
    }

    static bool RowsEqual(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int first,
                          int rows) {
        // Compares rows `first` to first + rows - 1. The size check comes first so that an empty
        // frame counts as different and is never read.
        return a.size() == b.size() && std::equal(a.begin() + first * kScreenWidth,
                                                  a.begin() + (first + rows) * kScreenWidth,
                                                  b.begin() + first * kScreenWidth);
    }
    static bool Black(const Frame& f) {
        // all_of is true for an empty range, so without the first condition a frame that has no
        // picture would pass as black.
        return !f.palette.empty() &&
               std::all_of(f.palette.begin(), f.palette.end(), [](uint8_t v) { return v == 0; });
    }
    // The first frame from `from` on whose message band is not the background.
    static size_t NextMessage(size_t from) {
        for (size_t f = from; f < frames_.size(); ++f) {
            // Rows 0 to 78 hold both text lines, which start at rows 49 and 60, and end above the
            // guide at row 80, so his movement is not taken for a message. Without a further
            // message the result is frames_.size(), which callers must check.
            if (!frames_[f].pixels.empty() && !RowsEqual(frames_[f].pixels, background_, 0, 79)) {
                return f;
            }
        }
        return frames_.size();
    }
    static std::vector<uint8_t> Expected(const std::string& text) {
        std::vector<uint8_t> screen = background_;
        const setup::MessageLines lines = setup::SplitLine(text);
        const auto x = [](const std::string& s) {
            // Centres a line at 9 pixels per character: 35 characters take 315 and start at x = 2.
            // A blank left at the end of the first line counts too, so "a Sound Blaster Pro on IRQ
            // 7, " has 30 characters and starts at x = 25.
            return (320 - 9 * static_cast<int>(s.size())) / 2;
        };
        setup::DrawGlyphs(screen.data(), font_.data(), x(lines.first), 49, lines.first);
        setup::DrawGlyphs(screen.data(), font_.data(), x(lines.second), 60, lines.second);
        return screen;
    }

    // Owned by the fixture class and freed in TearDownTestSuite. It outlives the individual tests.
    static SetupRun* run_;
    static std::vector<Frame> frames_;
    static std::vector<uint8_t> background_;
    static std::vector<uint8_t> target_palette_;
    static std::vector<uint8_t> font_;
    static std::vector<uint8_t> standing_;
};
SetupRun* SetupScreen::run_ = nullptr;
std::vector<Frame> SetupScreen::frames_;
std::vector<uint8_t> SetupScreen::background_;
std::vector<uint8_t> SetupScreen::target_palette_;
std::vector<uint8_t> SetupScreen::font_;
std::vector<uint8_t> SetupScreen::standing_;

TEST_F(SetupScreen, FadesInOverSixtyFourFramesThenTheGuideStepsInAtTheRightEdge) {
    ASSERT_EQ(run_->result.exit_code, 0);
    size_t black = 0;
    while (black < frames_.size() && !Black(frames_[black])) {
        ++black;
    }
    size_t walk = black;
    // The background is already in place while the palette is black, so the first change in rows
    // 80 to 129 is the figure and not the picture being drawn.
    while (walk < frames_.size() && RowsEqual(frames_[walk].pixels, background_, 80, 50)) {
        ++walk;
    }
    // Also covers a run with no black frame at all: `walk` would then start at the end, and the
    // indexing below would be out of range.
    ASSERT_LT(walk, frames_.size());
    EXPECT_EQ(walk - black, 65u);  // 64 fade steps between the black frame and the first step
    EXPECT_EQ(frames_[walk - 1].palette, target_palette_);
    // Drawn at x = 319: only the screen's last column shows the figure.
    for (int row = 80; row < 129; ++row) {
        for (int x = 0; x < 319; ++x) {
            ASSERT_EQ(frames_[walk].pixels[row * kScreenWidth + x],
                      background_[row * kScreenWidth + x])
                << x << ',' << row;
        }
    }
    // Columns 0 to 318 were just found equal to the background, so any difference in these rows
    // lies in column 319.
    EXPECT_FALSE(RowsEqual(frames_[walk].pixels, background_, 80, 49));
}

TEST_F(SetupScreen, MessagesAreCentredAboveTheStandingGuide) {
    size_t faded_in = 0;
    // Starting the search at the first frame with the full palette keeps anything recorded before
    // the dialog's picture from being taken for a message.
    while (faded_in < frames_.size() && frames_[faded_in].palette != target_palette_) {
        ++faded_in;
    }
    const size_t greeting = NextMessage(faded_in);
    ASSERT_LT(greeting + 10, frames_.size());
    std::vector<uint8_t> expected = Expected("Hi. My name is Doriat Vuskel.");
    setup::DrawFigure(expected.data(), standing_.data(), setup::kStandingRows, 152, 80);
    // Ten frames after the first change the message is fully drawn and still up. The whole screen
    // is compared, so this also fixes the guide's place at x = 152, y = 80 and shows that nothing
    // else was drawn.
    EXPECT_TRUE(RowsEqual(frames_[greeting + 10].pixels, expected, 0, 200));

    // The fourth message is the card sentence, on two lines.
    size_t f = greeting;
    // Each round first waits until the band is plain background again and then finds the next
    // text, so three rounds lead from the first message to the fourth. This relies on the band
    // being cleared between messages.
    for (int message = 1; message < 4; ++message) {
        while (f < frames_.size() && !RowsEqual(frames_[f].pixels, background_, 0, 79)) {
            ++f;
        }
        f = NextMessage(f);
    }
    ASSERT_LT(f + 10, frames_.size());
    const std::string sentence = "a Sound Blaster Pro on IRQ 7, BasePort 220h and DMA 1";
    // Only the message band is compared here, because Expected draws no guide.
    EXPECT_TRUE(RowsEqual(frames_[f + 10].pixels, Expected(sentence), 0, 79));
}

TEST_F(SetupScreen, FadesOutOverSixtyFiveFrames) {
    size_t last_full = frames_.size();
    // Searches backwards and ends one past the last frame with the full palette, so the difference
    // from the total is the length of the fade-out. The last of those 65 frames must be black.
    while (last_full > 0 && frames_[last_full - 1].palette != target_palette_) {
        --last_full;
    }
    ASSERT_GT(last_full, 0u);
    EXPECT_EQ(frames_.size() - last_full, 65u);
    EXPECT_TRUE(Black(frames_.back()));
}

}  // namespace
