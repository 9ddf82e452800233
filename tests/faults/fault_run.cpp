/*
 * Starts pcrun on a private copy of the show, waits for it under a time limit and gathers what the
 * run left. A show directory sits one level inside a directory of its own, and the output files
 * and the EXEC trace lie beside it, so they can be found again from the show's path alone. A run
 * goes through start() and then finish() with the same Run, or through ctrl_c_in_terminal(), which
 * does both in a pseudo-terminal; execs() and processes_in() are asked afterwards. The rest
 * prepares damage before a run: a small disk, an edited archive directory, cut files and random
 * key scripts.
 */
#include "tests/faults/fault_run.h"

#include <dirent.h>
#include <pty.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "runtime/archive_format.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;
namespace ts = testing_support;

namespace faults {
namespace {
// These names are appended straight to logs_of(), which ends in a slash.
constexpr const char* kExecLog = ".exec.log";
constexpr const char* kOut = ".stdout";
constexpr const char* kErr = ".stderr";
constexpr auto kPoll = std::chrono::milliseconds(10);

// Resolves symbolic links, because processes_in() compares this text with the resolved path the
// kernel gives for a working directory. The directory must exist, otherwise fs::canonical throws.
std::string canonical(const std::string& dir) {
    return fs::canonical(dir).string();
}

// Low byte first: 0x0405 at offset 1 puts 05 in byte 1 and 04 in byte 2. Both bytes must already
// exist in the string.
void put_word(std::string& bytes, int offset, uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}
}  // namespace

// The extra "show" level gives each copy a private parent directory, where logs_of() puts the
// files of its runs.
std::string show_copy(const std::string& name) {
    const std::string dir = ts::fresh_dir("faults/" + name) + "/show";
    fs::create_directory(dir);
    ts::copy_whole_show(dir);
    fs::remove(fs::path(dir) / "korvelta.cfg");
    return canonical(dir);
}

// Pass the directory without a trailing slash: the parent of "a/show" is "a", but the parent of
// "a/show/" is "a/show" itself.
std::string logs_of(const std::string& dir) {
    return fs::path(dir).parent_path().string() + "/";
}

std::string default_card_record() {
    std::string r(54, '\0');
    r[0] = 6;                // Sound Blaster 16
    put_word(r, 1, 0x0405);  // its DSP version
    const std::string name = "Sound Blaster 16 ASP";
    // The name's 20 characters fill bytes 3 to 22. Replacing as many bytes as are inserted keeps
    // the record at 54 bytes and the later offsets in place; the bytes up to 34 stay zero.
    r.replace(3, name.size(), name);
    put_word(r, 35, 0x220);
    r[37] = 7;
    r[38] = 5;
    put_word(r, 39, 4000);
    put_word(r, 41, 44100);
    r[43] = 1;
    r[44] = 1;
    r[45] = 2;
    r[46] = 8;
    return r;
}

// A newline at the end of the output adds no empty last line, so last_line() gives the last text
// written. Empty output gives an empty list.
std::vector<std::string> Outcome::lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        result.push_back(line);
    }
    return result;
}

std::string Outcome::last_line() const {
    const std::vector<std::string> all = lines();
    return all.empty() ? std::string() : all.back();
}

namespace {
// The order matters: pcrun's own options stand before the program's path, and what follows the
// path is the program's arguments.
std::vector<std::string> pcrun_argv(const Run& run) {
    std::vector<std::string> argv = {std::string(KORVELTA_BIN_DIR) + "/pcrun"};
    if (run.headless) {
        argv.push_back("--headless");
        argv.push_back("--no-progress");
        argv.push_back("--hold");
        argv.push_back("0");
    }
    argv.insert(argv.end(), run.options.begin(), run.options.end());
    argv.push_back(run.dir + "/" + run.program);
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    return argv;
}

// In the child, before exec: the environment of the run.
[[noreturn]] void exec_pcrun(const Run& run, const std::string& exec_log) {
    // Set before the run's own changes, so that unset_env or env can still remove or replace it. A
    // name in both lists ends up set, since removal comes first.
    setenv("KORVELTA_EXEC_LOG", exec_log.c_str(), 1);
    for (const std::string& name : run.unset_env) {
        unsetenv(name.c_str());
    }
    for (const auto& [name, value] : run.env) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::string> argv = pcrun_argv(run);
    // The pointers lead into the strings of argv, which must stay unchanged until execv has taken
    // them.
    std::vector<char*> raw;
    for (std::string& a : argv) {
        raw.push_back(a.data());
    }
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
    // child inherited from the test process.
    _exit(127);
}
}  // namespace

