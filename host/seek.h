// Seeking is replay: the machine is deterministic, so a seek ends the run's programs, builds a
// fresh machine in virtual time, plays the keys the window passed in (host/replay_journal.h) up
// to the target and goes on in real time from there. --chapters and --start-at first survey a
// straight run of the same road.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "host/run.h"
#include "host/transport.h"

namespace host {

// How a replay came out: at its target, with the run ended before it, or not started at all.
enum class Replayed { reached, run_ended, failed };

// Where a seek goes: a frame, or the first frame of the run's start number start_index.
struct SeekTarget {
    int64_t frame = -1;
    int32_t start_index = -1;
    int64_t search_from = 0;  // the frame a search for a start begins at
};

// --chapters and --start-at: what a straight run does, found before anything is shown.
StageEnd survey_if_asked(Run& run);
// Ends the run's programs and starts the program again over a fresh machine in virtual time,
// with the same keys at the same times, up to the target; then the machine goes on in real
// time from there. answer_waits: key waits past the last key are answered as a headless run
// answers them (the road --start-at surveyed).
Replayed replay_to(Run& run, pid_t& child, const SeekTarget& target, bool answer_waits);
// A seek asked for by the window's keys.
void seek(Run& run, pid_t& child, Seek how);
// Where a seek went, over the picture (and with --stats how long it took, on standard error).
void announce_seek(const Run& run, int64_t began);

}  // namespace host
