// Short lines a front end shows over its picture for a few seconds (where a seek went, what a
// capture wrote). They live in the front end's output only: no frame slot, frame log,
// recording or machine screenshot ever carries them. Safe from any thread.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace host {

class Notices {
  public:
    // Replaces the notice shown.
    void post(const std::string& text);
    // True when a new notice is not drawn yet or a drawn one has just expired, so the front
    // end presents its picture again even when the machine's frame did not change.
    bool due() const;
    bool showing() const;
    // The text to draw now, if any; marks it drawn.
    std::optional<std::string> take_for_drawing();

  private:
    using Clock = std::chrono::steady_clock;
    bool showing_locked() const;

    mutable std::mutex lock_;
    std::string text_;
    Clock::time_point until_;
    bool drawn_ = false;               // the last picture presented carried the notice
    unsigned posted_ = 0, shown_ = 0;  // notices posted, and the last one drawn
};

}  // namespace host
