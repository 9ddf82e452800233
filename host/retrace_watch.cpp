#include "host/retrace_watch.h"

#include <time.h>

#include "pc/clock.h"

namespace host {
namespace {
// Long enough that a program waiting for the retrace publishes it itself, before it changes
// the picture; far shorter than a frame.
constexpr int64_t kGraceNs = 2 * pc::kNsPerMillisecond;
}  // namespace

void RetraceWatch::watch() {
    while (running_.load()) {
        // Sleep the whole way to the grace's end: a wake a little early (a signal, rounding)
        // would find nothing overdue yet and sleep past the next grace, losing a frame.
        const int64_t target = pc::now_ns() + pc::ns_to_next_retrace() + kGraceNs;
        for (int64_t left = target - pc::now_ns(); left > 0 && running_.load();
             left = target - pc::now_ns()) {
            timespec ts{static_cast<time_t>(left / pc::kNsPerSecond),
                        static_cast<long>(left % pc::kNsPerSecond)};
            nanosleep(&ts, nullptr);
        }
        pc::publish_overdue_frames(kGraceNs);
    }
}

void RetraceWatch::start() {
    if (!running_.exchange(true)) {
        thread_ = std::thread([this] { watch(); });
    }
}

void RetraceWatch::stop() {
    if (running_.exchange(false)) {
        thread_.join();
    }
}

}  // namespace host
