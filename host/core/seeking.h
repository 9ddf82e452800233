// Seeking is replay: the machine is deterministic, so a seek ends the run's program, builds a
// fresh machine in virtual time, plays the keys the viewer passed in (host/core/key_journal.h)
// up to the target (pc/replay.h) and goes on in real time from there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/core/key_journal.h"
#include "host/core/machine_bringup.h"
#include "host/core/notices.h"
#include "host/core/program_run.h"
#include "host/core/transport.h"
#include "pc/machine.h"
#include "pc/replay.h"

namespace host {

// Everything a run is made of, so a seek can make it again.
struct RunSpec {
    pc::MachineConfig machine;
    std::string keys;  // the key script of the command line
    ProgramSpec program;
};

// Where a seek goes: a frame, or the first frame of the run's start number start_index.
struct SeekTarget {
    int64_t frame = -1;
    int32_t start_index = -1;
    int64_t search_from = 0;  // the frame a search for a start begins at
};

// Where a seek goes from the live frame, given the program starts the run has made so far.
SeekTarget seek_target(const SeekRequest& seek, int64_t live_frame, const pc::ProgramStart* starts,
                       int32_t start_count);

// How a replay came out: at its target, with the run ended before it, or not started at all.
enum class Replayed { reached, run_ended, failed };

struct ReplayOutcome {
    Replayed how = Replayed::failed;
    std::string error;  // failed: why
};

class FrameDrain;
class SnapshotShelf;

// A new machine in virtual time for a replay or a survey, the program of the old one ended:
// over the old one's block when a shelf keeps snapshots in it, else in a block of its own.
BringUpFailure machine_for_replay(const RunSpec& spec, SnapshotShelf* shelf);

// A replay in two steps, so that a front end can go on while it runs: start on the thread
// that owns the run's program (a program started from a thread that ends would end with it),
// wait on any.
class Replay {
  public:
    Replay();
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Ends the program and goes on from the nearest snapshot on shelf before the target; with
    // none (or no shelf), lets go of the old machine, makes a new one and starts the program
    // on it. An error text when it could not.
    std::string start(const RunSpec& spec, ProgramRun& program, const KeyJournal& journal,
                      const SeekTarget& target, bool answer_waits, SnapshotShelf* shelf = nullptr);
    // Until the replay reaches its target, or the run ends before it (or signal says to stop).
    Replayed wait(ProgramRun& program, const SignalCheck& signal);

  private:
    std::unique_ptr<FrameDrain> drain_;
};

// The program (ended already) is replaced by the snapshot of slot (pc/snapshot.h): the machine
// as it stood there, the journal's keys from there on and stop as the replay's. The resumed
// program is the run's, held until pc::let_resumed_go(slot); false when it could not resume.
bool resume_from_snapshot(const RunSpec& spec, ProgramRun& program, const KeyJournal& journal,
                          int slot, const pc::ReplayStop& stop);

// Ends the program, lets go of the old machine and replays the run on a new one in virtual
// time up to target, with the journal's keys (and those past the target as the road ahead).
// answer_waits: key waits past the last key are answered as a headless run answers them (the road a
// start point was surveyed on). Reached, the machine stands at the target until the caller turns it
// to real time; the caller holds every thread that reads the machine meanwhile.
// With a shelf, from its nearest snapshot, and the snapshots taken on the way go on it.
ReplayOutcome replay_to(const RunSpec& spec, ProgramRun& program, KeyJournal& journal,
                        const SeekTarget& target, bool answer_waits, const SignalCheck& signal,
                        SnapshotShelf* shelf = nullptr);

// A viewer's seek as the window and the page carry it out. replay makes one replay with the
// viewer's readers held; abandoned says the viewer has quit meanwhile.
struct SeekSteps {
    Notices& notices;
    std::function<Replayed(const SeekTarget&)> replay;
    std::function<bool()> abandoned;
};

// Where the seek goes from the live frame, what is said of it, and when nothing is there (past
// the end, no next part) the way back to where the run was. end_frame: the run's last frame
// once a run or a replay has shown it, else -1; kept up to date here. Nothing when the seek
// went nowhere (past an end already known: said, and nothing moved).
std::optional<Replayed> carry_out_seek(const SeekRequest& how, int64_t& end_frame,
                                       const SeekSteps& steps);

// After a replay: the picture the machine shows at frame is not the one the live run showed
// there (a replay that took another road).
bool replay_differs(const KeyJournal& journal, int64_t frame);

// Where a seek went, as the viewer says it: "m:ss.cc  frame N".
std::string seek_place_text(int64_t frame);

}  // namespace host
