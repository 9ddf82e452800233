// The resource archive damaged under every program: either file missing, each resource
// missing, the data file cut inside the first payload or pointing beyond its end, the
// directory cut inside a record or empty. Each program runs under a launcher, as the loader
// runs it ("DemoRun", after setting mode 13h) and alone, and the launcher reports what the
// program left: exit code, video mode, and whether the mode 13h layout is as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/archive_format.h"
#include "tests/faults/fault_run.h"
#include "tests/support/program_run.h"
#include "tests/support/slot_files.h"

namespace {
namespace fs = std::filesystem;
namespace ts = testing_support;
using faults::is_runtime_error;

enum class End {
    part_exit,    // ExitPart with ArchiveMissing: code 1, no message
    file_error,   // FileErrorExit: text mode, "File Error !", code 1
    at_once,      // the keyboard vector back, code 0, nothing else touched
    setup_error,  // the setup's file error: "File Error ! Could not execute setup system !"
    io_error,     // the run-time I/O error report, code 100
    runs,         // the program goes on with what it read and ends with code 0
};

struct Program {
    const char* role;                    // the last part of its folder in show/slots.txt
    std::vector<const char*> resources;  // in the order read, started by the loader
    std::vector<const char*> alone;      // read only when started alone
    End archive_missing;
    End resource_missing;
    bool checked_reads;  // a short payload read stops the program
};

const Program kPrograms[] = {
    {"grains", {"main.map", "qel.dat", "presents.dat"}, {}, End::part_exit, End::file_error, true},
    {"title", {"backgr.map"}, {}, End::file_error, End::file_error, false},
    {"tumble", {"drune.dat"}, {"backgr.map"}, End::file_error, End::file_error, false},
    {"cubes", {"plixoran.map"}, {}, End::part_exit, End::file_error, true},
    {"dots", {"3d.pal"}, {}, End::file_error, End::file_error, true},
    {"globe", {"ballface.dat", "plas.map"}, {}, End::file_error, End::file_error, true},
    {"cubeframe", {"balls.map"}, {}, End::part_exit, End::file_error, true},
    {"sphere", {"green.pal"}, {}, End::part_exit, End::file_error, false},
    {"flag", {"flag1.pal"}, {}, End::part_exit, End::file_error, false},
    {"jump", {"jump.map"}, {}, End::at_once, End::at_once, true},
    {"stripes", {"purple.pal"}, {}, End::part_exit, End::file_error, false},
    {"ball", {"ball.pal"}, {}, End::part_exit, End::file_error, true},
    {"smiley", {"ball.dat", "ballback.map", "ballp2.pal"}, {}, End::at_once, End::at_once, true},
    {"tunnel", {}, {}, End::runs, End::runs, true},
    {"announce", {"announc.map", "font1.fnt"}, {}, End::part_exit, End::file_error, true},
    {"credits",
     {"1.map", "2.map", "3.map", "font2.pal", "font2.fnt"},
     {},
     End::part_exit,
     End::file_error,
     true},
    {"swing", {"endpicb.dat"}, {}, End::part_exit, End::file_error, true},
    {"setup",
     {"setup.fnt", "1.dat", "2.dat", "3.dat", "4.dat", "5.dat", "6.dat", "t1.dat", "t2.dat",
      "backgr2.map"},
     {},
     End::setup_error,
     End::setup_error,
     true},
};

bool is_setup(const Program& p) {
    return std::string(p.role) == "setup";
}

// Its file in the show directory.
std::string file_of(const Program& p) {
    for (const show_slots::Slot& slot : show_slots::kPrograms) {
        if (ts::folder_name(slot) == p.role) {
            return slot.file;
        }
    }
    ADD_FAILURE() << "show/slots.txt has no program in a folder " << p.role;
    return p.role;
}

void PrintTo(const Program& p, std::ostream* os) {
    *os << p.role;
}

struct Expected {
    int code;
    const char* message;  // the program's last line; nullptr: none
    int mode;             // the video mode it leaves
    bool same_layout;     // the mode 13h layout as the launcher left it
};

// What every way out leaves: alone, a part is back in text mode; started by the loader it
// leaves mode 13h as it found it, except the file error, which always sets text mode.
Expected expected(End end, bool alone) {
    const int left = alone ? 0x03 : 0x13;
    switch (end) {
        case End::part_exit:
            return {1, nullptr, left, true};
        case End::file_error:
            return {1, "File Error !", 0x03, false};
        case End::at_once:
            return {0, nullptr, -1, true};  // the mode is whatever it was
        case End::setup_error:
            return {1, "File Error ! Could not execute setup system !", 0x03, false};
        case End::io_error:
            return {100, nullptr, left, true};
        case End::runs:
            return {0, nullptr, left, true};
    }
    return {};
}

class Damaged : public ::testing::TestWithParam<Program> {
  protected:
    // A fresh show with the damage done, the program run under the launcher.
    using Damage = std::function<void(const std::string& dir)>;

