// --chapters and --start-at: what a straight run of the same road does, found before anything
// is shown, by a headless run of it in a process of its own. Nothing of it is shown or written.
#pragma once

#include <optional>

#include "host/core/chapters.h"
#include "host/core/seeking.h"

namespace host {

// The run's chapters and its last frame; nothing when the straight run could not be made.
std::optional<RunSurvey> survey_run(const RunSpec& spec);

}  // namespace host
