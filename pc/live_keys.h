// Keys typed in the window or the page on their way into the keyboard controller. A key
// enters at the clock's next step, never in the middle of one, and the step's machine time
// comes back with it: scripted at that time, a replay takes it at the same step, so the live
// run and its replay are one run.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

// The host: false when the machine has not yet taken the keys posted before (the key is lost,
// as on a full keyboard buffer).
bool post_live_key(uint8_t code);
// The host: the next key the clock has taken, with its machine time; false when none is new.
bool take_stamped_live_key(ScriptedKey& key);

// The clock, at the end of a step: every posted key enters the controller at time_ns.
void queue_live_keys(int64_t time_ns);

}  // namespace pc
