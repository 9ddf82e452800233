// The loader and the setup program together: the loader creates "korvelta.cfg" from the
// card it detects, runs the setup, and starts the sound from what the setup wrote back. The
// slot files are stand-ins that cannot be executed, so the run ends at the first slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soundkit/card_record.h"
#include "tests/support/program_run.h"

namespace {

namespace ts = testing_support;

constexpr const char* kSilent = "Running demo without sound ...";

// Overwrites slots 2 to 18 only, so the setup program in korvel19.dat still runs. The stem drops
// its "t" from slot 10 on, which keeps the base name at eight characters: korvelt9.dat, then
// korvel10.dat.
std::string ShowWithoutParts(const std::string& name) {
    const std::string dir = ts::fresh_dir("setup-loader-" + name);
    ts::copy_whole_show(dir);
    for (int slot = 2; slot <= 18; ++slot) {
        const std::string file = (slot < 10 ? "korvelt" : "korvel") + std::to_string(slot) + ".dat";
        ts::write_file(dir + "/" + file, "not a program");
    }
    return dir;
}

struct LoaderRun {
    ts::RunOutput result;
    soundkit::CardRecord card;
    // True only for a file of exactly the record's size. Otherwise `card` keeps its default
    // values, so the tests assert this before they look at the card.
    bool cfg_written = false;
};

// With empty `keys` the option is left out altogether, and the setup's question is answered by the
// Enter that follows a finished key script, which confirms the detected card.
LoaderRun RunLoader(const std::string& name, const std::string& keys) {
    const std::string dir = ShowWithoutParts(name);
    std::vector<std::string> options = {"--sound", "sb16", "--max-seconds", "90"};
    if (!keys.empty()) {
        options.insert(options.end(), {"--keys", keys});
    }
    LoaderRun run;
    run.result = ts::run_headless(dir, "korvelta.exe", {}, options);
    const std::string cfg = ts::read_file(dir + "/korvelta.cfg");
    run.cfg_written = cfg.size() == static_cast<size_t>(soundkit::kCardRecordBytes);
    if (run.cfg_written) {
        soundkit::CardRecordBytes bytes{};
        std::copy(cfg.begin(), cfg.end(), bytes.begin());
        run.card = soundkit::CardRecordFromBytes(bytes);
    }
    return run;
}

TEST(SetupWithLoader, TheConfirmedCardIsTheOneThatPlays) {
    ASSERT_TRUE(ts::file_exists(std::string(KORVELTA_SHOW_DIR) + "/korvelta.mod"));
    const LoaderRun run = RunLoader("keep", "");
    ASSERT_TRUE(run.cfg_written) << run.result.out;
    EXPECT_EQ(run.card.id, soundkit::kSoundBlaster16);
    EXPECT_EQ(soundkit::CardName(run.card), "Sound Blaster 16 ASP");
    const std::string& out = run.result.out;
    const size_t setup = out.find("Running setup system ...");
    // The position found here is where the next search starts, so the music line counts only if it
    // comes after the setup was run.
    ASSERT_NE(setup, std::string::npos) << out;
    EXPECT_NE(out.find("Starting Music", setup), std::string::npos) << out;
    EXPECT_EQ(out.find(kSilent), std::string::npos) << out;
}

TEST(SetupWithLoader, ChoosingNoSoundMakesTheShowSilent) {
    const LoaderRun run = RunLoader("nine", "25s:n 26.5s:9");
    ASSERT_TRUE(run.cfg_written) << run.result.out;
    EXPECT_EQ(run.card.id, soundkit::kNoCard);
    const std::string& out = run.result.out;
    // If the setup line is missing, the inner search gives npos, the outer search started there
    // finds nothing, and the check fails as well.
    EXPECT_NE(out.find(kSilent, out.find("Running setup system ...")), std::string::npos) << out;
    EXPECT_EQ(out.find("Loading modfile"), std::string::npos) << out;
}

}  // namespace
