#include "host/video_timing.h"

#include <algorithm>

#include "pc/retrace_times.h"
#include "pc/sound_output.h"
#include "pc/time_units.h"

namespace host {

int64_t sound_frames_for(uint32_t rate, int64_t first, int64_t frames) {
    return pc::sound_frames_at(rate, pc::retrace_time_ns(first + frames)) -
           pc::sound_frames_at(rate, pc::retrace_time_ns(first));
}

int64_t lead_silence_frames(uint32_t rate, int64_t first, int64_t sound_from_ns) {
    return std::max<int64_t>(0, pc::sound_frames_at(rate, sound_from_ns) -
                                    pc::sound_frames_at(rate, pc::retrace_time_ns(first)));
}

int64_t sound_frames_before(uint32_t rate, int64_t first, int64_t sound_from_ns) {
    return std::max<int64_t>(0, pc::sound_frames_at(rate, pc::retrace_time_ns(first)) -
                                    pc::sound_frames_at(rate, sound_from_ns));
}

double seconds_of_frames(int64_t frames) {
    return static_cast<double>(frames) * pc::kRetraceNumerator / pc::kRetraceDenominator;
}

size_t bytes_per_sample_frame(const pc::SoundFormat& format) {
    return static_cast<size_t>(format.channels) * format.bits / 8;
}

}  // namespace host
