// What the card plays: the output device's buffer, filled tick by tick and handed to the
// machine's sound output. The frames due are counted in machine time from the moment the
// output started, so a tick that is served late renders exactly its own share and the
// recorded sound is the same, sample for sample, on every run.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace soundkit {

// Fills bytes of the output's format.
using OutputFill = void (*)(uint8_t* out, uint32_t bytes, const pc::SoundFormat& format);

// The machine has somewhere to play sound (the host's audio device, or the recorder).
bool OutputAvailable();
// Starts the card's output at the current machine time; buffer is the device's own memory
// (the mixer's DMA buffer), used as a ring.
void OutputStart(const pc::SoundFormat& format, uint8_t* buffer, uint32_t buffer_bytes);
const pc::SoundFormat& OutputFormat();
// Frames the tick due at tick_ns fills: what the card has played by then beyond those already
// handed to it. In real time the card plays from its buffer on its
// own, whatever the program in front does with interrupts, so the mixer keeps the whole buffer
// filled ahead of the clock: ticks held back until a program's STI never leave it empty.
// Headless the clock waits for the ticks: each fills just what the card has played.
uint32_t OutputFramesToFill(int64_t tick_ns);
// The next frames, filled into the buffer and handed to the card.
void OutputPlay(uint32_t frames, OutputFill fill);
void OutputStop();

// Silence in the output's format (80h for 8-bit unsigned samples, 0 for 16-bit).
void FillSilence(uint8_t* out, uint32_t bytes, const pc::SoundFormat& format);

}  // namespace soundkit
