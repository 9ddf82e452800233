// The video's timing in numbers: frames and sound samples on the one clock of the machine.
// Frame n stands at retrace n (pc::retrace_time_ns) and sample k at rate at the k-th tick of
// pc::sound_frames_at, so a video's sound is counted the way the card played it, and pieces of a
// run add up to the whole with no drift.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace host {

// Sample frames from frame `first` to frame `first + frames` (the video's sound for that
// picture).
int64_t sound_frames_for(uint32_t rate, int64_t first, int64_t frames);
// Silence before the first sample a reader gets at machine time sound_from_ns, in a video whose
// first frame is `first`.
int64_t lead_silence_frames(uint32_t rate, int64_t first, int64_t sound_from_ns);
// What a reader that gets sound from sound_from_ns takes before the video's first frame, to drop.
int64_t sound_frames_before(uint32_t rate, int64_t first, int64_t sound_from_ns);
// Seconds of `frames` frames of the video.
double seconds_of_frames(int64_t frames);
size_t bytes_per_sample_frame(const pc::SoundFormat& format);

}  // namespace host
