// Vector table and interrupt delivery (keyboard IRQ 1, timer IRQ 0, controller port 20h).
#include "pc/interrupts.h"

#include <unistd.h>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/timer.h"

namespace pc {
namespace {
// Each program's own (pc/platform.h).
thread_local InterruptHandler g_vectors[256] = {};
// Keeps a timer handler that calls a machine service from being entered again.
thread_local bool g_timer_in_service = false;

// Hands over one scan code at a time: the next waits until the handler has written end of
// interrupt through pic_write. Without a handler the lock is released here, so the queue still
// drains.
void deliver_keyboard() {
    KeyboardState& kb = m().keyboard;
    while (!kb.in_service && key_queued() && is_foreground()) {
        latch_next_scan_code();
        kb.in_service = 1;
        if (g_vectors[kKeyboardVector] != nullptr) {
            g_vectors[kKeyboardVector]();
        } else {
            kb.in_service = 0;
        }
    }
}
}  // namespace

InterruptHandler get_vector(uint8_t number) {
    return g_vectors[number];
}

void set_vector(uint8_t number, InterruptHandler handler) {
    g_vectors[number] = handler;
}

bool interrupts_enabled() {
    // Zero means nobody has interrupts off; a holder that is not in front does not count.
    const int32_t holder = m().interrupts_off_pid.load();
    return holder == 0 || holder != m().foreground_pid.load();
}

bool interrupt_let_through(int64_t due_ns) {
    // For a tick due at 1000, interrupts that came on at 1200 and went off again let it through;
    // on at 900, it waits.
    return interrupts_enabled() || m().interrupts_on_ns.load() >= due_ns;
}

bool is_foreground() {
    return m().foreground_pid.load() == self_pid();
}

void service_timer() {
    if (g_timer_in_service || !timer_owned_here()) {
        return;
    }
    g_timer_in_service = true;
    while (timer_tick_due(now_ns()) && interrupt_let_through(next_timer_tick_ns())) {
        if (g_vectors[kTimerVector] != nullptr) {
            g_vectors[kTimerVector]();
        }
        // Taken even without a handler, so unhandled ticks do not pile up.
        timer_tick_taken();
    }
    g_timer_in_service = false;
}

void service_interrupts() {
    if (machine() == nullptr) {
        return;
    }
    if (!interrupts_enabled()) {
        return;
    }
    service_timer();
    deliver_keyboard();
}

void pic_write(uint8_t value) {
    if (value == kEndOfInterrupt) {
        m().keyboard.in_service = 0;
    }
}

}  // namespace pc
