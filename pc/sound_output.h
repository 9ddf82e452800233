// The sound card's output: a ring of samples in the card's own format, which the host plays
// on the audio device or writes, sample for sample, to a WAV file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

namespace pc {

// Sample frames at `rate` from machine time 0 to time_ns, truncated: the one clock of the card's
// output, its recorders and the video's sound.
int64_t sound_frames_at(uint32_t rate, int64_t time_ns);

// The card starts playing in this format at the current machine time; returns that time's
// frame of the sample clock, which the first sample written after it stands for.
int64_t sound_output_start(const SoundFormat& format);
// Appends samples. Headless, waits while a reader is a ring behind (nothing is lost); in
// real time a ring that nobody drains drops what does not fit.
void sound_output_write(const uint8_t* bytes, size_t count);
// The card stops (end of the show).
void sound_output_stop();

// Whether the host plays the output on a device: without one the kit runs the show silent.
bool sound_output_has_device();
void sound_output_set_device(bool present);

// Where the samples stand in machine time, by their stamp: the ring byte that holds the sample
// of time_ns (it may not be written yet), and the machine time of the sample at a ring byte.
// Only while the card's output has a format.
int64_t sound_output_byte_at(int64_t time_ns);
int64_t sound_output_time_of(int64_t byte);

// Consumer side. Each reader has its own read position, from the moment it attaches: the
// sample of the current machine time, or the newest written when the card has not got that
// far (headless). The ring keeps what the slowest attached reader has not taken yet.
void sound_output_attach(SoundReader reader);
// As attach, from the sample of machine time time_ns when the ring still holds it (a recording
// that goes on at a seek's target, which the replay has passed already).
void sound_output_attach_at(SoundReader reader, int64_t time_ns);
// The sample-clock frame of the reader's next byte. Only while the card's output has a format.
int64_t sound_output_reader_frame(SoundReader reader);
void sound_output_detach(SoundReader reader);
size_t sound_output_available(SoundReader reader);
size_t sound_output_take(SoundReader reader, uint8_t* out, size_t max);

}  // namespace pc
