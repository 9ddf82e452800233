// The machine clock: one time base for the display, the timer, the time of day and the keys.
//
// Machine time moves only when a program waits, and whoever moves it past a retrace publishes
// that frame. Headless it runs as fast as the programs let it; in real time each step also
// waits for the host's monotonic clock, at the rate the viewer sets.
#pragma once

#include <cstdint>

#include "pc/retrace_times.h"
#include "pc/time_units.h"

namespace pc {

inline constexpr int64_t kPollStepNs =
    kNsPerMillisecond;  // a poll of time or keys moves on this much

int64_t now_ns();
// The host's side of real time: the machine time its clock calls for now, which the machine
// reaches at its next wait (a program busy between two waits is behind it).
int64_t clock_time_ns();
// Moves machine time to at least time_ns: headless, the clock jumps; in real time the process
// sleeps. Frames crossed on the way are published, keys that fall due are queued.
void advance_to(int64_t time_ns);
// Host nanoseconds from now to the next retrace (machine nanoseconds in virtual time).
int64_t ns_to_next_retrace();

// Real time: machine time runs at eighths / 8 of host time from now on; 0 stops it (pause).
inline constexpr int32_t kRealTimeRate = 8;
void set_clock_rate(int32_t eighths);
int32_t clock_rate();
// Real time, while stopped: machine time moves on to the next retrace, one frame.
void step_clock_one_frame();

// A replay in virtual time has reached its stop (pc/replay.h): from now on machine time
// follows the host's clock, from where the replay stopped.
void turn_to_real_time(int32_t eighths = kRealTimeRate);

// Initialises the clock of a new machine (the owner calls it once).
void start_clock();
// Headless: the picture at machine time 0 is frame 0; later frames come as the clock moves.
void publish_first_frame();

// Where the clock's wakes stand: read before checking what a sleep below would wait for, so a
// wake that comes between the check and the sleep is not lost.
uint32_t clock_wake_sequence();
// Headless: a program waiting behind the one in front sleeps until the clock reaches time_ns
// (or a program ends, or the run stops), unless that happened since seen; at most timeout_ns
// of host time.
void sleep_until_machine_time(int64_t time_ns, uint32_t seen, int64_t timeout_ns);
// A program is ending: whoever waits for it is woken.
void announce_program_end();

}  // namespace pc
