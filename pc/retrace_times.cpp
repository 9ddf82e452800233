// Retrace times: exact integer arithmetic on the refresh rate, so every host agrees.
#include "pc/retrace_times.h"

#include "pc/time_units.h"

namespace pc {

// Rounds up to a whole nanosecond: frame 1 falls at 14268123.14, so it gives 14268124. The product
// needs 128 bits, as it passes the 64-bit range after about 5.1 million frames.
int64_t retrace_time_ns(int64_t frame) {
    const __int128 num = static_cast<__int128>(frame) * kRetraceNumerator * kNsPerSecond;
    return static_cast<int64_t>((num + kRetraceDenominator - 1) / kRetraceDenominator);
}

int64_t frame_at(int64_t time_ns) {
    if (time_ns < 0) {
        return -1;
    }
    const __int128 num = static_cast<__int128>(time_ns) * kRetraceDenominator;
    int64_t n =
        static_cast<int64_t>(num / (static_cast<__int128>(kRetraceNumerator) * kNsPerSecond));
    // Ties the result to retrace_time_ns itself: on return, retrace n is not after time_ns and
    // retrace n + 1 is.
    while (retrace_time_ns(n + 1) <= time_ns) {
        ++n;
    }
    while (n > 0 && retrace_time_ns(n) > time_ns) {
        --n;
    }
    return n;
}

int64_t retrace_end_ns(int64_t frame) {
    // Truncated: frame 0 gives 14268124 / 449 = 31777 ns a line, so its retrace ends at 63554.
    const int64_t line_ns =
        (retrace_time_ns(frame + 1) - retrace_time_ns(frame)) / kScanLinesPerFrame;
    return retrace_time_ns(frame) + kRetraceScanLines * line_ns;
}

}  // namespace pc
