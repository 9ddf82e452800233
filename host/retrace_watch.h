// A thread of pcrun that publishes every retrace no program reached a moment after it: while a
// child starts or ends, or a program computes without calling into the machine. It runs apart
// from the window's loop, so a slow present never costs a frame.
#pragma once

#include <atomic>
#include <thread>

namespace host {

class RetraceWatch {
  public:
    RetraceWatch() = default;
    ~RetraceWatch() { stop(); }
    RetraceWatch(const RetraceWatch&) = delete;
    RetraceWatch& operator=(const RetraceWatch&) = delete;

    void start();
    // Before the machine it watches goes (a seek), and at the end of the run.
    void stop();

  private:
    void watch();
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace host
