// Short lines a front end shows over its picture for a few seconds (where a seek went, what a
// capture wrote). They live in the front end's output only: no frame slot, frame log,
// recording or machine screenshot ever carries them. Notices queue rather than overwrite: each
// stays its time, or a shorter while when others wait behind it. Safe from any thread.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace host {

class Notices {
  public:
    void post(const std::string& text);
    // True when the notice to show is not the one drawn last (a new one, or none any more), so
    // the front end presents its picture again even when the machine's frame did not change.
    bool due();
    bool showing();
    // The text to draw now, if any; marks it drawn.
    std::optional<std::string> take_for_drawing();

  private:
    using Clock = std::chrono::steady_clock;
    // Moves on to the next notice once the current one has had its time.
    void advance_locked(Clock::time_point now);

    std::mutex lock_;
    std::deque<std::string> waiting_;
    std::string current_;  // empty: none
    Clock::time_point since_;
    std::string drawn_;  // what the last picture presented carried
};

}  // namespace host
