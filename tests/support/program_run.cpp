/*
 * Prepares directories for tests, runs pcrun over them in a child process and reads back what the
 * run left there. A test gets its directory from fresh_dir, fills it from the built show or with
 * write_archive, and then calls one of the run functions, which share start_pcrun and differ in
 * the hold option and the heap log. Exit status and console text come back in the result, while
 * frame logs and pictures stay in the directory for read_frame_log and frame_png. The list of
 * directories made is shared state, emptied from disk when the process exits.
 */
#include "tests/support/program_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "runtime/archive_format.h"
#include "runtime/frame.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {
std::vector<fs::path>& made_dirs() {
    static std::vector<fs::path> dirs;
    return dirs;
}

// Test processes run side by side: what one made is gone when it ends, unless asked to keep.
void remove_made_dirs() {
    // Being set is enough to keep the directories, whatever the value.
    if (std::getenv("KORVELTA_KEEP_TEST_RUNS") != nullptr) {
        return;
    }
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving an exit handler would end the process through std::terminate.
    std::error_code ignored;
    for (const fs::path& dir : made_dirs()) {
        fs::remove_all(dir, ignored);
    }
}
}  // namespace

// The same name asked for twice in one process gives the same path, and the second call wipes what
// the first one held.
std::string fresh_dir(const std::string& name) {
    // One directory per test process, so tests of one suite may run at the same time.
    const fs::path dir = fs::path(KORVELTA_BIN_DIR).parent_path() / "test-runs" /
                         (name + "-" + std::to_string(getpid()));
    // Calling made_dirs() here constructs the list before the handler is registered. Exit work
    // runs in reverse order, so the handler still finds the list alive.
    if (made_dirs().empty()) {
        std::atexit(remove_made_dirs);
    }
    fs::remove_all(dir);
    fs::create_directories(dir);
    made_dirs().push_back(dir);
    return dir.string();
}

// Each name has to exist in the built show: copy_file throws when its source is missing.
void copy_from_show(const std::string& dir, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        fs::copy_file(fs::path(KORVELTA_SHOW_DIR) / n, fs::path(dir) / n,
                      fs::copy_options::overwrite_existing);
    }
}

// Takes the top level only; subdirectories are passed over.
void copy_whole_show(const std::string& dir) {
    for (const auto& entry : fs::directory_iterator(KORVELTA_SHOW_DIR)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string, which golden_update relies on for a
// request that is gone.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
    return fs::exists(path);
}

// Lays the payloads end to end in the map's name order, with one table record for each: a length
// byte, the name shifted by kNameScramble and padded with zeros, then the offset. Payloads of 2
// and 3 bytes get offsets 0 and 2.
void write_archive(const std::string& dir, const std::map<std::string, std::string>& resources) {
    std::string data;
    std::string table;
    for (const auto& [name, payload] : resources) {
        table.push_back(static_cast<char>(name.size()));
        for (int i = 0; i < runtime::kMaxNameLength; ++i) {
            table.push_back(
                i < static_cast<int>(name.size())
                    ? static_cast<char>(static_cast<uint8_t>(name[i]) + runtime::kNameScramble)
                    : '\0');
        }
        // Taken before the payload is appended, so it is where the payload begins. The low byte
        // goes first: 0x1234 is stored as 34 12 00 00.
        const uint32_t offset = static_cast<uint32_t>(data.size());
        for (int i = 0; i < 4; ++i) {
            table.push_back(static_cast<char>((offset >> (8 * i)) & 0xFF));
        }
        table.append(4, '\0');
        data += payload;
    }
    write_file(dir + "/" + runtime::kArchiveDataFile, data);
    write_file(dir + "/" + runtime::kArchiveDirectoryFile, table);
}

// Finds a resource by its exact name, case included; the first match wins and an unknown name
// gives an empty string.
std::string built_resource(const std::string& name) {
    const std::string table =
        read_file(std::string(KORVELTA_SHOW_DIR) + "/" + runtime::kArchiveDirectoryFile);
    const std::string data =
        read_file(std::string(KORVELTA_SHOW_DIR) + "/" + runtime::kArchiveDataFile);
    std::vector<std::pair<std::string, uint32_t>> records;
    for (size_t pos = 0; pos + runtime::kRecordBytes <= table.size();
         pos += runtime::kRecordBytes) {
        const int length = static_cast<uint8_t>(table[pos]);
        std::string n;
        for (int i = 0; i < length && i < runtime::kMaxNameLength; ++i) {
            n.push_back(static_cast<char>(static_cast<uint8_t>(table[pos + 1 + i]) -
                                          runtime::kNameScramble));
        }
        uint32_t offset = 0;
        for (int i = 0; i < 4; ++i) {
            // The step through uint8_t stops a byte of 0x80 or more from being sign-extended and
            // setting the higher bits of the offset.
            offset |=
                static_cast<uint32_t>(static_cast<uint8_t>(table[pos + runtime::kOffsetField + i]))
                << (8 * i);
        }
        records.emplace_back(n, offset);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].first == name) {
            // The table is read here for offsets, not sizes, so a resource ends where the next
            // record's begins and the last one at the end of the data. This needs records in
            // rising offset order: with offsets 0 and 2 and 5 bytes of data, the parts are 2 and 3
            // bytes long.
            const uint32_t end =
                i + 1 < records.size() ? records[i + 1].second : static_cast<uint32_t>(data.size());
            return data.substr(records[i].second, end - records[i].second);
        }
    }
    return {};
}