    void check(const std::string& label, bool alone, End end, const Damage& damage) {
        const Program& p = GetParam();
        const std::string tail = alone ? "" : "DemoRun";
        SCOPED_TRACE(label + (tail.empty() ? " alone" : " by the loader"));
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string dir = faults::show_copy(test.substr(0, test.find('/')) + "-" + p.role);
        fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/faults_fault_part", dir + "/launch.exe");
        ts::write_file(dir + "/fault.txt", "launch " + file_of(p) + " " + tail + "\n");
        ts::write_file(dir + "/korvelta.cfg", faults::default_card_record());
        damage(dir);
        faults::Run run;
        run.dir = dir;
        run.program = "launch.exe";
        const faults::Outcome out = faults::run(run);
        const Expected want = expected(end, alone);
        EXPECT_EQ(out.exit_code, want.code) << out.out << out.err;
        const std::vector<std::string> lines = out.lines();
        ASSERT_FALSE(lines.empty());
        const std::string& report = lines.back();
        const std::string message = lines.size() > 1 ? lines[lines.size() - 2] : "";
        if (end == End::io_error) {
            EXPECT_TRUE(is_runtime_error(message, 100)) << message;
        } else if (want.message != nullptr) {
            EXPECT_EQ(message, want.message);
        } else if (!is_setup(p)) {
            EXPECT_EQ(lines.size(), 1u) << out.out;
        }
        char word[8];
        std::snprintf(word, sizeof word, "%04X", want.code);
        EXPECT_EQ(report.substr(0, 9), std::string("word ") + word) << report;
        if (want.mode >= 0) {
            char mode[16];
            std::snprintf(mode, sizeof mode, "mode %02X", want.mode);
            EXPECT_NE(report.find(mode), std::string::npos) << report;
        }
        if (!alone && want.mode == 0x13) {
            EXPECT_NE(report.find("vga same"), std::string::npos) << report;
        }
    }

    // The setup program is always started alone.
    void each_tail(const std::string& label, End end, const Damage& damage) {
        if (!is_setup(GetParam())) {
            check(label, false, end, damage);
        }
        check(label, true, end, damage);
    }
};

TEST_P(Damaged, ArchiveFileMissing) {
    const Program& p = GetParam();
    for (const char* file : {runtime::kArchiveDataFile, runtime::kArchiveDirectoryFile}) {
        each_tail(std::string("without ") + file, p.archive_missing,
                  [&](const std::string& dir) { fs::remove(dir + "/" + file); });
    }
}

TEST_P(Damaged, EachResourceMissing) {
    const Program& p = GetParam();
    for (const char* name : p.resources) {
        each_tail(std::string("without ") + name, p.resource_missing,
                  [&](const std::string& dir) { faults::drop_record(dir, name); });
    }
    for (const char* name : p.alone) {
        check(std::string("without ") + name, true, p.resource_missing,
              [&](const std::string& dir) { faults::drop_record(dir, name); });
        check(std::string("without ") + name, false, End::runs,
              [&](const std::string& dir) { faults::drop_record(dir, name); });
    }
}

// The first payload comes up short: checked reads stop the program with the run-time I/O
// error report; unchecked ones go on with what was read.
TEST_P(Damaged, DataFileCutShort) {
    const Program& p = GetParam();
    if (p.resources.empty()) {
        GTEST_SKIP() << "reads no archive";
    }
    const End end = p.checked_reads ? End::io_error : End::runs;
    const std::string first = p.resources.front();
    each_tail("data cut inside " + first, end, [&](const std::string& dir) {
        constexpr uint64_t kInsidePayload = 100;
        faults::cut_file(dir + "/" + runtime::kArchiveDataFile,
                         faults::payload_offset(dir, first) + kInsidePayload);
    });
    each_tail(first + " beyond the data", end,
              [&](const std::string& dir) { faults::point_beyond_data(dir, first); });
}

// A directory cut inside a record, or empty, is an I/O error of the reader, not a name that
// is missing.
TEST_P(Damaged, DirectoryCutShort) {
    const Program& p = GetParam();
    if (p.resources.empty()) {
        GTEST_SKIP() << "reads no archive";
    }
    const std::string first = p.resources.front();
    each_tail("directory cut inside the record of " + first, End::io_error,
              [&](const std::string& dir) {
                  const std::vector<faults::Record> records = faults::directory_of(dir);
                  size_t index = 0;
                  while (records[index].name != first) {
                      ++index;
                  }
                  faults::cut_file(dir + "/" + runtime::kArchiveDirectoryFile,
                                   index * runtime::kRecordBytes + 10);
              });
    each_tail("empty directory", End::io_error, [&](const std::string& dir) {
        faults::cut_file(dir + "/" + runtime::kArchiveDirectoryFile, 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Programs, Damaged, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.role); });

// A program that comes into the show without its row here would go untested.
TEST(Damaged, EveryProgramButTheLoaderHasItsRow) {
    std::vector<std::string> roles, expected;
    for (const Program& p : kPrograms) {
        roles.emplace_back(p.role);
    }
    for (const show_slots::Slot& slot : show_slots::kPrograms) {
        if (std::string(slot.file) != show_slots::kLoader.file) {
            expected.push_back(ts::folder_name(slot));
        }
    }
    std::sort(roles.begin(), roles.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(roles, expected);
}

}  // namespace
