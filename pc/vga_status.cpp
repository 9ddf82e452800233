// Input status register 1, port 3DAh: bit 3 is the vertical retrace, bit 0 the display
// disabled. A read also resets the attribute controller's flip-flop.
//
// A program polls this register to wait for a retrace edge. So that waiting never spins a
// core (and moves virtual time on), a read that repeats the previous read with nothing else
// in between waits for the next edge before it answers.
#include <cstdint>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/port_trace.h"
#include "pc/vga_registers.h"

namespace pc {
namespace {
constexpr uint8_t kDisplayDisabled = 0x01;

// Each program's own (pc/platform.h).
thread_local uint64_t g_last_read_serial = 0;
thread_local uint8_t g_last_value = 0xFF;

uint8_t status_at(int64_t time_ns) {
    const int64_t frame = frame_at(time_ns);
    return time_ns < retrace_end_ns(frame) ? (kStatusVerticalRetrace | kDisplayDisabled) : 0;
}

int64_t next_edge(int64_t time_ns) {
    const int64_t frame = frame_at(time_ns);
    const int64_t end = retrace_end_ns(frame);
    return time_ns < end ? end : retrace_time_ns(frame + 1);
}
}  // namespace

uint8_t input_status_read() {
    m().vga.attribute_flip_flop = 0;
    const uint64_t serial = port_access_serial();
    uint8_t value = status_at(now_ns());
    if (serial == g_last_read_serial + 1 && value == g_last_value) {
        // Answer as at the edge itself: a sleep that overshoots must not miss a short retrace.
        const int64_t edge = next_edge(now_ns());
        advance_to(edge);
        value = status_at(edge);
    }
    g_last_read_serial = serial;
    g_last_value = value;
    return value;
}

}  // namespace pc
