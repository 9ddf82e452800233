#include "loader/tests/fixture_show.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "soundkit/tests/fixture_module.h"
#include "tests/support/slot_files.h"

namespace loader_testing {
namespace fs = std::filesystem;

const std::vector<std::string>& AllParts() {
    static const std::vector<std::string> parts = testing_support::part_files();
    return parts;
}

namespace {
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kYellowOnBlue = 0x1E;
constexpr int kScreenCells = 2000;
}  // namespace

std::string MakeShow(const std::string& name) {
    const std::string dir = testing_support::fresh_dir("loader-" + name);
    fs::copy_file(LOADER_PROGRAM, dir + "/" + kLoader);
    for (const std::string& program : AllParts()) {
        // One binary serves under each name because it finds its own script line and log name from
        // argv[0].
        fs::copy_file(FIXTURE_PART, dir + "/" + program);
    }
    fs::copy_file(FIXTURE_PART, dir + "/korvel19.dat");
    testing_support::write_file(dir + "/korvelt1.dat", "");
    testing_support::write_file(dir + "/korvelt1.tbl", "");
    testing_support::write_file(dir + "/korvelta.mod", soundkit_testing::FixtureModule());
    std::string screen;
    // 80 x 25 cells of two bytes, character before attribute, make 4000 bytes.
    for (int i = 0; i < kScreenCells; ++i) {
        screen.push_back(static_cast<char>(kFullBlock));
        screen.push_back(static_cast<char>(kYellowOnBlue));
    }
    testing_support::write_file(dir + "/vandrope.bin", screen);
    return dir;
}

void Script(const std::string& dir, const std::string& lines) {
    testing_support::write_file(dir + "/fixture.txt", lines);
}

std::vector<Start> Started(const std::string& dir) {
    std::vector<Start> starts;
    std::istringstream log(testing_support::read_file(dir + "/fixture.log"));
    std::string line;
    while (std::getline(log, line)) {
        const size_t open = line.find(" [");
        const size_t close = line.find("] cfg=");
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        // For "x.exe [DemoRun] cfg=7", open is 5 and close is 14, so the tail is 7 characters from
        // 7 and the card ID starts at 20.
        starts.push_back({line.substr(0, open), line.substr(open + 2, close - open - 2),
                          line.substr(close + 6)});
    }
    return starts;
}

std::vector<std::string> PartsRun(const std::string& dir) {
    std::vector<std::string> parts;
    for (const Start& s : Started(dir)) {
        if (s.tail == "DemoRun") {
            parts.push_back(s.program);
        }
    }
    return parts;
}

std::vector<std::string> PartsFrom(const std::string& first) {
    // An unknown name leaves at on the end, which gives an empty list.
    const auto at = std::find(AllParts().begin(), AllParts().end(), first);
    return std::vector<std::string>(at, AllParts().end());
}

testing_support::RunOutput RunLoader(const std::string& dir, const std::vector<std::string>& args,
                                     const std::vector<std::string>& pcrun_options) {
    return testing_support::run_headless(dir, kLoader, args, pcrun_options);
}

}  // namespace loader_testing