namespace {
// `heap_log` set: the programs of the run write the sizes their exits release there.
RunOutput start_pcrun(const std::string& dir, const std::string& program,
                      const std::vector<std::string>& args,
                      const std::vector<std::string>& pcrun_options, const std::string& heap_log) {
    // Output goes to files, not pipes, so the parent can simply wait without draining anything.
    // The next run in the same directory overwrites them.
    const std::string out_path = dir + "/.stdout";
    const std::string err_path = dir + "/.stderr";
    std::vector<std::string> argv = {std::string(KORVELTA_BIN_DIR) + "/pcrun", "--headless",
                                     "--no-progress"};
    // Options for pcrun stand before the program's path, and the program's own arguments after it.
    argv.insert(argv.end(), pcrun_options.begin(), pcrun_options.end());
    argv.push_back(dir + "/" + program);
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t child = fork();
    if (child == 0) {
        std::freopen(out_path.c_str(), "w", stdout);
        std::freopen(err_path.c_str(), "w", stderr);
        // Set after the fork, so the variable reaches this run only and not the test process.
        if (!heap_log.empty()) {
            setenv(runtime::kHeapLogVariable, heap_log.c_str(), 1);
        }
        std::vector<char*> raw;
        for (std::string& a : argv) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        // Reached only if execv fails. Plain exit would run the inherited remove_made_dirs and
        // delete the parent's directories.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunOutput result;
    // A run killed by a signal gives 128 plus its number, so SIGABRT (6) reads as 134.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

// The frames the tests keep end where the program ends, as they were recorded.
std::vector<std::string> without_hold(const std::vector<std::string>& pcrun_options) {
    // Put first, so that a caller's own --hold comes after it.
    std::vector<std::string> options = {"--hold", "0"};
    options.insert(options.end(), pcrun_options.begin(), pcrun_options.end());
    return options;
}
}  // namespace

RunOutput run_pcrun(const std::string& dir, const std::string& program,
                    const std::vector<std::string>& args,
                    const std::vector<std::string>& pcrun_options) {
    // No hold option is added, so pcrun's default hold applies unless the caller gives one.
    return start_pcrun(dir, program, args, pcrun_options, "");
}

RunOutput run_headless(const std::string& dir, const std::string& program,
                       const std::vector<std::string>& args,
                       const std::vector<std::string>& pcrun_options) {
    return start_pcrun(dir, program, args, without_hold(pcrun_options), "");
}

HeapRun run_headless_with_heap_log(const std::string& dir, const std::string& program,
                                   const std::vector<std::string>& args,
                                   const std::vector<std::string>& pcrun_options) {
    const std::string heap_log = dir + "/heap.log";
    HeapRun run;
    run.output = start_pcrun(dir, program, args, without_hold(pcrun_options), heap_log);
    run.heap = read_file(heap_log);
    return run;
}

namespace {
// scripts/update-golden.sh names, in KORVELTA_UPDATE_GOLDEN, a request file it made for its
// own run and removes afterwards: the variable left set in a shell, or set by hand, finds no
// request and rewrites nothing.
constexpr const char* kGoldenRequest = "rewrite the golden files\n";
enum class GoldenUpdate { off, requested, refused };

GoldenUpdate golden_update() {
    const char* request = std::getenv("KORVELTA_UPDATE_GOLDEN");
    if (request == nullptr) {
        return GoldenUpdate::off;
    }
    // A missing request file reads as empty, doesn't match, and so counts as refused.
    return read_file(request) == kGoldenRequest ? GoldenUpdate::requested : GoldenUpdate::refused;
}
}  // namespace

void expect_golden(const std::string& actual, const std::string& golden_path) {
    // Checked before the update too, so an empty result can't become a golden file. A failed
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_FALSE(actual.empty());
    switch (golden_update()) {
        case GoldenUpdate::requested:
            fs::create_directories(fs::path(golden_path).parent_path());
            write_file(golden_path, actual);
            return;
        case GoldenUpdate::refused:
            ADD_FAILURE() << "KORVELTA_UPDATE_GOLDEN is set, but golden files are rewritten "
                             "only by scripts/update-golden.sh; unset it";
            return;
        case GoldenUpdate::off:
            break;
    }
    ASSERT_TRUE(file_exists(golden_path))
        << golden_path << ": make it with scripts/update-golden.sh";
    EXPECT_EQ(actual.size(), read_file(golden_path).size()) << golden_path;
    // Compared inside EXPECT_TRUE so a mismatch doesn't print both whole texts; the size check
    // above gives the short hint.
    EXPECT_TRUE(actual == read_file(golden_path))
        << "differs from " << golden_path << "; if the change is meant: scripts/update-golden.sh";
}

std::vector<FrameLine> read_frame_log(const std::string& path) {
    std::vector<FrameLine> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        FrameLine f;
        std::string mode;
        fields >> f.frame >> mode >> f.hash;
        // The mode is written in hex without a prefix: "13" becomes 0x13, which is 19.
        f.mode = static_cast<int>(std::stol(mode, nullptr, 16));
        lines.push_back(f);
    }
    return lines;
}

std::string frame_png(const std::string& record_dir, int64_t frame) {
    char name[64];
    std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(frame));
    return record_dir + name;
}

// Nearest-pixel scaling to packed RGB, three bytes a pixel.
std::string scaled_rgb(const Picture& png, int width, int height) {
    std::string rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t index =
                png.pixels[static_cast<size_t>(y * png.height / height) * png.width +
                           x * png.width / width];
            rgb.append(reinterpret_cast<const char*>(&png.palette[index * 3]), 3);
        }
    }
    return rgb;
}

}  // namespace testing_support
