// Takes and drops every frame the machine publishes, so a run in virtual time that nobody
// watches (a replay on its way to the target, a survey) never waits for a reader. Its sound
// has no reader either, so nothing holds it back.
#pragma once

#include <atomic>
#include <thread>

namespace host {

class FrameDrain {
  public:
    FrameDrain();
    ~FrameDrain();
    FrameDrain(const FrameDrain&) = delete;
    FrameDrain& operator=(const FrameDrain&) = delete;

  private:
    void drain();
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace host
