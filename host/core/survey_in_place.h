// The survey where no second process can be made (the page): the straight run of the road,
// headless, on the run's own machine. The live run is gone after it; the caller replays back
// to where it was.
#pragma once

#include <optional>

#include "host/core/chapters.h"
#include "host/core/program_run.h"
#include "host/core/seeking.h"
#include "host/core/snapshot_shelf.h"

namespace host {

// Ends the program and runs the straight road to its end on a new machine (over the same
// block when shelf is given). Nothing when the machine or the program could not be made.
std::optional<RunSurvey> survey_in_place(const RunSpec& spec, ProgramRun& program,
                                         SnapshotShelf* shelf);

}  // namespace host