pid_t start(const Run& run) {
    const std::string logs = logs_of(run.dir);
    // Removes the trace of an earlier run in the same directory, so that execs() cannot report its
    // children as this run's.
    fs::remove(logs + kExecLog);
    const std::string out = logs + kOut;
    const std::string err = logs + kErr;
    const std::string exec_log = logs + kExecLog;
    const pid_t child = fork();
    if (child == 0) {
        // Redirecting before exec lets pcrun inherit both files as its standard output and error;
        // "w" empties what an earlier run wrote.
        if (std::freopen(out.c_str(), "w", stdout) == nullptr ||
            std::freopen(err.c_str(), "w", stderr) == nullptr) {
            _exit(126);
        }
        exec_pcrun(run, exec_log);
    }
    return child;
}

// Takes the Run given to start(), because the output files are found through its dir. The guard
// time counts from this call, not from the start of pcrun.
Outcome finish(pid_t pcrun, const Run& run) {
    Outcome outcome;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(run.guard_seconds);
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the child is still running.
    while (waitpid(pcrun, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            outcome.guard_fired = true;
            kill(pcrun, SIGKILL);
            // Collects the killed child, so that no zombie stays and status holds the SIGKILL; the
            // exit code then becomes 128 + 9 = 137.
            waitpid(pcrun, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ts::read_file(logs_of(run.dir) + kOut);
    outcome.err = ts::read_file(logs_of(run.dir) + kErr);
    return outcome;
}

Outcome run(const Run& r) {
    return finish(start(r), r);
}

// Output goes to the pseudo-terminal and is gathered in screen, so this run writes no output
// files. The file `ready` must not exist beforehand, or Ctrl+C is typed before the program is up.
TerminalOutcome ctrl_c_in_terminal(const Run& run, const std::string& ready, int ready_seconds) {
    TerminalOutcome outcome;
    const std::string exec_log = logs_of(run.dir) + kExecLog;
    fs::remove(exec_log);
    int terminal = -1;
    // The child gets a new session with this terminal as its controlling terminal, which is what
    // lets a typed Ctrl+C arrive as SIGINT.
    const pid_t pcrun = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pcrun < 0) {
        return outcome;
    }
    if (pcrun == 0) {
        exec_pcrun(run, exec_log);
    }
    // Whatever the programs write shows on the terminal; keep reading so nobody blocks on it.
    auto drain = [&] {
        char buffer[4096];
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(terminal, &readable);
        // Waits at most 10 ms for output, which also paces the two loops that call drain. It is
        // set anew on each call because select may change it on Linux.
        timeval pause{0, 10000};
        if (select(terminal + 1, &readable, nullptr, nullptr, &pause) > 0) {
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n > 0) {
                outcome.screen.append(buffer, static_cast<size_t>(n));
            }
        }
    };
    const auto ready_by = std::chrono::steady_clock::now() + std::chrono::seconds(ready_seconds);
    while (!fs::exists(ready) && std::chrono::steady_clock::now() < ready_by) {
        drain();
    }
    outcome.ready = fs::exists(ready);
    // Byte 3 is Ctrl+C; the terminal turns it into a signal as long as its signal keys are
    // enabled. If it cannot be written, the run counts as not ready.
    if (outcome.ready && write(terminal, "\x03", 1) != 1) {
        outcome.ready = false;
    }
    int status = 0;
    const auto end_by = std::chrono::steady_clock::now() + std::chrono::seconds(run.guard_seconds);
    // Runs even when nothing was typed, so a program that was not ready still has the guard time
    // to end by itself.
    while (!outcome.ended && std::chrono::steady_clock::now() < end_by) {
        outcome.ended = waitpid(pcrun, &status, WNOHANG) == pcrun;
        drain();
    }
    if (!outcome.ended) {
        kill(pcrun, SIGKILL);
        waitpid(pcrun, &status, 0);
    }
    close(terminal);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

// The line korvel19.dat "" -> 0000 becomes "korvel19.dat - 0000", the dash keeping an empty tail
// visible. A line of another form is kept as it is, and a missing trace gives an empty list.
std::vector<std::string> execs(const std::string& dir) {
    std::vector<std::string> result;
    std::ifstream in(logs_of(dir) + kExecLog);
    std::string line;
    // PROGRAM "TAIL" -> WORD
    const std::regex item(R"re((\S+) "([^"]*)" -> (.*))re");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, item)) {
            result.push_back(m[1].str() + " " + (m[2].str().empty() ? "-" : m[2].str()) + " " +
                             m[3].str());
        } else {
            result.push_back(line);
        }
    }
    return result;
}

std::vector<int> processes_in(const std::string& dir) {
    std::vector<int> pids;
    const std::string wanted = canonical(dir);
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return pids;
    }
    while (dirent* e = readdir(proc)) {
        // Entries of /proc that are not processes, such as "self", give 0 here and are skipped.
        const int pid = std::atoi(e->d_name);
        if (pid <= 0) {
            continue;
        }
        std::error_code ec;
        const fs::path cwd = fs::read_symlink(fs::path("/proc") / e->d_name / "cwd", ec);
        // The link cannot be read when the process has just ended or belongs to another user; such
        // a process is passed over.
        if (!ec && cwd.string() == wanted) {
            pids.push_back(pid);
        }
    }
    closedir(proc);
    return pids;
}

// Polls for up to two seconds and looks before checking the time, so an empty directory returns at
// once.
bool no_process_left(const std::string& dir) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!processes_in(dir).empty()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

SmallDisk::SmallDisk(const std::string& where, const std::string& size) {
    fs::create_directories(where);
    // The steps depend on their order: first a separate mount namespace, then private propagation
    // so that the new mount does not reach the system's own, then the tmpfs. Children forked
    // afterwards inherit the namespace and see the disk. path is set only after all of them
    // succeed, and the destructor unmounts only then.
    if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("tmpfs", where.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0) {
        path = where;
    }
}

SmallDisk::~SmallDisk() {
    if (!path.empty()) {
        // MNT_DETACH takes the disk away even while something still uses it.
        umount2(path.c_str(), MNT_DETACH);
    }
}

// Needs the path set by a successful constructor.
void SmallDisk::fill() const {
    std::FILE* filler = std::fopen((path + "/filler").c_str(), "wb");
    if (filler == nullptr) {
        return;
    }
    const std::string block(4096, 'x');
    // Flushing after each block makes a full disk show at that block instead of staying hidden in
    // the stream's buffer.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

// Tells only that the file exists; its content may still be on the way.
bool wait_for_file(const std::string& path, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// The whole line must match, with the code printed without leading zeros and the address in
// upper-case hex: code 100 accepts "Runtime error 100 at 0123:0ABC."
bool is_runtime_error(const std::string& line, int code) {
    return std::regex_match(line, std::regex("Runtime error " + std::to_string(code) +
                                             " at [0-9A-F]{4}:[0-9A-F]{4}\\."));
}

std::vector<Record> directory_of(const std::string& dir) {
    const std::string table = ts::read_file(dir + "/" + runtime::kArchiveDirectoryFile);
    std::vector<Record> records;
    // An incomplete record at the end of the table is ignored.
    for (size_t pos = 0; pos + runtime::kRecordBytes <= table.size();
         pos += runtime::kRecordBytes) {
        Record r;
        const int length = static_cast<uint8_t>(table[pos]);
        // A record begins with the name's length, then its characters, each raised by
        // kNameScramble. The second limit keeps a damaged length from running past the name field.
        for (int i = 0; i < length && i < runtime::kMaxNameLength; ++i) {
            r.name.push_back(static_cast<char>(static_cast<uint8_t>(table[pos + 1 + i]) -
                                               runtime::kNameScramble));
        }
        // The offset is stored low byte first: bytes 70 17 00 00 give 0x1770, or 6000. The cast to
        // uint8_t keeps bytes above 7F from being sign-extended.
        for (int i = 0; i < 4; ++i) {
            r.offset |=
                static_cast<uint32_t>(static_cast<uint8_t>(table[pos + runtime::kOffsetField + i]))
                << (8 * i);
        }
        records.push_back(r);
    }
    return records;
}

// Takes the first record of that name. An unknown name gives 0, the same as a record whose offset
// is 0.
uint32_t payload_offset(const std::string& dir, const std::string& name) {
    for (const Record& r : directory_of(dir)) {
        if (r.name == name) {
            return r.offset;
        }
    }
    return 0;
}

namespace {
// Rewrites the directory file, record by record, through edit (false drops the record).
template <typename Edit>
void edit_directory(const std::string& dir, const std::string& name, Edit edit) {
    const std::string path = dir + "/" + runtime::kArchiveDirectoryFile;
    const std::string table = ts::read_file(path);
    // Decoded from the same file as table, so records[i] describes the raw bytes at i *
    // kRecordBytes.
    const std::vector<Record> records = directory_of(dir);
    std::string out;
    for (size_t i = 0; i < records.size(); ++i) {
        std::string record = table.substr(i * runtime::kRecordBytes, runtime::kRecordBytes);
        // edit runs only for records of the given name and changes the raw bytes before they are
        // appended; the others are copied untouched.
        if (records[i].name != name || edit(record)) {
            out += record;
        }
    }
    ts::write_file(path, out);
}
}  // namespace

void drop_record(const std::string& dir, const std::string& name) {
    edit_directory(dir, name, [](std::string&) { return false; });
}

void point_beyond_data(const std::string& dir, const std::string& name) {
    // A data file of 5000 bytes gives 6000, so the record starts 1000 bytes past the end. Only the
    // low four bytes are stored.
    const uint64_t beyond = fs::file_size(fs::path(dir) / runtime::kArchiveDataFile) + 1000;
    edit_directory(dir, name, [&](std::string& record) {
        for (int i = 0; i < 4; ++i) {
            record[runtime::kOffsetField + i] = static_cast<char>((beyond >> (8 * i)) & 0xFF);
        }
        return true;
    });
}

// A size above the current one lengthens the file with zero bytes instead.
void cut_file(const std::string& path, uint64_t bytes) {
    fs::resize_file(path, bytes);
}

// The same seed gives the same script with the same standard library, so a failing storm can be
// repeated. The order of the draws (key, half, time) is part of that: changing it, or the key
// list, changes the script of each seed.
std::string key_storm(uint32_t seed, int strokes, double seconds) {
    static const std::vector<std::string> kKeys = {
        "esc", "enter", "backspace", "space", "tab", "f1",  "f2", "f3",   "f4",   "f5",    "f6",
        "f7",  "f8",    "f9",        "f10",   "f11", "f12", "up", "down", "left", "right", "a",
        "b",   "c",     "d",         "e",     "f",   "g",   "h",  "i",    "j",    "k",     "l",
        "m",   "n",     "o",         "p",     "q",   "r",   "s",  "t",    "u",    "v",     "w",
        "x",   "y",     "z",         "0",     "1",   "2",   "3",  "4",    "5",    "6",     "7",
        "8",   "9",     "A",         "F",     "N",   "Y"};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> when(0.0, seconds);
    std::uniform_int_distribution<size_t> which(0, kKeys.size() - 1);
    std::uniform_int_distribution<int> half(0, 2);
    std::ostringstream script;
    for (int i = 0; i < strokes; ++i) {
        const std::string& key = kKeys[which(random)];
        const int h = half(random);
        // 0 is a whole stroke without prefix, 1 a press alone and 2 a release alone, so keys may
        // be released unpressed or stay down.
        std::string prefix = h == 0 ? "" : h == 1 ? "press:" : "release:";
        if (key == "esc") {
            prefix = "press:";  // its release would end the part
        } else if (key == "f10") {
            prefix = "release:";  // its press would end the part
        }
        char time[32];
        std::snprintf(time, sizeof time, "%.3fs", when(random));
        // An event reads like "1.500s:press:a", with a space between events. They stand in the
        // order drawn, not sorted by time.
        script << (i ? " " : "") << time << ":" << prefix << key;
    }
    return script.str();
}

}  // namespace faults
