#include "host/core/seeking.h"

#include <algorithm>

#include "host/core/chapters.h"
#include "host/core/frame_drain.h"
#include "host/core/machine_bringup.h"
#include "host/core/snapshot_shelf.h"
#include "host/frame_image.h"
#include "pc/clock.h"
#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/key_script.h"
#include "pc/machine.h"
#include "pc/replay.h"
#include "pc/snapshot.h"

namespace host {
namespace {
// The next part: the search ends at a start, or gives up this far past the live frame.
constexpr int64_t kPartSearchNs = 300 * pc::kNsPerSecond;
constexpr int64_t kPreviousPartGraceNs = 2 * pc::kNsPerSecond;  // a second press goes further
constexpr int64_t kReplayPollNs = 10 * pc::kNsPerMillisecond;

// The command line's keys and the journal's whole road, in time order, as one script: the
// keys past the target play on live, as the road ahead.
void script_the_journal(pc::KeyScript& script, const std::vector<pc::ScriptedKey>& journal) {
    for (const pc::ScriptedKey& key : journal) {
        if (script.count < pc::kMaxScriptedKeys) {
            script.keys[script.count] = key;
            script.keys[script.count++].road = 1;
        }
    }
    std::stable_sort(
        script.keys, script.keys + script.count,
        [](const pc::ScriptedKey& a, const pc::ScriptedKey& b) { return a.time_ns < b.time_ns; });
}
}  // namespace

SeekTarget seek_target(const SeekRequest& seek, int64_t live_frame, const pc::ProgramStart* starts,
                       int32_t start_count) {
    switch (seek.kind) {
        case SeekKind::time:
            return {std::max<int64_t>(0, live_frame + seek.steps * pc::frame_at(kSeekStepNs)), -1,
                    0};
        case SeekKind::part:
            if (seek.steps > 0) {
                // The next parts are the starts the run makes next, found by running on.
                return {-1, start_count + seek.steps - 1, live_frame};
            } else {
                // The part in front, unless it began only just now; each press one further back.
                int32_t behind = 0;
                while (behind < start_count &&
                       starts[start_count - 1 - behind].frame + pc::frame_at(kPreviousPartGraceNs) >
                           live_frame) {
                    ++behind;
                }
                const int32_t at = start_count - 1 - behind - (-seek.steps - 1);
                return {at >= 0 ? starts[at].frame : 0, -1, 0};
            }
        case SeekKind::none:
            break;
    }
    return {};
}

BringUpFailure machine_for_replay(const RunSpec& spec, SnapshotShelf* shelf) {
    pc::MachineConfig config = spec.machine;
    config.virtual_time = 1;
    // Snapshots map the block they were taken in: it stays, with a new machine in it. Else
    // nobody maps the old machine any more: its programs are gone, the caller holds the rest.
    if (shelf != nullptr && pc::machine() != nullptr) {
        return renew_run_machine(config, spec.keys);
    }
    pc::release_machine();
    return create_run_machine(config, spec.keys);
}

Replay::Replay() = default;
Replay::~Replay() = default;

std::string Replay::start(const RunSpec& spec, ProgramRun& program, const KeyJournal& journal,
                          const SeekTarget& target, bool answer_waits, SnapshotShelf* shelf) {
    program.stop();
    const int64_t until_ns = target.frame >= 0
                                 ? pc::retrace_time_ns(target.frame)
                                 : pc::retrace_time_ns(target.search_from) + kPartSearchNs;
    const pc::ReplayStop stop{until_ns, target.start_index, answer_waits, true};
    const int slot = shelf != nullptr ? shelf->nearest(target, journal) : -1;
    if (slot >= 0 && resume_from_snapshot(spec, program, journal, slot, stop)) {
        drain_ = std::make_unique<FrameDrain>();
        pc::let_resumed_go(slot);
        return {};
    }
    const BringUpFailure failure = machine_for_replay(spec, shelf);
    if (failure.exit_code != 0) {
        return failure.message;
    }
    script_the_journal(pc::m().script, journal.keys());
    pc::begin_replay(stop);
    power_on_machine();
    // Only the target is shown: the frames on the way there are taken and dropped.
    drain_ = std::make_unique<FrameDrain>();
    return program.start(spec.program);
}

// The keys up to the snapshot's moment are in the machine it puts back; from there on they
// are the journal's.
bool resume_from_snapshot(const RunSpec& spec, ProgramRun& program, const KeyJournal& journal,
                          int slot, const pc::ReplayStop& stop) {
    const int32_t id = pc::resume_snapshot(slot);
    if (id == 0) {
        return false;
    }
    program.adopt(id);
    // A snapshot of the live run stood in real time: the replay from it runs in virtual time.
    pc::m().clock.virtual_time.store(1);
    pc::KeyScript& script = pc::m().script;
    const int64_t pending_enter = stop.answer_waits ? script.exhausted_enter_ns : -1;
    const int64_t at_ns = pc::m().clock.virtual_ns.load();
    pc::parse_key_script(spec.keys, script);
    script_the_journal(script, journal.keys());
    while (script.next < script.count && script.keys[script.next].time_ns <= at_ns) {
        ++script.next;
    }
    script.exhausted_enter_ns = pending_enter;
    pc::begin_replay(stop);
    return true;
}

Replayed Replay::wait(ProgramRun& program, const SignalCheck& signal) {
    Replayed how = Replayed::reached;
    pc::ClockState& clock = pc::m().clock;
    for (;;) {
        const uint32_t seen = pc::wake_sequence(clock.moved);
        if (pc::replay_reached()) {
            break;
        }
        if (program.poll().has_value() || signal() != 0) {
            how = Replayed::run_ended;
            break;
        }
        pc::wait_wake(clock.moved, seen, kReplayPollNs);
    }
    drain_.reset();
    return how;
}

ReplayOutcome replay_to(const RunSpec& spec, ProgramRun& program, KeyJournal& journal,
                        const SeekTarget& target, bool answer_waits, const SignalCheck& signal,
                        SnapshotShelf* shelf) {
    Replay replay;
    const std::string error = replay.start(spec, program, journal, target, answer_waits, shelf);
    if (!error.empty()) {
        return {Replayed::failed, error};
    }
    const Replayed how = replay.wait(program, signal);
    if (how == Replayed::reached) {
        journal.add_answers(pc::replay_answers());
    }
    if (shelf != nullptr) {
        shelf->settle(how == Replayed::reached, journal);
    }
    return {how, {}};
}

std::optional<Replayed> carry_out_seek(const SeekRequest& how, int64_t& end_frame,
                                       const SeekSteps& steps) {
    const pc::Machine& mach = pc::m();
    const int64_t live_frame = mach.clock.last_frame.load();
    SeekTarget target =
        seek_target(how, live_frame, mach.program_starts.starts,
                    std::min(mach.program_starts.count.load(), pc::kMaxProgramStarts));
    if (end_frame >= 0 && target.frame > end_frame) {
        steps.notices.post("Nothing there: the run ends at " + frame_time_text(end_frame));
        return std::nullopt;
    }
    // Before the start: said, and the seek goes to the start.
    if (how.kind == SeekKind::time && live_frame + how.steps * pc::frame_at(kSeekStepNs) < 0) {
        steps.notices.post("Nothing before: the run starts at " + frame_time_text(0));
    }
    Replayed done = steps.replay(target);
    if (steps.abandoned()) {
        return done;  // quit always wins: no way back to where the run was
    }
    const bool no_start = done == Replayed::reached && target.start_index >= 0 &&
                          pc::m().program_starts.count.load() <= target.start_index;
    if (done == Replayed::run_ended || no_start) {
        if (done == Replayed::run_ended) {
            end_frame = pc::m().clock.last_frame.load();
        }
        steps.notices.post("Nothing there: the run ends before");
        target = {live_frame, -1, 0};
        done = steps.replay(target);
    }
    return done;
}

bool replay_differs(const KeyJournal& journal, int64_t frame) {
    const pc::FrameSlot* newest = pc::newest_frame_slot();
    const std::optional<uint64_t> live = journal.frame_hash(frame);
    auto shown = std::make_unique<pc::FrameSlot>();
    return frame != 0 && newest != nullptr && live && pc::read_frame_slot(*newest, *shown) &&
           shown->number == frame && frame_hash(*shown) != *live;
}

std::string seek_place_text(int64_t frame) {
    return frame_time_text(frame) + "  frame " + std::to_string(frame);
}

}  // namespace host
