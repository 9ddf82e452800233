#include "host/core/program_run.h"

#include <cstring>

#include "pc/clock.h"
#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/replay.h"
#include "pc/sound_output.h"
#include "pc/timer.h"

namespace host {
namespace {
constexpr int64_t kWaitSliceNs = 100 * pc::kNsPerMillisecond;
constexpr int64_t kSoundCatchUpNs = 2 * pc::kNsPerSecond;  // host time, at most

// The music's ticks are rendered in batches: where a span ends, the loader may still owe the
// sound of the ticks due by then. It is woken to render them, and the span ends once it has.
void let_the_sound_catch_up() {
    pc::timer_ticks_taken_through(pc::replay_stop_ns(), kSoundCatchUpNs);
}

std::string start_error_text(const pc::StartedProgram& started) {
    if (started.host_error != 0) {
        return std::strerror(started.host_error);
    }
    switch (started.error) {
        case pc::StartError::bad_format:
            return "not a program of the show";
        case pc::StartError::no_resources:
            return "no room for another program";
        default:
            return "cannot be run";
    }
}
}  // namespace

std::string ProgramRun::start(const ProgramSpec& spec) {
    const pc::StartedProgram started =
        pc::platform_start_first_program(spec.path, spec.args, spec.dir);
    if (started.error != pc::StartError::none) {
        return start_error_text(started);
    }
    id_ = started.id;
    running_ = true;
    end_ = {};
    return {};
}

void ProgramRun::adopt(int32_t id) {
    id_ = id;
    running_ = true;
    end_ = {};
}

std::optional<pc::ProgramEnd> ProgramRun::poll(bool block) {
    if (running_) {
        const pc::ProgramEnd end = pc::platform_poll_program(id_, block);
        if (!end.ended) {
            return std::nullopt;
        }
        end_ = end;
        running_ = false;
    }
    return end_;
}

pc::ProgramEnd ProgramRun::stop() {
    if (running_) {
        end_ = pc::platform_stop_program(id_);
        running_ = false;
    }
    return end_;
}

RunResult wait_in_virtual_time(ProgramRun& program, const SignalCheck& signal_caught,
                               const std::function<void()>& each_wake) {
    RunResult result;
    pc::ClockState& clock = pc::m().clock;
    for (;;) {
        const uint32_t seen = pc::wake_sequence(clock.moved);
        // A program that says it is ending is waited for, not polled.
        const bool ending = clock.ended_pid.load() == program.id();
        if (const std::optional<pc::ProgramEnd> end = program.poll(ending)) {
            result.end = *end;
            // A Ctrl+C to the process group may end the program before pcrun sees its own.
            result.signal = signal_caught();
            return result;
        }
        result.signal = signal_caught();
        result.span_ended = pc::replay_reached();
        if (result.span_ended) {
            let_the_sound_catch_up();
        }
        if (clock.stop.load() != 0 || result.signal != 0 || result.span_ended) {
            result.time_limit = clock.stop.load() != 0;
            result.end = program.stop();
            return result;
        }
        if (each_wake) {
            each_wake();
        }
        pc::wait_wake(clock.moved, seen, kWaitSliceNs);
    }
}

}  // namespace host
