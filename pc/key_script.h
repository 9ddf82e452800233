// Scripted keys for headless runs, and their playback as machine time moves on: items
// "TIME:KEY" separated by blanks.
//
// TIME is machine time ("2.5s") or a frame ("@140"); KEY is a key name (esc, enter, backspace,
// space, tab, f1..f12, a..z, 0..9, up, down, left, right), a capital letter for Shift with it,
// or "press:KEY" / "release:KEY" for one half of a stroke. A bare name presses the key and
// releases it 50 ms later.
#pragma once

#include <string>

#include "pc/machine.h"

namespace pc {

// Fills script with the scan codes in time order; returns an error text naming the bad
// item, empty on success.
std::string parse_key_script(const std::string& text, KeyScript& script);

// The machine time of the first scripted key after time_ns (or a far future time), and the
// queueing of every key due by time_ns into the keyboard controller.
int64_t next_scripted_key_ns(int64_t time_ns);
void queue_scripted_keys(int64_t time_ns);
// The viewer pressed a key of its own at time_ns: the road's keys from there on are dropped.
void end_scripted_road(int64_t time_ns);
// Headless: the script has no key left and a program waits for one; Enter follows in a second.
int64_t schedule_exhausted_enter(int64_t time_ns);

}  // namespace pc
