// EXEC (function 4Bh, subfunction 0: load and run) and the child's exit code word.
//
// The child is the program file of the current directory, started as a process of its own
// that inherits the machine; the parent waits in the call, as DOS kept it suspended, and
// only its timer interrupt goes on (the loader's music plays while a part runs).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/dos_file_names.h"
#include "pc/futex.h"
#include "pc/interrupts.h"
#include "pc/machine.h"
#include "pc/program_starts.h"
#include "pc/timer.h"

namespace pc {
namespace {
constexpr uint16_t kCriticalErrorTermination = 0x0200;
constexpr int64_t kWaitSliceNs = 20 * kNsPerMillisecond;
constexpr int64_t kHeldOffPollNs = kNsPerMillisecond / 4;

std::vector<std::string> split_tail(const std::string& tail) {
    std::vector<std::string> words;
    std::istringstream in(tail);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// A tick that the program in front holds off (interrupts disabled) is not ready yet.
bool tick_ready() {
    return timer_owned_here() && timer_tick_due(now_ns()) &&
           interrupt_let_through(next_timer_tick_ns());
}

// Headless the music's ticks are rendered in batches: the samples are the same, and the
// program in front is not interrupted for every tick.
constexpr int64_t kHeadlessTickBatchNs = 100 * kNsPerMillisecond;

void wait_a_little() {
    const int64_t now = now_ns();
    if (is_headless()) {
        if (!tick_ready()) {
            const int64_t until =
                timer_owned_here() ? next_timer_tick_ns() + kHeadlessTickBatchNs : INT64_MAX;
            sleep_until_machine_time(until, kWaitSliceNs);
        }
        return;
    }
    // While the child starts (or ends) nobody else shows the retraces that pass.
    if (frame_at(now) > m().clock.last_frame.load() + 1) {
        publish_due_frames();
    }
    int64_t slice = std::min(kWaitSliceNs, retrace_time_ns(frame_at(now) + 1) - now);
    if (timer_owned_here()) {
        const uint32_t seen = wake_sequence(m().interrupts_on);
        const int64_t to_tick = std::max<int64_t>(next_timer_tick_ns() - now, 0);
        if (to_tick == 0 && !tick_ready()) {
            // Held off by the program in front: the tick is taken the moment it sets
            // interrupts on again, so sleep until then rather than poll.
            wait_wake(m().interrupts_on, seen, std::max<int64_t>(slice, kHeldOffPollNs));
            return;
        }
        slice = std::min(slice, to_tick);
    }
    if (slice > 0) {
        timespec ts{0, static_cast<long>(slice)};
        nanosleep(&ts, nullptr);
    }
}

// A trace of every EXEC of the run, for tests and for studying a show: one line per child,
// "PROGRAM TAIL -> WORD", appended to the file KORVELTA_EXEC_LOG names.
void trace_exec(const std::string& program, const std::string& tail, const DosResult& result) {
    const char* path = std::getenv("KORVELTA_EXEC_LOG");
    if (path == nullptr || *path == '\0') {
        return;
    }
    if (std::FILE* log = std::fopen(path, "a")) {
        if (result.ok()) {
            std::fprintf(log, "%s \"%s\" -> %04X\n", program.c_str(), tail.c_str(), result.value);
        } else {
            std::fprintf(log, "%s \"%s\" -> error %u\n", program.c_str(), tail.c_str(),
                         result.error);
        }
        std::fclose(log);
    }
}

uint16_t exit_word(int status) {
    if (WIFEXITED(status)) {
        return static_cast<uint16_t>(WEXITSTATUS(status) & 0xFF);
    }
    return kCriticalErrorTermination;
}
DosResult run_child(const std::string& program, const std::string& tail) {
    service_interrupts();
    const std::string path = find_dos_file(program);
    if (path.empty()) {
        return {kDosFileNotFound, 0};
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) {
        return {kDosAccessDenied, 0};
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return {kDosNotEnoughMemory, 0};
    }
    console_flush();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return {kDosNotEnoughMemory, 0};
    }
    if (child == 0) {
        close(report[0]);
        m().foreground_pid.store(getpid());
        char parent_text[16];
        std::snprintf(parent_text, sizeof parent_text, "%d", parent);
        setenv("KORVELTA_PARENT_PID", parent_text, 1);
        std::vector<std::string> words = split_tail(tail);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        note_program_start(program);
        execv(path.c_str(), argv.data());
        const int err = errno;
        m().foreground_pid.store(parent);
        (void)!write(report[1], &err, sizeof err);
        _exit(127);
    }
    close(report[1]);
    int exec_errno = 0;
    const bool exec_failed = read(report[0], &exec_errno, sizeof exec_errno) == sizeof exec_errno;
    close(report[0]);
    int status = 0;
    for (;;) {
        // A child that has announced its end is reaped at once, not at the next slice.
        const bool ending = m().clock.ended_pid.load() == child;
        const pid_t done = waitpid(child, &status, ending ? 0 : WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) {
            break;
        }
        service_timer();
        wait_a_little();
    }
    Machine& mach = m();
    mach.foreground_pid.store(getpid());
    mach.keyboard.in_service = 0;  // a child that died inside its handler leaves no lock
    if (exec_failed) {
        return {exec_errno == ENOEXEC ? kDosInvalidFormat : kDosAccessDenied, 0};
    }
    return {kDosOk, exit_word(status)};
}

}  // namespace

DosResult dos_exec(const std::string& program, const std::string& tail) {
    const DosResult result = run_child(program, tail);
    trace_exec(program, tail, result);
    return result;
}

}  // namespace pc
