/*
 * Hooks the timer interrupt, calls one routine at its chosen rate and passes on to the saved
 * handler only as many interrupts as the BIOS rate calls for. All state sits in g_timer: TimerInit
 * must come before TimerAddRoutine, and TimerShutdown undoes both.
 */
#include "soundkit/timer_service.h"

#include "pc/clock.h"
#include "pc/interrupts.h"
#include "pc/ports.h"
#include "pc/timer.h"

namespace soundkit {
namespace {

constexpr uint8_t kChannel0SquareWave = 0x36;  // channel 0, low then high byte, mode 3
constexpr uint32_t kBiosDivisor = 65536;

struct TimerService {
    bool installed = false;
    pc::InterruptHandler saved = nullptr;
    void (*routine)() = nullptr;
    uint16_t divisor = 0;
    int64_t origin_ns = 0;
    int64_t ticks = 0;
    uint32_t bios_count = 0;
};

TimerService g_timer;

void program_timer(uint16_t divisor) {
    pc::outp(pc::kTimerCommandPort, kChannel0SquareWave);
    pc::outp(pc::kTimerChannel0Port, static_cast<uint8_t>(divisor & 0xFF));
    pc::outp(pc::kTimerChannel0Port, static_cast<uint8_t>(divisor >> 8));
}

void TimerInterrupt() {
    if (g_timer.routine != nullptr) {
        // Counted before the call, so that TimerTickTime inside the routine refers to this tick.
        ++g_timer.ticks;
        g_timer.routine();
        // Counts input clocks: after five ticks of 11931 it holds 59655, the sixth makes 71586,
        // the saved handler runs and 6050 carry over, so no time is lost.
        g_timer.bios_count += g_timer.divisor;
        if (g_timer.bios_count < kBiosDivisor) {
            return;
        }
        g_timer.bios_count -= kBiosDivisor;
    }
    if (g_timer.saved != nullptr) {
        g_timer.saved();
    }
}

}  // namespace

void TimerInit() {
    if (g_timer.installed) {
        return;
    }
    g_timer = TimerService{};
    g_timer.saved = pc::get_vector(pc::kTimerVector);
    pc::set_vector(pc::kTimerVector, TimerInterrupt);
    g_timer.installed = true;
}

void TimerShutdown() {
    if (!g_timer.installed) {
        return;
    }
    g_timer.routine = nullptr;
    // The chip takes 0 as 65536.
    program_timer(0);
    pc::set_vector(pc::kTimerVector, g_timer.saved);
    g_timer.installed = false;
}

bool TimerAddRoutine(void (*routine)(), uint16_t divisor) {
    if (!g_timer.installed || g_timer.routine != nullptr || divisor == 0) {
        return false;
    }
    g_timer.divisor = divisor;
    g_timer.ticks = 0;
    g_timer.bios_count = 0;
    program_timer(divisor);
    g_timer.origin_ns = pc::now_ns();
    // Set last, so an interrupt never finds the routine with an old divisor or count.
    g_timer.routine = routine;
    return true;
}

int64_t TimerTickTime() {
    // Computed from the tick count and not summed, so rounding does not build up.
    const __int128 num = static_cast<__int128>(g_timer.ticks) * g_timer.divisor * pc::kNsPerSecond;
    return g_timer.origin_ns +
           static_cast<int64_t>((num + pc::kTimerInputHz - 1) / pc::kTimerInputHz);
}

}  // namespace soundkit
