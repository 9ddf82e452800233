// What a replay asks of the machine. The machine is deterministic, so the host reaches any
// moment of a run by running the same road again in virtual time: the same program, with the
// keys it passed in as the key script. The replay stops at a moment or at the first frame of
// the run's Nth program start, and the machine stands there until the host turns it to real
// time (turn_to_real_time, pc/clock.h).
//
// A headless run is the same road without a stop: it runs to its end and answers every key
// wait past its script's end with Enter, as a user who lets the show run would.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace pc {

inline constexpr int64_t kNoStopNs = INT64_MAX;

struct ReplayStop {
    int64_t until_ns = kNoStopNs;
    int32_t until_start = -1;  // -1: no program start ends the replay
    // Key waits past the script's end are answered, as the straight run a start point names
    // answered them; else a replay waits for the keys the journal brings.
    bool answer_waits = false;
    // Nobody looks at the frames on the way (a seek shows only its target, a survey none):
    // they are counted, not drawn. The scan-out changes nothing a program reads.
    bool unseen = false;
};

// The owner, on a fresh machine before its first program starts.
void begin_replay(const ReplayStop& stop);
// Where virtual time stops; kNoStopNs while the run has no stop.
int64_t replay_stop_ns();
bool replay_reached();
// The Enter strokes the machine gave on its own, in time order: they become the road's.
std::vector<ScriptedKey> replay_answers();

// Inside the machine: a program start is noted (it may be the replay's stop).
void note_start_for_replay(int32_t start_index, int64_t first_frame);
// Whether the frame need not be drawn: nobody looks at it, and it is well before the stop.
bool replay_frame_unseen(int64_t frame);
// Whether a key wait past the script's end is answered now.
bool answers_key_waits();
// An answered key wait, make and break, for the host's journal.
void note_answer(const ScriptedKey& make, const ScriptedKey& release);

}  // namespace pc
