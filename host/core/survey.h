// --chapters and --start-at: what a straight run of the same road does, found before anything
// is shown, by a headless run of it in a process of its own. Nothing of it is shown or written.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>

#include "host/core/chapters.h"
#include "host/core/seeking.h"

namespace host {

class SurveyWriteDir;

// A survey in the background: started before any thread of the host (it forks), read when
// it is done.
class Survey {
  public:
    Survey();
    ~Survey();
    Survey(const Survey&) = delete;
    Survey& operator=(const Survey&) = delete;

    bool start(const RunSpec& spec);
    // The chapters and the last frame once the straight run has ended; with wait, waits for
    // it. Nothing while it runs, or when it could not be made.
    std::optional<RunSurvey> result(bool wait);
    // Whether the result is there, waiting at most timeout_ms for it.
    bool ready(int timeout_ms) const;
    bool running() const;
    // Ends the straight run where it stands and removes what it wrote (pcrun is about to end
    // without unwinding).
    void stop();

  private:
    pid_t child_ = 0;
    int report_ = -1;
    std::unique_ptr<SurveyWriteDir> write_dir_;
};

// The run's chapters and its last frame; nothing when the straight run could not be made, or
// when signal_caught says a signal came first (the survey is then ended, its directory gone).
std::optional<RunSurvey> survey_run(const RunSpec& spec, const SignalCheck& signal_caught);

}  // namespace host
