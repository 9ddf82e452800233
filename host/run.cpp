/*
 * Reports how fast the machine runs against the host's monotonic clock, as one throttled line on
 * standard error.
 */
#include "host/run.h"

#include <time.h>

#include <cstdio>

#include "pc/clock.h"
#include "pc/machine.h"

namespace host {
namespace {
constexpr int64_t kProgressIntervalNs = 250 * pc::kNsPerMillisecond;
}  // namespace

int64_t host_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * pc::kNsPerSecond + ts.tv_nsec;
}

void ProgressLine::print(bool final_line) {
    const int64_t now = host_ns();
    // The final line skips the throttle, so the last figures are shown.
    if (!final_line && now - last_ < kProgressIntervalNs) {
        return;
    }
    last_ = now;
    const double machine_s = static_cast<double>(pc::now_ns()) / pc::kNsPerSecond;
    const double host_s = static_cast<double>(now - started_) / pc::kNsPerSecond;
    // The carriage return and erase code clear the previous line, so a shorter one leaves no
    // remains. The speed is an average since construction: 60 s of machine time after 20 s gives
    // 3.0x.
    std::fprintf(stderr, "\r\033[K  frame %lld  machine %.1f s  speed %.1fx",
                 static_cast<long long>(pc::m().frames.written.load()), machine_s,
                 host_s > 0 ? machine_s / host_s : 0.0);
    if (!recorder_.settings.video.path.empty()) {
        std::fprintf(stderr, "  encoded %lld of %lld frames",
                     static_cast<long long>(recorder_.video.frames_encoded.load()),
                     static_cast<long long>(recorder_.video.frames_counted));
    }
    if (final_line) {
        std::fputc('\n', stderr);
    }
}

}  // namespace host
