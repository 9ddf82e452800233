// Keyboard controller: the queue of scan codes that the host (or the key script) fills, the
// data latch read at port 60h and the acknowledge bit 7 of port 61h.
#include "pc/keyboard.h"

#include "pc/futex.h"
#include "pc/machine.h"

namespace pc {
bool queue_scan_code(uint8_t code) {
    KeyboardState& kb = m().keyboard;
    const uint32_t tail = kb.queue_tail.load();
    if (tail - kb.queue_head.load() >= kScanQueueSize) {
        return false;
    }
    kb.queue[tail % kScanQueueSize] = code;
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

}  // namespace pc
