/*
 * Turns a command line into tags when a capture is made, and turns those tags back into options
 * when it is checked. run_words drops the output options and the program's directory, and
 * capture_tags joins what is left into one string. options_to_verify reads that string back
 * through ffprobe, splits it, puts the show directory before the program's name and hands the
 * words to parse_options. Both directions must agree on the tag's name, the separator and how
 * options are told from their values.
 */
#include "host/capture_record.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/video_container.h"
#include "pc/process_spawn.h"

namespace host {
namespace {
// Captures on disk are read back by this name and split at the separator below, so a change to
// either makes their records unreadable.
constexpr const char* kRunTag = "korvelta_run";
constexpr const char* kVersionTag = "korvelta_version";
constexpr char kWordSeparator = '\x1f';  // the unit separator: no word of a command line holds it

// Options that only say where the outputs go or how pcrun shows itself: not the run's.
bool only_about_outputs(const std::string& option) {
    // An option not listed here stays in the record and is parsed again by --verify. --headless
    // and --no-progress can go because options_to_verify puts its own in front.
    static constexpr const char* kOptions[] = {
        "--video", "--record",  "--wav",      "--frame-log", "--capture-dir",
        "-C",      "--dir",     "--scale",    "--verify",    "--no-progress",
        "--stats", "--console", "--headless", "--fullscreen"};
    for (const char* o : kOptions) {
        if (option == o) {
            return true;
        }
    }
    return false;
}

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The tag as ffprobe reads it; empty when the file has none (or cannot be read).
std::string read_tag(const std::string& file, const std::string& tag, std::string& error) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return {};
    }
    pc::SpawnRequest spawn;
    spawn.program = "ffprobe";
    spawn.search_path = true;
    // The printing options leave only the tag's value, with no key or section lines. The file:
    // prefix keeps ffprobe from taking a name with a colon in it for a protocol.
    spawn.words = {"-v",
                   "error",
                   "-show_entries",
                   "format_tags=" + tag,
                   "-of",
                   "default=noprint_wrappers=1:nokey=1",
                   "file:" + file};
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    spawn.descriptors = {{STDIN_FILENO, null}, {STDOUT_FILENO, out[1]}, {STDERR_FILENO, null}};
    const pc::Spawned started = pc::spawn_process(spawn);
    // The parent's copy of the write end has to go before the loop below: while it is open, read
    // never reports the end of the output.
    close(out[1]);
    close(null);
    std::string text;
    if (started.pid == 0) {
        error = std::string("cannot start ffprobe: ") + std::strerror(started.error);
    } else {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(n));
        }
        // Waits only after the pipe is read dry, since a child blocked on a full pipe would never
        // exit.
        waitpid(started.pid, nullptr, 0);
    }
    close(out[0]);
    // ffprobe ends the value with a newline, which would otherwise become part of the run's last
    // word.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}
}  // namespace

std::vector<std::string> run_words(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    size_t i = 0;
    // The options end at the first word without a dash, at an empty word or after "--", which is
    // itself dropped. If both options take a value, "--wav a.wav --keys K d/P.EXE x" becomes
    // "--keys K P.EXE x".
    for (; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i) {
        if (args[i] == "--") {
            ++i;
            break;
        }
        // The value is stepped over even when its option is dropped, or it would be taken for the
        // program's name.
        const bool valued = option_takes_value(args[i]) && i + 1 < args.size();
        if (!only_about_outputs(args[i])) {
            words.push_back(args[i]);
            if (valued) {
                words.push_back(args[i + 1]);
            }
        }
        i += valued ? 1 : 0;
    }
    if (i < args.size()) {
        // The directory is left out because the show may lie elsewhere when the capture is
        // checked. The program's arguments follow unfiltered, even those that look like options.
        words.push_back(base_name(args[i]));
        words.insert(words.end(), args.begin() + static_cast<long>(i) + 1, args.end());
    }
    return words;
}

std::vector<std::pair<std::string, std::string>> capture_tags(const std::vector<std::string>& words,
                                                              const std::string& version) {
    std::string joined, readable;
    for (const std::string& w : words) {
        // The readable form is for people only: a space inside a word looks like one between
        // words, so it is never split again.
        joined += (joined.empty() ? "" : std::string(1, kWordSeparator)) + w;
        readable += (readable.empty() ? "" : " ") + w;
    }
    return {{kRunTag, joined},
            {kVersionTag, version},
            {"comment", "Korvelta, made by pcrun " + version + " --headless " + readable +
                            "; pcrun --verify checks it"}};
}

std::string options_to_verify(const std::string& file, const std::string& dir, Options& out) {
    const Container* container = container_of(file);
    if (container == nullptr || std::string(container->extension) != ".mkv") {
        return "--verify: " + file +
               " is not a lossless capture (.mkv): its pictures cannot be checked exactly";
    }
    // Asked first for the sake of the message: read_tag reports a missing file and a missing tag
    // alike, as empty text.
    if (access(file.c_str(), R_OK) != 0) {
        return "--verify: " + file + ": " + std::strerror(errno);
    }
    std::string error;
    const std::string joined = read_tag(file, kRunTag, error);
    if (!error.empty()) {
        return "--verify: " + error;
    }
    if (joined.empty()) {
        return "--verify: " + file + " carries no record of the run it was made of";
    }
    std::vector<std::string> args = {"--headless", "--no-progress"};
    size_t from = 0;
    // Runs one step past the end because the last word has no separator after it. For "a",
    // separator, "b" (length 3), "a" is pushed at 1 and "b" at 3.
    for (size_t at = 0; at <= joined.size(); ++at) {
        if (at == joined.size() || joined[at] == kWordSeparator) {
            args.push_back(joined.substr(from, at - from));
            from = at + 1;
        }
    }
    // The program's name is the first word that is no option's value: found in the show here.
    Options probe;
    if (const std::string err = parse_options(args, probe); !err.empty()) {
        return "--verify: the record of " + file + " is not a run: " + err;
    }
    // The name stands just before its own arguments. With --headless, --no-progress, --keys, K,
    // P.EXE, x there are 6 words and 1 argument, so it is at 6 - 1 - 1 = 4.
    const size_t program = args.size() - probe.program_args.size() - 1;
    args[program] = dir + "/" + args[program];
    Options options;
    if (const std::string err = parse_options(args, options); !err.empty()) {
        return "--verify: the record of " + file + " is not a run: " + err;
    }
    options.video_file = file;
    options.verify_file = file;
    // Written only here, so the caller's options are untouched on every error.
    out = options;
    return {};
}

}  // namespace host
