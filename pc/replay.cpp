#include "pc/replay.h"

#include "pc/retrace_times.h"

namespace pc {

void begin_replay(const ReplayStop& stop) {
    ReplayState& replay = m().replay;
    replay.until_ns.store(stop.until_ns);
    replay.until_start = stop.until_start;
    replay.answer_waits = stop.answer_waits ? 1 : 0;
    replay.unseen = stop.unseen ? 1 : 0;
    replay.answered = 0;
}

int64_t replay_stop_ns() {
    return m().replay.until_ns.load();
}

bool replay_reached() {
    // The stop's own frame is out as well: a seek taken at once goes on from it.
    const int64_t stop = replay_stop_ns();
    return m().clock.virtual_ns.load() >= stop && m().clock.last_frame.load() >= frame_at(stop);
}

std::vector<ScriptedKey> replay_answers() {
    const ReplayState& replay = m().replay;
    return {replay.answers, replay.answers + replay.answered};
}

void note_start_for_replay(int32_t start_index, int64_t first_frame) {
    ReplayState& replay = m().replay;
    if (replay.until_start == start_index) {
        replay.until_ns.store(retrace_time_ns(first_frame));
    }
}

bool replay_frame_unseen(int64_t frame) {
    const ReplayState& replay = m().replay;
    // The last slots' worth before the stop are drawn: the target and what leads to it.
    return replay.unseen != 0 && in_virtual_time() &&
           retrace_time_ns(frame + kFrameSlots) < replay.until_ns.load();
}

bool answers_key_waits() {
    return in_virtual_time() && m().replay.answer_waits != 0;
}

void note_answer(const ScriptedKey& make, const ScriptedKey& release) {
    ReplayState& replay = m().replay;
    if (replay.answered + 2 <= kMaxAnswers) {
        replay.answers[replay.answered++] = make;
        replay.answers[replay.answered++] = release;
    }
}

}  // namespace pc
