/*
 * Times pauses by polling the DOS clock in a busy loop and comparing it with the time at the
 * start.
 */
#include "effects/shared/hundredths.h"

#include "pc/bios_keyboard.h"
#include "pc/dos.h"

namespace fx {
namespace {
constexpr uint32_t kHundredthsPerDay = 8640000;

uint32_t elapsed_since(uint32_t start) {
    const uint32_t now = TimeOfDayHundredths();
    // From 8639990 to 5 the result is 5 + 8640000 - 8639990 = 15. It stays below one day, so n
    // must too, or the wait never ends.
    return now >= start ? now - start : now + kHundredthsPerDay - start;
}
}  // namespace

uint32_t TimeOfDayHundredths() {
    const pc::DosTime t = pc::dos_get_time();
    return t.hours * 360000u + t.minutes * 6000u + t.seconds * 100u + t.hundredths;
}

void WaitHundredths(uint32_t n) {
    const uint32_t start = TimeOfDayHundredths();
    while (elapsed_since(start) < n) {
    }
}

void WaitHundredthsOrKey(uint32_t n) {
    const uint32_t start = TimeOfDayHundredths();
    while (elapsed_since(start) < n && !pc::bios_key_available()) {
    }
}

}  // namespace fx
