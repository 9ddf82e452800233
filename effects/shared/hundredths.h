// The hundredths pause: waits until at least n hundredths of a second have passed by the DOS
// time of day (hours x 360000 + minutes x 6000 + seconds x 100 + hundredths).
#pragma once

#include <cstdint>

namespace fx {

uint32_t TimeOfDayHundredths();
// A wait across midnight still ends after n hundredths: the day's length is added back.
void WaitHundredths(uint32_t n);
// As WaitHundredths, but also ends when a key is waiting (the key stays in the buffer).
void WaitHundredthsOrKey(uint32_t n);

}  // namespace fx
