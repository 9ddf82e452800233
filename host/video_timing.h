// The video's timing in numbers: frames and sound samples on the one clock of the machine.
// A video starts at a retrace of the machine (its first frame). At the VGA's own rate (fps 0)
// output frame k stands at retrace first + k (pc::retrace_time_ns); at fps frames a second it
// stands k / fps seconds later, rounded up to the nanosecond as the retraces are. Sample j at a
// rate is the j-th tick of pc::sound_frames_at, so a video's sound is counted the way the card
// played it, and pieces of a run add up to the whole with no drift.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace host {

inline constexpr int kMachineFrameRate = 0;  // the VGA's own, 125875/1796 a second

// Machine time of output frame k of a video whose first frame is the machine's frame `first`.
int64_t output_time_ns(int fps, int64_t first, int64_t k);
// Output frames whose time falls before time_ns.
int64_t outputs_before(int fps, int64_t first, int64_t time_ns);
// Output frames that show the machine's frames first..frame: those before the next retrace.
int64_t outputs_through(int fps, int64_t first, int64_t frame);
// Sample frames of `outputs` output frames from the video's start (its sound).
int64_t sound_frames_for(uint32_t rate, int fps, int64_t first, int64_t outputs);
// Silence before the first sample a reader gets at machine time sound_from_ns.
int64_t lead_silence_frames(uint32_t rate, int64_t first, int64_t sound_from_ns);
// What a reader that gets sound from sound_from_ns takes before the video's first frame, to drop.
int64_t sound_frames_before(uint32_t rate, int64_t first, int64_t sound_from_ns);
// Machine time of sample frame j at a rate: the first nanosecond that pc::sound_frames_at counts
// it in.
int64_t sound_frame_time_ns(uint32_t rate, int64_t frame);
// Seconds of `outputs` output frames.
double seconds_of_outputs(int fps, int64_t outputs);
size_t bytes_per_sample_frame(const pc::SoundFormat& format);

}  // namespace host
