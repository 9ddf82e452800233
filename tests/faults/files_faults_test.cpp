// The loader's files: each checked file missing, the closing screen missing or short,
// "korvelta.cfg" short, long and with every card ID, a directory the show cannot write, and
// part files that are no programs.
#include <gtest/gtest.h>
#include <sched.h>
#include <strings.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tests/support/program_run.h"
#include "tests/support/slot_files.h"

namespace {
namespace fs = std::filesystem;
namespace ts = testing_support;
using faults::execs;
using faults::is_runtime_error;

constexpr const char* kLoader = show_slots::kLoader.file;
constexpr const char* kLastSlot = "16";  // only the last part: the shortest whole run
constexpr const char* kNoSound = "Running demo without sound ...";

faults::Outcome loader(const std::string& dir, std::vector<std::string> args = {kLastSlot},
                       std::vector<std::string> options = {},
                       const std::string& program = kLoader) {
    faults::Run run;
    run.dir = dir;
    run.program = program;
    run.args = std::move(args);
    run.options = std::move(options);
    return faults::run(run);
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::vector<std::string> kShortShow = {"korvel19.dat - 0000", "korvel18.dat DemoRun 0000"};

// In the order the loader checks them, as it names them (DOS matches names in any case).
std::vector<std::string> checked_files() {
    std::vector<std::string> files = {"korvelt1.dat", "korvelt1.tbl"};
    const std::vector<std::string> parts = ts::part_files();
    files.insert(files.end(), parts.begin(), parts.end());
    files.insert(files.end(), {show_slots::kSetup.file, "korvelta.mod", show_slots::kLoader.file});
    return files;
}

class CheckedFile : public ::testing::TestWithParam<std::string> {};

// Before anything is played or written: "File not found", exit code 0.
TEST_P(CheckedFile, MissingStopsTheLoaderAtTheCheck) {
    const std::string file = GetParam();
    const std::string dir = faults::show_copy("missing-" + file);
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (strcasecmp(entry.path().filename().c_str(), file.c_str()) == 0) {
            fs::remove(entry.path());
        }
    }
    // Without its own file the loader can still be started under another name.
    const std::string program = file == kLoader ? "start.exe" : kLoader;
    if (file == kLoader) {
        fs::copy_file(std::string(KORVELTA_SHOW_DIR) + "/" + kLoader, dir + "/" + program);
    }
    const faults::Outcome out = loader(dir, {kLastSlot}, {}, program);
    EXPECT_EQ(out.exit_code, 0) << out.err;
    EXPECT_EQ(out.last_line(), "File not found");
    EXPECT_TRUE(contains(out.lines(), "Checking if all files are present ..."));
    EXPECT_TRUE(execs(dir).empty());
    EXPECT_FALSE(ts::file_exists(dir + "/korvelta.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Loader, CheckedFile, ::testing::ValuesIn(checked_files()),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// The closing screen is not checked at the start: the show runs, then the run-time error
// report ends the loader with its code.
TEST(ClosingScreen, MissingOrShortEndsWithTheRuntimeErrorReport) {
    struct Case {
        const char* label;
        int64_t bytes;  // -1: no file
        int code;
    };
    for (const Case c : {Case{"missing", -1, 2}, Case{"short", 3999, 100}, Case{"empty", 0, 100}}) {
        SCOPED_TRACE(c.label);
        const std::string dir = faults::show_copy(std::string("closing-") + c.label);
        if (c.bytes < 0) {
            fs::remove(dir + "/vandrope.bin");
        } else {
            faults::cut_file(dir + "/vandrope.bin", static_cast<uint64_t>(c.bytes));
        }
        const faults::Outcome out = loader(dir);
        EXPECT_EQ(out.exit_code, c.code);
        EXPECT_TRUE(is_runtime_error(out.last_line(), c.code)) << out.last_line();
        EXPECT_EQ(execs(dir), kShortShow);
    }
}

// A record cut short stops the loader before the setup runs; a longer file is read for its
// first 54 bytes and the setup writes back exactly one record.
TEST(CardFile, ShortStopsTheLoaderLongIsReadForItsRecord) {
    const std::string record = faults::default_card_record();
    struct Case {
        const char* label;
        std::string bytes;
    };
    for (const Case& c : {Case{"0", ""}, Case{"53", record.substr(0, 53)}}) {
        SCOPED_TRACE(c.label);
        const std::string dir = faults::show_copy(std::string("cfg-") + c.label);
        ts::write_file(dir + "/korvelta.cfg", c.bytes);
        const faults::Outcome out = loader(dir);
        EXPECT_EQ(out.exit_code, 100);
        EXPECT_TRUE(is_runtime_error(out.last_line(), 100)) << out.last_line();
        EXPECT_TRUE(execs(dir).empty());
        EXPECT_EQ(ts::read_file(dir + "/korvelta.cfg"), c.bytes);
    }
    const std::string dir = faults::show_copy("cfg-55");
    ts::write_file(dir + "/korvelta.cfg", record + "X");
    const faults::Outcome out = loader(dir);
    EXPECT_EQ(out.exit_code, 0) << out.err;
    EXPECT_FALSE(contains(out.lines(), kNoSound));
    EXPECT_EQ(execs(dir), kShortShow);
    EXPECT_EQ(ts::read_file(dir + "/korvelta.cfg"), record);
}

// Whatever the command line holds, the loader starts at a slot it knows: the first, unless
// it is one plain number. F10 in the first part ends each run at once (the setup's question
// takes the first press).
TEST(LoaderArguments, AbuseStartsTheShowAtTheFirstSlot) {
    const std::string dir = faults::show_copy("arguments");
    ts::write_file(dir + "/korvelta.cfg", faults::default_card_record());
    const std::vector<std::string> huge_list(1000, "3");
    std::string binary;
    for (int c = 1; c < 256; ++c) {
        binary.push_back(static_cast<char>(c));
    }
    struct Case {
        const char* label;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {{"huge number", {"99999999999999999999999999"}},
                                     {"long text", {std::string(100000, '7')}},
                                     {"binary", {binary}},
                                     {"thousand arguments", huge_list},
                                     {"empty", {""}},
                                     {"blank then number", {" 3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const faults::Outcome out =
            loader(dir, c.args, {"--keys", "30s:press:f10 32s:press:f10 34s:press:f10"});
        EXPECT_EQ(out.exit_code, 0) << out.err;
        EXPECT_EQ(execs(dir),
                  (std::vector<std::string>{"korvel19.dat - 0000", "korvelt2.dat DemoRun 000A"}));
    }
}

// The pcrun card that answers a driven card ID at the record's port, IRQ and DMA.
const char* fitted_card(int id) {
    switch (id) {
        case 1:
            return "sb";
        case 2:
            return "sbpro";
        case 3:
            return "pas";
        case 4:
            return "pasplus";
        case 5:
            return "pas16";
        case 6:
            return "sb16";
        case 8:
            return "aria";
        case 10:
            return "gus";
        default:
            return nullptr;
    }
}

constexpr int kIdsPerShard = 16;
class CardIds : public ::testing::TestWithParam<int> {};

// Every ID 0..255: undriven IDs run the show silent after one key press, driven ones start
// the music; the show always reaches its end and the confirmed record comes back unchanged.
TEST_P(CardIds, EveryIdRunsTheShowSoundOrSilent) {
    const int first = GetParam() * kIdsPerShard;
    const std::string dir = faults::show_copy("card-ids-" + std::to_string(first));
    for (int id = first; id < first + kIdsPerShard; ++id) {
        SCOPED_TRACE("card ID " + std::to_string(id));
        std::string record = faults::default_card_record();
        record[0] = static_cast<char>(id);
        ts::write_file(dir + "/korvelta.cfg", record);
        const char* card = fitted_card(id);
        const std::string sound = std::string(card ? card : "sb16") + ",port=220,irq=7,dma=5";
        const faults::Outcome out = loader(dir, {kLastSlot}, {"--sound", sound});
        EXPECT_EQ(out.exit_code, 0) << out.err;
        EXPECT_EQ(contains(out.lines(), kNoSound), card == nullptr);
        EXPECT_EQ(contains(out.lines(), "Starting Music"), card != nullptr);
        EXPECT_EQ(execs(dir), kShortShow);
        EXPECT_EQ(ts::read_file(dir + "/korvelta.cfg"), record);
    }
}

INSTANTIATE_TEST_SUITE_P(Loader, CardIds, ::testing::Range(0, 256 / kIdsPerShard));

// A show directory the programs may not write: a read-only bind mount in a mount namespace of
// this test's own (root ignores file modes), so nothing outlives the test.
struct ReadOnlyShow {
    std::string dir;
    bool read_only = false;
    ReadOnlyShow(const std::string& name, const std::string& card_record) {
        dir = faults::show_copy(name);
        if (!card_record.empty()) {
            ts::write_file(dir + "/korvelta.cfg", card_record);
        }
        if (geteuid() != 0) {
            fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
            read_only = access(dir.c_str(), W_OK) != 0;
            return;
        }
        read_only =
            unshare(CLONE_NEWNS) == 0 &&
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
            mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyShow() {
        if (geteuid() == 0) {
            umount2(dir.c_str(), MNT_DETACH);
        } else {
            fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
        }
    }
};

TEST(UnwritableDirectory, NoConfigurationStopsTheLoaderWithTheRuntimeErrorReport) {
    const ReadOnlyShow show("unwritable-new", "");
    if (!show.read_only) {
        GTEST_SKIP() << "cannot make a directory read-only here";
    }
    const faults::Outcome out = loader(show.dir);
    EXPECT_EQ(out.exit_code, 5);
    EXPECT_TRUE(is_runtime_error(out.last_line(), 5)) << out.last_line();
    EXPECT_TRUE(execs(show.dir).empty());
}

// The setup cannot write the record back (its own run-time error); the loader reads the
// record as it was and plays the show.
TEST(UnwritableDirectory, ExistingConfigurationIsKeptAndTheShowPlays) {
    const std::string record = faults::default_card_record();
    const ReadOnlyShow show("unwritable-kept", record);
    if (!show.read_only) {
        GTEST_SKIP() << "cannot make a directory read-only here";
    }
    const faults::Outcome out = loader(show.dir);
    EXPECT_EQ(out.exit_code, 0) << out.err;
    EXPECT_TRUE(contains(out.lines(), "Starting Music"));
    EXPECT_EQ(execs(show.dir),
              (std::vector<std::string>{"korvel19.dat - 0005", "korvel18.dat DemoRun 0000"}));
    EXPECT_EQ(ts::read_file(show.dir + "/korvelta.cfg"), record);
}

// A part file that is no program ends the show with the failed-EXEC message, exit code 0; a
// program cut short starts and dies, which the loader takes as a crashed part and goes on.
TEST(DamagedPart, NoProgramEndsTheShowACutProgramIsACrash) {
    struct Case {
        const char* label;
        int64_t keep;  // bytes of the program kept; -1: replaced by text
        bool exec_fails;
    };
    for (const Case c :
         {Case{"empty", 0, true}, Case{"text", -1, true}, Case{"cut", 4096, false}}) {
        SCOPED_TRACE(c.label);
        const std::string dir = faults::show_copy(std::string("damaged-") + c.label);
        if (c.keep < 0) {
            ts::write_file(dir + "/korvel18.dat", "not a program\r\n");
        } else {
            faults::cut_file(dir + "/korvel18.dat", static_cast<uint64_t>(c.keep));
        }
        const faults::Outcome out = loader(dir);
        EXPECT_EQ(out.exit_code, 0) << out.err;
        const std::vector<std::string> run = execs(dir);
        ASSERT_EQ(run.size(), 2u);
        if (c.exec_fails) {
            EXPECT_EQ(out.last_line(), "Could not execute properly.");
            EXPECT_EQ(run[1].rfind("korvel18.dat DemoRun error ", 0), 0u) << run[1];
        } else {
            EXPECT_EQ(out.last_line(), "Starting Music");
            EXPECT_EQ(run[1], "korvel18.dat DemoRun 0200");
        }
    }
}

}  // namespace
