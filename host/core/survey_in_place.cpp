/*
 * Runs a program from power-on to its end without drawing and reads from the machine what the run
 * left there. survey_in_place stops the live program first, then makes the machine anew, and
 * run_straight_road powers it on. road_surveyed reads the shared machine, so it must come after
 * the run and before another machine is made.
 */
#include "host/core/survey_in_place.h"

#include <algorithm>

#include "host/core/frame_drain.h"
#include "host/core/machine_bringup.h"
#include "host/core/seeking.h"
#include "pc/machine.h"
#include "pc/replay.h"

namespace host {

bool run_straight_road(const ProgramSpec& program_spec, ProgramRun& program) {
    // It only counts: no frame of it is drawn.
    pc::begin_replay({pc::kNoStopNs, -1, true, true});
    power_on_machine();
    {
        const FrameDrain drain;
        if (!program.start(program_spec).empty()) {
            return false;
        }
        wait_in_virtual_time(
            program, [] { return 0; }, nullptr);
    }
    return true;
}

RunSurvey road_surveyed() {
    const pc::ProgramStarts& starts = pc::m().program_starts;
    RunSurvey survey;
    // The min keeps the chapters within kMaxProgramStarts entries when the count stands higher.
    survey.chapters = chapters_of(
        starts.starts, static_cast<size_t>(std::min(starts.count.load(), pc::kMaxProgramStarts)));
    survey.last_frame = pc::m().clock.last_frame.load();
    return survey;
}

std::optional<RunSurvey> survey_in_place(const RunSpec& spec, ProgramRun& program,
                                         SnapshotShelf* shelf) {
    program.stop();
    if (machine_for_replay(spec, shelf).exit_code != 0) {
        return std::nullopt;
    }
    if (!run_straight_road(spec.program, program)) {
        return std::nullopt;
    }
    return road_surveyed();
}

}  // namespace host
