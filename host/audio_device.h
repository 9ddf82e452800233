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
// Figures for the closing report: underruns once playing, and the device's buffer latency.
int audio_device_underruns();
double audio_device_latency_ms();

}  // namespace host
