// Keyboard controller: the queue of scan codes that the host (or the key script) fills, the
// data latch read at port 60h and the acknowledge bit 7 of port 61h.
#include "pc/keyboard.h"

#include <limits>

#include "pc/clock.h"
#include "pc/futex.h"
#include "pc/machine.h"

namespace pc {
namespace {
// Scan codes pass through a shared ring into a one-byte latch, which port reads return without
// consuming. Producers append with queue_scan_code, which also wakes sleepers on arrivals, and
// latch_next_scan_code moves the oldest code into the latch. Scripted keys enter the same ring:
// next_scripted_key_ns tells when the next is due, queue_scripted_keys delivers those due, and
// schedule_exhausted_enter arms an Enter once none is left. All state sits in the machine block,
// which must exist before any call.
constexpr uint8_t kEnterMake = 0x1C;
constexpr int64_t kExhaustedEnterDelayNs = kNsPerSecond;
constexpr int64_t kKeyStrokeNs = 50 * kNsPerMillisecond;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
}  // namespace

bool queue_scan_code(uint8_t code) {
    KeyboardState& kb = m().keyboard;
    const uint32_t tail = kb.queue_tail.load();
    // The counters run freely, so the unsigned difference is the fill level even across the wrap:
    // tail 2 and head 0xFFFFFFFE give 4.
    if (tail - kb.queue_head.load() >= kScanQueueSize) {
        return false;
    }
    kb.queue[tail % kScanQueueSize] = code;
    // The byte is in place before the tail moves, so a consumer that sees the new tail finds it.
    kb.queue_tail.store(tail + 1);
    kb.arrivals.fetch_add(1);
    futex_wake_all(&kb.arrivals);
    return true;
}

bool key_queued() {
    const KeyboardState& kb = m().keyboard;
    return kb.queue_tail.load() != kb.queue_head.load();
}

bool latch_next_scan_code() {
    KeyboardState& kb = m().keyboard;
    const uint32_t head = kb.queue_head.load();
    if (head == kb.queue_tail.load()) {
        return false;
    }
    kb.data_latch = kb.queue[head % kScanQueueSize];
    // Once the head moves, a producer may overwrite the slot, so the code is copied first.
    kb.queue_head.store(head + 1);
    return true;
}

uint8_t keyboard_read(uint16_t port) {
    const KeyboardState& kb = m().keyboard;
    return port == kKeyboardDataPort ? kb.data_latch : kb.control_61;
}

void keyboard_write(uint16_t port, uint8_t value) {
    if (port == kKeyboardControlPort) {
        m().keyboard.control_61 = value;
    }
}

int64_t next_scripted_key_ns(int64_t time_ns) {
    const KeyScript& script = m().script;
    int64_t next = kNever;
    if (script.next < script.count) {
        next = script.keys[script.next].time_ns;
    }
    if (script.exhausted_enter_ns >= 0 && script.exhausted_enter_ns < next) {
        next = script.exhausted_enter_ns;
    }
    // The result is strictly later than time_ns: a key due at 500, asked for at 700, gives 701.
    return next > time_ns ? next : time_ns + 1;
}

void queue_scripted_keys(int64_t time_ns) {
    KeyScript& script = m().script;
    while (script.next < script.count && script.keys[script.next].time_ns <= time_ns) {
        queue_scan_code(script.keys[script.next].scan_code);
        ++script.next;
    }
    if (script.exhausted_enter_ns >= 0 && script.exhausted_enter_ns <= time_ns) {
        // The break code follows the make like any key stroke of the script.
        const int64_t release = script.exhausted_enter_ns + kKeyStrokeNs;
        script.exhausted_enter_ns = -1;
        queue_scan_code(kEnterMake);
        // Make and break are logged together or not at all.
        if (script.answered + 2 <= kMaxAnswers) {
            script.answers[script.answered++] = ScriptedKey{time_ns, kEnterMake};
            script.answers[script.answered++] = ScriptedKey{release, kEnterMake | kBreakBit};
        }
        // Enter is armed only with no key left, so appending its release keeps time order.
        if (script.count < kMaxScriptedKeys) {
            script.keys[script.count++] = ScriptedKey{release, kEnterMake | kBreakBit};
        }
    }
}

int64_t schedule_exhausted_enter(int64_t time_ns) {
    KeyScript& script = m().script;
    if (script.next < script.count) {
        return script.keys[script.next].time_ns;
    }
    // Repeated calls keep the first deadline instead of pushing it back.
    if (script.exhausted_enter_ns < 0) {
        script.exhausted_enter_ns = time_ns + kExhaustedEnterDelayNs;
    }
    return script.exhausted_enter_ns;
}

}  // namespace pc
