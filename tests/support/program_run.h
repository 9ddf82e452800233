// Running programs of the show headless in a test: a temporary show directory, pcrun, and
// what the run left behind (exit code, console lines, frame log, recorded frames).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pngfile/png_file.h"

namespace testing_support {

struct RunOutput {
    int exit_code = -1;
    std::string out;  // the program's console lines (standard output)
    std::string err;  // pcrun's own messages
};

// A fresh directory under the build tree for one test process, removed when the process ends
// (set KORVELTA_KEEP_TEST_RUNS to keep it for a look).
std::string fresh_dir(const std::string& name);
// Copies files (DOS names as shipped) from the built show directory into dir.
void copy_from_show(const std::string& dir, const std::vector<std::string>& names);
// Copies the whole built show directory into dir.
void copy_whole_show(const std::string& dir);
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// Writes KORVELT1.DAT and KORVELT1.TBL holding the given resources, in map order.
void write_archive(const std::string& dir, const std::map<std::string, std::string>& resources);
// A resource payload as the built archive holds it (e.g. "jump.map").
std::string built_resource(const std::string& name);

// Runs `pcrun --headless --no-progress --hold 0 EXTRA... PROGRAM ARGS...` with PROGRAM in dir.
RunOutput run_headless(const std::string& dir, const std::string& program,
                       const std::vector<std::string>& args = {},
                       const std::vector<std::string>& pcrun_options = {});
// The same with pcrun's own defaults (the last screen held).
RunOutput run_pcrun(const std::string& dir, const std::string& program,
                    const std::vector<std::string>& args = {},
                    const std::vector<std::string>& pcrun_options = {});

struct HeapRun {
    RunOutput output;
    std::string heap;  // the sizes the exits released, one a line, in order
};
// run_headless with the heap log of the run's programs (KORVELTA_HEAP_LOG) in dir/heap.log.
HeapRun run_headless_with_heap_log(const std::string& dir, const std::string& program,
                                   const std::vector<std::string>& args = {},
                                   const std::vector<std::string>& pcrun_options = {});

struct FrameLine {
    int64_t frame = 0;
    int mode = 0;
    std::string hash;
};
std::vector<FrameLine> read_frame_log(const std::string& path);

// Golden files catch unintended change: the text must equal the golden file's. For a change
// that is meant, scripts/update-golden.sh writes them anew; KORVELTA_UPDATE_GOLDEN set in any
// other run fails the test and rewrites nothing.
void expect_golden(const std::string& actual, const std::string& golden_path);

// A recorded frame (pcrun --record): indexed pixels with the palette (graphics), or RGB (text).
using pngfile::Picture;
using pngfile::read_png;
std::string frame_png(const std::string& record_dir, int64_t frame);
// A recorded frame's picture at a video's size, nearest-neighbour, as RGB (as a lossless video
// decodes it).
std::string scaled_rgb(const Picture& png, int width, int height);

}  // namespace testing_support
