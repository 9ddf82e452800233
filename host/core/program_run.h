// The program a host runs over its machine (the loader, or one program started alone): its
// start, its end, and the host's wait for it in virtual time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/exit_codes.h"
#include "pc/platform.h"

namespace host {

struct ProgramSpec {
    std::string path;  // the program's file
    std::vector<std::string> args;
    std::string dir;  // the DOS current directory
};

class ProgramRun {
  public:
    // Starts the program over the machine of this process; an error text when it cannot.
    std::string start(const ProgramSpec& spec);
    // Whether it has ended; the end once it has.
    std::optional<pc::ProgramEnd> poll(bool block = false);
    // Takes a program the platform started otherwise (a resumed snapshot) as the run's.
    void adopt(int32_t id);
    // Ends it at once, if it still runs.
    pc::ProgramEnd stop();
    bool running() const { return running_; }
    int32_t id() const { return id_; }

  private:
    int32_t id_ = 0;
    bool running_ = false;
    pc::ProgramEnd end_;
};

// What ends a wait besides the program: a signal the host caught (its number, 0 for none).
using SignalCheck = std::function<int()>;

// Virtual time: the host waits until the program ends, the machine stops the run (the time
// limit), virtual time reaches the run's stop (the end of a span, pc/replay.h) or a signal
// comes; each_wake runs whenever the clock has moved (a progress line).
RunResult wait_in_virtual_time(ProgramRun& program, const SignalCheck& signal_caught,
                               const std::function<void()>& each_wake);

}  // namespace host
