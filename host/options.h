// pcrun's command line.
#pragma once

#include <string>
#include <vector>

#include "host/core/start_point.h"
#include "host/video_stream.h"
#include "pc/machine.h"

namespace host {

struct Options {
    std::string program;
    std::vector<std::string> program_args;
    std::string dir;
    bool headless = false;
    std::string record_dir;
    std::string video_file;
    int video_width = kDefaultVideoWidth;
    int video_height = kDefaultVideoHeight;
    int video_fps = 0;        // 0: the VGA's own rate
    std::string capture_dir;  // empty: the default capture directory
    std::string frame_log;
    std::string wav_file;
    std::string keys;
    pc::MachineConfig machine;
    bool fullscreen = false;
    int scale = 3;
    bool show_help = false;
    bool show_version = false;
    bool show_options_with_values = false;
    bool progress = true;
    bool stats = false;
    int64_t hold_ns = 5 * 1000000000LL;  // headless: the last screen stays this long
    StartPoint start_at;
    StartPoint until;         // headless: the outputs end where this span ends
    std::string verify_file;  // a lossless capture to check against a run made as it was
    bool chapters = false;
    bool chapter_list = false;  // with --chapters: as a video site reads them
    bool console = false;
};

// Fills options; returns an error text (one line) or empty on success.
std::string parse_options(const std::vector<std::string>& args, Options& options);
std::string usage_text();
// The options that take a value, one a line: what korvelta passes on with the word after.
std::string options_with_values_text();
bool option_takes_value(const std::string& option);

}  // namespace host
