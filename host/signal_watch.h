// Ctrl+C, SIGTERM and SIGHUP end a run cleanly. They are blocked in every thread of pcrun and
// read from a signal descriptor, so the run's loops see them where they look, and no handler
// runs half-way through anything. The programs pcrun starts take them as usual.
#pragma once

#include <atomic>

namespace host {

class SignalWatch {
  public:
    // Before any thread starts: threads inherit the blocked set.
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // The first signal caught, 0 while there is none.
    int caught();

  private:
    int fd_ = -1;
    std::atomic<int> caught_{0};  // the viewer's thread and a seek's both look
};

}  // namespace host
