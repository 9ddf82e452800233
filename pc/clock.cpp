// Machine time, retraces and the waits that move time on.
#include "pc/clock.h"

#include <algorithm>

#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "pc/run_control.h"

namespace pc {
namespace {

int64_t host_monotonic_ns() {
    return platform_monotonic_ns();
}

void sleep_until_host(int64_t host_ns) {
    platform_sleep_until(host_ns);
}

void check_time_limit(int64_t time_ns) {
    const int64_t limit = m().config.max_machine_ns;
    if (limit > 0 && time_ns >= limit) {
        end_run();
    }
}

// Headless: every retrace crossed becomes a frame of its own, so the record is frame-exact.
void publish_crossed_frames(int64_t time_ns) {
    const int64_t newest = frame_at(time_ns);
    for (int64_t f = m().clock.last_frame.load() + 1; f <= newest; ++f) {
        publish_frame(f);
        m().clock.last_frame.store(f);
    }
}

void advance_virtual(int64_t target_ns) {
    ClockState& clock = m().clock;
    int64_t current = clock.virtual_ns.load();
    while (current < target_ns) {
        int64_t step = std::min(target_ns, retrace_time_ns(frame_at(current) + 1));
        step = std::min(step, next_scripted_key_ns(current));
        current = std::max(step, current + 1);
        clock.virtual_ns.store(current);
        queue_scripted_keys(current);
        publish_crossed_frames(current);
        check_time_limit(current);
    }
    if (current >= clock.wake_at_ns.load()) {
        clock.wake_at_ns.store(INT64_MAX);
        signal_wake(clock.moved);
    }
}

void advance_real(int64_t target_ns, bool stop_on_key) {
    ClockState& clock = m().clock;
    const uint32_t arrivals = m().keyboard.arrivals.load();
    for (;;) {
        publish_due_frames();
        const int64_t now = now_ns();
        check_time_limit(now);
        if (now >= target_ns || run_stopping()) {
            return;
        }
        if (stop_on_key && (m().keyboard.arrivals.load() != arrivals || key_queued())) {
            return;
        }
        const int64_t wake = std::min(target_ns, retrace_time_ns(frame_at(now) + 1));
        if (stop_on_key) {
            futex_wait_for(&m().keyboard.arrivals, arrivals, wake - now);
        } else {
            sleep_until_host(clock.host_epoch_ns + wake);
        }
    }
}

}  // namespace

int64_t retrace_time_ns(int64_t frame) {
    const __int128 num = static_cast<__int128>(frame) * kRetraceNumerator * kNsPerSecond;
    return static_cast<int64_t>((num + kRetraceDenominator - 1) / kRetraceDenominator);
}

int64_t frame_at(int64_t time_ns) {
    if (time_ns < 0) {
        return -1;
    }
    const __int128 num = static_cast<__int128>(time_ns) * kRetraceDenominator;
    int64_t n =
        static_cast<int64_t>(num / (static_cast<__int128>(kRetraceNumerator) * kNsPerSecond));
    while (retrace_time_ns(n + 1) <= time_ns) {
        ++n;
    }
    while (n > 0 && retrace_time_ns(n) > time_ns) {
        --n;
    }
    return n;
}

int64_t retrace_end_ns(int64_t frame) {
    const int64_t line_ns =
        (retrace_time_ns(frame + 1) - retrace_time_ns(frame)) / kScanLinesPerFrame;
    return retrace_time_ns(frame) + kRetraceScanLines * line_ns;
}

int64_t now_ns() {
    const Machine& mach = m();
    if (mach.config.headless) {
        return mach.clock.virtual_ns.load();
    }
    return host_monotonic_ns() - mach.clock.host_epoch_ns;
}

void start_clock() {
    m().clock.host_epoch_ns = host_monotonic_ns();
    m().clock.virtual_ns.store(0);
    m().clock.last_frame.store(-1);
}

void advance_to(int64_t time_ns) {
    if (is_headless()) {
        advance_virtual(time_ns);
    } else {
        advance_real(time_ns, false);
    }
}

void wait_for_key_or(int64_t time_ns) {
    if (is_headless()) {
        advance_virtual(time_ns);
    } else {
        advance_real(time_ns, true);
    }
}

void sleep_until_machine_time(int64_t time_ns, int64_t timeout_ns) {
    ClockState& clock = m().clock;
    const uint32_t seen = wake_sequence(clock.moved);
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

void publish_due_frames() {
    if (is_headless()) {
        return;
    }
    // Scripted keys work in a window too, at real time.
    const int64_t now = now_ns();
    if (m().script.next < m().script.count) {
        queue_scripted_keys(now);
    }
    const int64_t newest = frame_at(now);
    int64_t last = m().clock.last_frame.load();
    if (newest > last && m().clock.last_frame.compare_exchange_strong(last, newest)) {
        if (newest > last + 1 && last >= 0) {
            m().clock.frames_missed.fetch_add(newest - last - 1);
        }
        publish_frame(newest);
    }
}

}  // namespace pc
