// Machine time, retraces and the waits that move time on.
#include "pc/clock.h"

#include <algorithm>

#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/key_script.h"
#include "pc/live_keys.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "pc/replay.h"
#include "pc/run_control.h"

namespace pc {
namespace {

int64_t host_monotonic_ns() {
    return platform_monotonic_ns();
}

void sleep_until_host(int64_t host_ns) {
    platform_sleep_until(host_ns);
}

// A sleep at a rate other than real time is cut into slices, so a new rate is seen soon.
constexpr int64_t kRateSliceNs = 5 * kNsPerMillisecond;

// One instant known on both clocks, with the rate that holds from it on; each conversion between
// machine and host time starts from such a triple.
struct RateAnchor {
    int64_t machine_ns = 0;
    int64_t host_ns = 0;
    int32_t eighths = kRealTimeRate;
};

// Gets three matching fields without a lock: an odd sequence means a write is under way, a changed
// one that a write fell between the loads, and either way it reads again.
RateAnchor read_rate() {
    const ClockState& clock = m().clock;
    for (;;) {
        const uint32_t before = clock.rate_sequence.load();
        RateAnchor a{clock.rate_machine_ns.load(), clock.rate_host_ns.load(),
                     clock.rate_eighths.load()};
        if ((before & 1) == 0 && clock.rate_sequence.load() == before) {
            return a;
        }
    }
}

// The first increment makes the sequence odd, the second even again, so read_rate rejects a
// mixture of old and new fields. This holds for one writer at a time.
void write_rate(const RateAnchor& a) {
    ClockState& clock = m().clock;
    clock.rate_sequence.fetch_add(1);
    clock.rate_machine_ns.store(a.machine_ns);
    clock.rate_host_ns.store(a.host_ns);
    clock.rate_eighths.store(a.eighths);
    clock.rate_sequence.fetch_add(1);
}

// Multiplies before dividing to keep the fraction: at 4 eighths, 10 ms of host time past the
// anchor add 5 ms. At rate 0 the result stays at the anchor.
int64_t machine_at_host(const RateAnchor& a, int64_t host_ns) {
    return a.machine_ns + (host_ns - a.host_ns) * a.eighths / kRealTimeRate;
}

// The host time at which machine time reaches time_ns; away from real time, a slice at most.
int64_t host_when(int64_t time_ns) {
    const RateAnchor a = read_rate();
    if (a.eighths == kRealTimeRate) {
        return a.host_ns + (time_ns - a.machine_ns);
    }
    const int64_t slice_end = host_monotonic_ns() + kRateSliceNs;
    // Stopped, machine time would never arrive and the division below would be by zero, so the
    // caller sleeps one slice and asks again.
    if (a.eighths == 0) {
        return slice_end;
    }
    // At 4 eighths, 1 ms of machine time takes 2 ms of host time, while 10 ms would take 20 and is
    // cut to the 5 ms slice.
    return std::min(slice_end, a.host_ns + (time_ns - a.machine_ns) * kRealTimeRate / a.eighths);
}

// Every retrace crossed becomes a frame of its own, so the record is frame-exact.
void publish_crossed_frames(int64_t time_ns) {
    const int64_t newest = frame_at(time_ns);
    for (int64_t f = m().clock.last_frame.load() + 1; f <= newest; ++f) {
        publish_frame(f);
        m().clock.last_frame.store(f);
    }
}

// The end of a step: the clock stands at time_ns, and what falls due there happens.
void arrive_at(int64_t time_ns) {
    m().clock.virtual_ns.store(time_ns);
    queue_scripted_keys(time_ns);
    queue_live_keys(time_ns);
    publish_crossed_frames(time_ns);
    check_time_limit(time_ns);
}

// Where the next step ends: at a retrace, a scripted key or the target, whichever comes first.
int64_t next_step(int64_t current, int64_t target_ns) {
    int64_t step = std::min(target_ns, retrace_time_ns(frame_at(current) + 1));
    step = std::min(step, next_scripted_key_ns(current));
    return std::max(step, current + 1);
}

// A replay that reached its end waits here until the machine runs in real time.
void wait_for_real_time() {
    ClockState& clock = m().clock;
    for (;;) {
        const uint32_t seen = wake_sequence(clock.moved);
        if (!in_virtual_time() || run_stopping()) {
            return;
        }
        wait_wake(clock.moved, seen, 10 * kNsPerMillisecond);
    }
}

// False when a replay's end stopped it short of target_ns: the clock runs in real time now.
bool advance_virtual(int64_t target_ns) {
    ClockState& clock = m().clock;
    const int64_t until = replay_stop_ns();
    const int64_t reach = std::min(target_ns, until);
    int64_t current = clock.virtual_ns.load();
    while (current < reach) {
        current = next_step(current, reach);
        arrive_at(current);
    }
    if (current >= clock.wake_at_ns.load() || current >= until) {
        clock.wake_at_ns.store(INT64_MAX);
        signal_wake(clock.moved);
    }
    if (target_ns <= until) {
        return true;
    }
    wait_for_real_time();
    return false;
}

// How far behind the host's clock the machine reached time_ns: the figures of a run that
// could not keep up.
void note_lateness(int64_t time_ns, int64_t behind_ns) {
    ClockState& clock = m().clock;
    if (behind_ns > clock.most_behind_ns.load()) {
        clock.most_behind_ns.store(behind_ns);
    }
    const int64_t frame = frame_at(time_ns);
    if (retrace_time_ns(frame) == time_ns &&
        behind_ns >= retrace_time_ns(frame + 1) - retrace_time_ns(frame)) {
        clock.frames_missed.fetch_add(1);
    }
}

// False when the run stops first.
bool wait_for_host_clock(int64_t time_ns) {
    for (;;) {
        if (run_stopping()) {
            return false;
        }
        const int64_t host = host_monotonic_ns();
        const int64_t called_for = machine_at_host(read_rate(), host);
        if (called_for >= time_ns) {
            note_lateness(time_ns, called_for - time_ns);
            return true;
        }
        sleep_until_host(host_when(time_ns));
    }
}

// Real time is virtual time paced by the host's clock: the steps are the same as headless, so
// a window run is the headless run frame for frame, and a program's start, however long it
// takes the host, costs no machine time. A machine that fell behind catches up.
void advance_real(int64_t target_ns) {
    int64_t current = m().clock.virtual_ns.load();
    while (current < target_ns) {
        const int64_t step = next_step(current, target_ns);
        if (!wait_for_host_clock(step)) {
            end_run();  // a program going on would spin here: time no longer moves for it
        }
        current = step;
        arrive_at(current);
    }
}

}  // namespace

int64_t now_ns() {
    return m().clock.virtual_ns.load();
}

int64_t clock_time_ns() {
    if (in_virtual_time()) {
        return now_ns();
    }
    return machine_at_host(read_rate(), host_monotonic_ns());
}

void start_clock() {
    m().clock.host_epoch_ns = host_monotonic_ns();
    m().clock.virtual_ns.store(0);
    m().clock.last_frame.store(-1);
    write_rate({0, m().clock.host_epoch_ns, kRealTimeRate});
}

// From the machine's own time: a pause stops on the picture shown, and a lag is forgiven.
void set_clock_rate(int32_t eighths) {
    write_rate({now_ns(), host_monotonic_ns(), eighths});
}

int32_t clock_rate() {
    return read_rate().eighths;
}

void step_clock_one_frame() {
    const RateAnchor a = read_rate();
    if (a.eighths != 0) {
        return;
    }
    write_rate({retrace_time_ns(frame_at(a.machine_ns) + 1), a.host_ns, 0});
}

void publish_first_frame() {
    publish_frame(0);
    m().clock.last_frame.store(0);
}

void advance_to(int64_t time_ns) {
    if (!in_virtual_time() || !advance_virtual(time_ns)) {
        advance_real(time_ns);
    }
}

void turn_to_real_time(int32_t eighths) {
    Machine& mach = m();
    const int64_t now = mach.clock.virtual_ns.load();
    write_rate({now, host_monotonic_ns(), eighths});
    mach.clock.virtual_time.store(0);
    mach.replay.until_ns.store(kNoStopNs);
    signal_wake(mach.clock.moved);
}

uint32_t clock_wake_sequence() {
    return wake_sequence(m().clock.moved);
}

void sleep_until_machine_time(int64_t time_ns, uint32_t seen, int64_t timeout_ns) {
    ClockState& clock = m().clock;
    int64_t wanted = clock.wake_at_ns.load();
    while (time_ns < wanted && !clock.wake_at_ns.compare_exchange_weak(wanted, time_ns)) {
    }
    if (clock.virtual_ns.load() >= time_ns || run_stopping()) {
        return;
    }
    wait_wake(clock.moved, seen, timeout_ns);
}

void announce_program_end() {
    ClockState& clock = m().clock;
    clock.ended_pid.store(self_pid());
    signal_wake(clock.moved);
}

int64_t ns_to_next_retrace() {
    const int64_t next = retrace_time_ns(frame_at(now_ns()) + 1);
    if (in_virtual_time()) {
        return next - now_ns();
    }
    return std::max<int64_t>(host_when(next) - host_monotonic_ns(), 0);
}

}  // namespace pc
