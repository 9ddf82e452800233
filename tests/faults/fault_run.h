// Runs of the real show under faults: a private copy of the show directory to damage, pcrun
// with the environment a fault needs, a guard against a run that never ends, and what the run
// left behind (exit status, console lines, the EXEC trace, processes still alive).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace faults {

// A fresh directory holding every file of the built show except "korvelta.cfg".
std::string show_copy(const std::string& name);
// Where the runs of a show copy keep what they leave (pcrun's output, logs, recordings):
// beside the show directory, which a test may make read-only or fill.
std::string logs_of(const std::string& show_dir);
// The detection's record of the default machine (a Sound Blaster 16), as the loader writes it.
std::string default_card_record();

struct Run {
    std::string dir;      // the program's directory, the DOS current directory
    std::string program;  // a file of dir
    std::vector<std::string> args;
    std::vector<std::string> options;  // pcrun options after --headless --no-progress
    bool headless = true;
    std::vector<std::pair<std::string, std::string>> env;  // set for pcrun and the programs
    std::vector<std::string> unset_env;
    int guard_seconds = 120;  // a run still going after this is killed and reported
};

struct Outcome {
    int exit_code = -1;  // pcrun's status; 128 + n when a signal ended it
    bool guard_fired = false;
    std::string out;  // the programs' console lines
    std::string err;  // pcrun's own messages
    std::vector<std::string> lines() const;
    std::string last_line() const;
};

// Starts pcrun and returns at once; finish() waits for it (with the guard).
pid_t start(const Run& run);
Outcome finish(pid_t pcrun, const Run& run);
Outcome run(const Run& run);

// Runs pcrun in a terminal of its own and, once `ready` exists (a fixture is running), types
// Ctrl+C into that terminal; `screen` is what the terminal showed.
struct TerminalOutcome {
    bool ready = false;
    bool ended = false;  // pcrun ended within the guard time after Ctrl+C
    int exit_code = -1;
    std::string screen;
};
TerminalOutcome ctrl_c_in_terminal(const Run& run, const std::string& ready, int ready_seconds);

// The EXEC trace of the last run in dir: one "PROGRAM TAIL WORD" per child, in order, e.g.
// "korvelt5.dat DemoRun 0000"; an EXEC that failed shows "error N" as its word.
std::vector<std::string> execs(const std::string& dir);

// Every program of a run has its directory as current directory.
std::vector<int> processes_in(const std::string& dir);
// True once no process is left in dir (the kernel may take a moment to end the children).
bool no_process_left(const std::string& dir);
// A small disk of the test's own at `where`: a tmpfs in a mount namespace that ends with the
// test process. Needs root; `path` stays empty when it cannot be made.
struct SmallDisk {
    std::string path;
    SmallDisk(const std::string& where, const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Fills what is left of it.
    void fill() const;
};

// Waits until the file exists (a fixture says it is running); false after the timeout.
bool wait_for_file(const std::string& path, int seconds);

// "Runtime error NNN at XXXX:YYYY."
bool is_runtime_error(const std::string& line, int code);

// The resource archive of a show directory, record by record.
struct Record {
    std::string name;
    uint32_t offset = 0;
};
std::vector<Record> directory_of(const std::string& dir);
uint32_t payload_offset(const std::string& dir, const std::string& name);
void drop_record(const std::string& dir, const std::string& name);
void point_beyond_data(const std::string& dir, const std::string& name);
void cut_file(const std::string& path, uint64_t bytes);

// A key script of `strokes` random key events at random moments within `seconds`, none of
// them an Esc release or an F10 press.
std::string key_storm(uint32_t seed, int strokes, double seconds);

}  // namespace faults
