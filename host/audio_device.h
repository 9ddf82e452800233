// The machine's sound ring played on the host's default audio device (SDL2), converted and
// resampled from the card's format by an SDL_AudioStream.
#pragma once

#include <string>

namespace host {

// Opens the device; returns an error text when the host has none (the show then runs silent).
std::string audio_device_open();
void audio_device_close();
// Holds the device silent (a seek rebuilds the machine); released, it starts afresh.
void audio_device_hold(bool held);
// Figures for the closing report.
struct AudioFigures {
    int underruns = 0;            // periods the device asked for that were not there, once playing
    double latency_p99_ms = 0.0;  // from the mixer to the device, 99th percentile
    double dropped_ms = 0.0;      // sound dropped because the device drained slower than real time
};
AudioFigures audio_device_figures();

}  // namespace host
