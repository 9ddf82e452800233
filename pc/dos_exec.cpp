// EXEC (function 4Bh, subfunction 0: load and run) and the child's exit code word.
//
// The child is the program file of the current directory, started as a program of its own
// in the same machine (pc/platform.h); the parent waits in the call, as DOS kept it suspended, and
// only its timer interrupt goes on (the loader's music plays while a part runs).
#include <unistd.h>

#include <algorithm>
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
#include "pc/platform.h"
#include "pc/program_starts.h"
#include "pc/run_control.h"
#include "pc/snapshot.h"
#include "pc/timer.h"

namespace pc {
namespace {
constexpr uint16_t kCriticalErrorTermination = 0x0200;
constexpr int64_t kWaitSliceNs = 20 * kNsPerMillisecond;
constexpr int64_t kHeldOffPollNs = kNsPerMillisecond / 4;
constexpr const char* kExecLogVariable = "KORVELTA_EXEC_LOG";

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

// seen: the clock's wake sequence from before the caller looked whether the child is ending.
void wait_a_little(uint32_t seen) {
    const int64_t now = now_ns();
    if (in_virtual_time()) {
        if (!tick_ready()) {
            const int64_t until =
                timer_owned_here() ? next_timer_tick_ns() + kHeadlessTickBatchNs : INT64_MAX;
            sleep_until_machine_time(until, seen, kWaitSliceNs);
        }
        return;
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
        platform_sleep_for(slice);
    }
}

// A trace of every EXEC of the run, for tests and for studying a show: one line per child,
// "PROGRAM TAIL -> WORD", appended to the file KORVELTA_EXEC_LOG names.
void trace_exec(const std::string& program, const std::string& tail, const DosResult& result) {
    const char* path = std::getenv(kExecLogVariable);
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

uint16_t exit_word(const ProgramEnd& end) {
    return end.normal ? end.code : kCriticalErrorTermination;
}

DosResult start_error(StartError error) {
    switch (error) {
        case StartError::bad_format:
            return {kDosInvalidFormat, 0};
        case StartError::no_resources:
            return {kDosNotEnoughMemory, 0};
        default:
            return {kDosAccessDenied, 0};
    }
}

DosResult run_child(const std::string& program, const std::string& tail) {
    service_interrupts();
    const std::string path = find_dos_file(program);
    if (path.empty()) {
        return {kDosFileNotFound, 0};
    }
    if (!platform_is_program_file(path)) {
        return {kDosAccessDenied, 0};
    }
    console_flush();
    take_snapshot_here();
    note_program_start(program);
    const StartedProgram child = platform_start_program(path, split_tail(tail));
    if (child.error != StartError::none) {
        m().foreground_pid.store(self_pid());
        return start_error(child.error);
    }
    ProgramEnd end;
    for (;;) {
        // A child that has announced its end is reaped at once, not at the next slice: an end
        // announced after this look wakes the sleep below.
        const uint32_t seen = clock_wake_sequence();
        const bool ending = m().clock.ended_pid.load() == child.id;
        end = platform_poll_program(child.id, ending);
        if (end.ended) {
            break;
        }
        service_timer();
        wait_a_little(seen);
    }
    if (run_stopping()) {
        end_run();  // the child was ended by the run's stop, not by itself
    }
    Machine& mach = m();
    mach.foreground_pid.store(self_pid());
    mach.keyboard.in_service = 0;  // a child that died inside its handler leaves no lock
    return {kDosOk, exit_word(end)};
}

}  // namespace

void stop_exec_trace() {
    unsetenv(kExecLogVariable);
}

DosResult dos_exec(const std::string& program, const std::string& tail) {
    const DosResult result = run_child(program, tail);
    trace_exec(program, tail, result);
    return result;
}

}  // namespace pc
