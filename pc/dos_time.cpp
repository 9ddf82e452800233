// Get time of day (function 2Ch): the start time plus machine time, wrapping at midnight.
// A program that polls it moves machine time on a little, so a wait on the time never spins.
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/interrupts.h"
#include "pc/machine.h"

namespace pc {
namespace {
constexpr int64_t kDayNs = 24LL * 3600 * kNsPerSecond;
constexpr int64_t kHundredthNs = kNsPerSecond / 100;
}  // namespace

DosTime dos_get_time() {
    service_interrupts();
    advance_to(now_ns() + kPollStepNs);
    const int64_t t = (m().config.start_time_of_day_ns + now_ns()) % kDayNs;
    const int64_t hundredths = t / kHundredthNs;
    DosTime time{};
    time.hours = static_cast<uint8_t>(hundredths / 360000);
    time.minutes = static_cast<uint8_t>(hundredths / 6000 % 60);
    time.seconds = static_cast<uint8_t>(hundredths / 100 % 60);
    time.hundredths = static_cast<uint8_t>(hundredths % 100);
    return time;
}

}  // namespace pc
