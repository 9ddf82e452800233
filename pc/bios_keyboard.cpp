// BIOS keyboard services: interrupt 9 (scan code to buffer) and interrupt 16h functions 0, 1.
#include "pc/bios_keyboard.h"

#include "pc/clock.h"
#include "pc/interrupts.h"
#include "pc/key_script.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/replay.h"
#include "pc/run_control.h"

namespace pc {
namespace {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kExtendedPrefix = 0xE0;

// Set 1 make codes 00h..39h, US layout: unshifted and shifted characters.
constexpr char kPlain[] =
    "\0\x1b"
    "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
// Must stay as long as kPlain, whose size alone bounds the index into both tables. In kPlain the
// literal is split after \x1b so that the digits behind it do not join the hex escape.
constexpr char kShifted[] =
    "\0\x1b"
    "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";
// Leaves out the closing NUL: 58 entries, so make codes from 3Ah up get no ASCII.
constexpr int kMapped = sizeof(kPlain) - 1;

void store_key(uint16_t key) {
    KeyboardState& kb = m().keyboard;
    const uint8_t next = (kb.bios_tail + 1) % kBiosKeyBufferSize;
    // Equal head and tail mean empty, so one slot stays free and the buffer holds
    // kBiosKeyBufferSize - 1 keys.
    if (next == kb.bios_head) {
        return;  // buffer full: the BIOS beeps and drops the key
    }
    kb.bios_buffer[kb.bios_tail] = key;
    kb.bios_tail = next;
}

void translate(uint8_t code) {
    KeyboardState& kb = m().keyboard;
    const bool extended = kb.extended_prefix != 0;
    // Cleared before any return, so a prefix counts for one code only, be it a make or a release.
    kb.extended_prefix = 0;
    const bool release = (code & kBreakBit) != 0;
    const uint8_t make = code & 0x7F;
    switch (make) {
        case 0x2A:
            kb.shift_state =
                release ? (kb.shift_state & ~kLeftShift) : (kb.shift_state | kLeftShift);
            return;
        case 0x36:
            kb.shift_state =
                release ? (kb.shift_state & ~kRightShift) : (kb.shift_state | kRightShift);
            return;
        case 0x1D:
            kb.shift_state = release ? (kb.shift_state & ~kCtrl) : (kb.shift_state | kCtrl);
            return;
        case 0x38:
            kb.shift_state = release ? (kb.shift_state & ~kAlt) : (kb.shift_state | kAlt);
            return;
        case 0x3A:
            // Flips on the make code alone; flipping on the release as well would undo each press.
            if (!release) {
                kb.shift_state ^= kCapsLock;
            }
            return;
        default:
            break;
    }
    if (release) {
        return;
    }
    uint8_t ascii = 0;
    // Prefixed keys keep ASCII 0, so the up arrow (E0h, 48h) is stored as 4800h.
    if (!extended && make < kMapped) {
        const bool shift = (kb.shift_state & (kLeftShift | kRightShift)) != 0;
        char c = shift ? kShifted[make] : kPlain[make];
        // Caps Lock swaps the case of letters only, after Shift has picked the table, so the two
        // together give a lower-case letter again.
        if (c >= 'a' && c <= 'z' && (kb.shift_state & kCapsLock)) {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z' && (kb.shift_state & kCapsLock)) {
            c = static_cast<char>(c - 'A' + 'a');
        }
        // Maps a..z to 1..26: Ctrl with c (make code 2Eh) is stored as 2E03h.
        if ((kb.shift_state & kCtrl) && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 1);
        }
        ascii = static_cast<uint8_t>(c);
    }
    store_key(static_cast<uint16_t>((make << 8) | ascii));
}

void bios_keyboard_interrupt() {
    const uint8_t code = inp(kKeyboardDataPort);
    const uint8_t control = inp(kKeyboardControlPort);
    // Pulsing bit 7 high and then low acknowledges the scan code to the keyboard hardware; the
    // other control bits go back as they were read.
    outp(kKeyboardControlPort, control | 0x80);
    outp(kKeyboardControlPort, control & 0x7F);
    if (code == kExtendedPrefix) {
        // Stores nothing yet: the code that completes the key comes with the next interrupt.
        m().keyboard.extended_prefix = 1;
    } else {
        translate(code);
    }
    // Reached on both paths, since without it the interrupt controller would hold back further
    // keyboard interrupts.
    outp(kPicCommandPort, kEndOfInterrupt);
}
}  // namespace

void install_bios_keyboard() {
    set_vector(kKeyboardVector, bios_keyboard_interrupt);
}

bool bios_key_available() {
    service_interrupts();
    const KeyboardState& kb = m().keyboard;
    if (kb.bios_head != kb.bios_tail) {
        return true;
    }
    // A program that polls for keys moves time on instead of spinning.
    advance_to(now_ns() + kPollStepNs);
    // The step above may have made a key fall due, and its interrupt must run before the buffer is
    // checked again.
    service_interrupts();
    return kb.bios_head != kb.bios_tail;
}

uint16_t bios_read_key() {
    KeyboardState& kb = m().keyboard;
    for (;;) {
        service_interrupts();
        if (kb.bios_head != kb.bios_tail) {
            const uint16_t key = kb.bios_buffer[kb.bios_head];
            kb.bios_head = (kb.bios_head + 1) % kBiosKeyBufferSize;
            kb.key_wait_pid.store(0);
            return key;
        }
        // A viewer's host tells its viewer that the show waits on a key.
        kb.key_wait_pid.store(self_pid());
        // Checked on each turn after the buffer, since a stopped run may never bring the key this
        // loop waits for.
        if (run_stopping()) {
            end_run();
        }
        if (answers_key_waits()) {
            // A key already queued needs no machine time, so the clock is asked for now and the
            // next turn services its interrupt.
            advance_to(key_queued() ? now_ns() : schedule_exhausted_enter(now_ns()));
        } else {
            // Going one retrace at a time publishes each frame while waiting and looks for keys
            // and a stop between frames.
            advance_to(retrace_time_ns(frame_at(now_ns()) + 1));
        }
    }
}

}  // namespace pc
