/*
 * Converts between output frame numbers, machine nanoseconds and sound sample counts, keeping no
 * state. output_time_ns and outputs_before are the two directions of one mapping, so their
 * rounding has to change together. outputs_through builds on the second and sound_frames_for on
 * the first.
 */
#include "host/video_timing.h"

#include <algorithm>

#include "pc/retrace_times.h"
#include "pc/sound_output.h"
#include "pc/time_units.h"

namespace host {

int64_t output_time_ns(int fps, int64_t first, int64_t k) {
    if (fps == kMachineFrameRate) {
        return pc::retrace_time_ns(first + k);
    }
    // The wide product cannot overflow, where 64 bits would once k passes about 9.2 billion.
    // Adding fps - 1 rounds up: at 60 fps, output 1 stands 16,666,667 ns after the start.
    const __int128 num = static_cast<__int128>(k) * pc::kNsPerSecond;
    return pc::retrace_time_ns(first) + static_cast<int64_t>((num + fps - 1) / fps);
}

int64_t outputs_before(int fps, int64_t first, int64_t time_ns) {
    const int64_t start = pc::retrace_time_ns(first);
    if (time_ns <= start) {
        return 0;
    }
    if (fps == kMachineFrameRate) {
        return pc::frame_at(time_ns - 1) - first + 1;
    }
    // Output k falls before time_ns when ceil(k / fps s) <= time_ns - start - 1 ns.
    return static_cast<int64_t>(static_cast<__int128>(time_ns - start - 1) * fps /
                                pc::kNsPerSecond) +
           1;
}

int64_t outputs_through(int fps, int64_t first, int64_t frame) {
    return outputs_before(fps, first, pc::retrace_time_ns(frame + 1));
}

int64_t sound_frames_for(uint32_t rate, int fps, int64_t first, int64_t outputs) {
    return pc::sound_frames_at(rate, output_time_ns(fps, first, outputs)) -
           pc::sound_frames_at(rate, output_time_ns(fps, first, 0));
}

int64_t lead_silence_frames(uint32_t rate, int64_t first, int64_t sound_from_ns) {
    // The same difference as in sound_frames_before with its sign turned, so at most one of the
    // two is above zero.
    return std::max<int64_t>(0, pc::sound_frames_at(rate, sound_from_ns) -
                                    pc::sound_frames_at(rate, pc::retrace_time_ns(first)));
}

int64_t sound_frames_before(uint32_t rate, int64_t first, int64_t sound_from_ns) {
    return std::max<int64_t>(0, pc::sound_frames_at(rate, pc::retrace_time_ns(first)) -
                                    pc::sound_frames_at(rate, sound_from_ns));
}

int64_t sound_frame_time_ns(uint32_t rate, int64_t frame) {
    const __int128 num = static_cast<__int128>(frame) * pc::kNsPerSecond;
    // Rounded up, and rate must not be 0: at 44100, frame 1 stands at 22,676 ns.
    return static_cast<int64_t>((num + rate - 1) / rate);
}

double seconds_of_outputs(int fps, int64_t outputs) {
    if (fps == kMachineFrameRate) {
        return static_cast<double>(outputs) * pc::kRetraceNumerator / pc::kRetraceDenominator;
    }
    return static_cast<double>(outputs) / fps;
}

size_t bytes_per_sample_frame(const pc::SoundFormat& format) {
    return static_cast<size_t>(format.channels) * format.bits / 8;
}

}  // namespace host
