// The card record on a full disk (soundkit/card_record.cpp): the record is never lost or cut,
// so a later start goes on with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

faults::Run loader_on_full_disk(const std::string& dir, const faults::SmallDisk& disk) {
    faults::Run run;
    run.dir = dir;
    run.program = "korvelta.exe";
    run.args = {"16"};
    run.env = {{"KORVELTA_WRITE_DIR", disk.path}};
    return run;
}

// The installed show keeps the files it writes in a directory of the user's own, laid over
// the show directory. With that disk full, the setup's rewrite of the record fails: the record
// must stay as it was, so that the loader goes on with it, now and at the next start.
TEST(CardFileOnAFullDisk, TheSetupsFailedRewriteLeavesTheRecordAsItWas) {
    const std::string record = faults::default_card_record();
    const std::string dir = faults::show_copy("cfg-full-disk");
    ts::write_file(dir + "/korvelta.cfg", record);
    const faults::SmallDisk disk(faults::logs_of(dir) + "state", "64k");
    if (disk.path.empty()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    disk.fill();
    for (const char* start : {"first", "next"}) {
        SCOPED_TRACE(std::string(start) + " start");
        const faults::Outcome out = faults::run(loader_on_full_disk(dir, disk));
        EXPECT_EQ(out.exit_code, 0) << out.out;
        EXPECT_TRUE(contains(out.lines(), "Starting Music")) << out.out;
        const std::string kept = ts::file_exists(disk.path + "/korvelta.cfg")
                                     ? ts::read_file(disk.path + "/korvelta.cfg")
                                     : ts::read_file(dir + "/korvelta.cfg");
        EXPECT_EQ(kept, record);
    }
}

// Without a record the loader creates one; on a full disk that fails with the run-time error
// report, and must leave no empty record behind that stops every later start another way.
TEST(CardFileOnAFullDisk, TheLoadersFailedCreationLeavesNoEmptyRecord) {
    const std::string dir = faults::show_copy("cfg-full-disk-new");
    const faults::SmallDisk disk(faults::logs_of(dir) + "state", "64k");
    if (disk.path.empty()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    disk.fill();
    for (const char* start : {"first", "next"}) {
        SCOPED_TRACE(std::string(start) + " start");
        const faults::Outcome out = faults::run(loader_on_full_disk(dir, disk));
        EXPECT_EQ(out.exit_code, 101);
        EXPECT_TRUE(faults::is_runtime_error(out.last_line(), 101)) << out.last_line();
        EXPECT_FALSE(ts::file_exists(disk.path + "/korvelta.cfg") &&
                     ts::read_file(disk.path + "/korvelta.cfg").size() < 54);
    }
}

}  // namespace
