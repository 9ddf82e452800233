// The straight run of a road, headless: in a process of its own behind pcrun's --chapters
// (host/core/survey.h), and where no second process can be made (the page) on the run's own
// machine, whose live run is gone after it (the caller replays back to where it was).
#pragma once

#include <optional>

#include "host/core/chapters.h"
#include "host/core/program_run.h"
#include "host/core/seeking.h"
#include "host/core/snapshot_shelf.h"

namespace host {

// The straight road on the machine just made (before its power-on): the program run headless
// to its end, no frame drawn, every key wait past the script answered. False when the program
// could not be started.
bool run_straight_road(const ProgramSpec& program_spec, ProgramRun& program);
// What the machine's run made: its program starts as chapters, and its last frame.
RunSurvey road_surveyed();

// Ends the program and runs the straight road to its end on a new machine (over the same
// block when shelf is given). Nothing when the machine or the program could not be made.
std::optional<RunSurvey> survey_in_place(const RunSpec& spec, ProgramRun& program,
                                         SnapshotShelf* shelf);

}  // namespace host
