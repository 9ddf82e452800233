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
    double latency_p99_ms = 0.0;  // the samples heard after their machine time, 99th percentile
    double dropped_ms = 0.0;      // sound dropped because the device drained slower than real time
    // The machine time of the music heard against that of the picture shown (positive: the
    // music leads), at the 1st, 50th and 99th percentiles of the callbacks.
    double music_against_picture_ms[3] = {};
};
AudioFigures audio_device_figures();

}  // namespace host
