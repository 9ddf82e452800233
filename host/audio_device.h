// The machine's sound ring played on the host's default audio device (SDL2), converted and
// resampled from the card's format by an SDL_AudioStream.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "host/audio_pacing.h"
#include "pc/machine.h"

namespace host {

// Figures for the closing report.
struct AudioFigures {
    int underruns = 0;            // periods the device asked for that were not there, once playing
    double latency_p50_ms = 0.0;  // from the mixer to the device, median
    double latency_p99_ms = 0.0;  // and 99th percentile
    double dropped_ms = 0.0;      // sound dropped because the device drained slower than real time
};

class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the device; returns an error text when the host has none (the show then runs
    // silent).
    std::string open();
    void close();
    // Holds the device silent while a seek replaces the machine; released, it joins the new
    // machine's sound where it stands.
    void hold(bool held);
    // 0 to 100: what the device plays, never what is recorded.
    void set_volume(int percent) { volume_.store(percent); }
    AudioFigures figures();

  private:
    static void callback(void* self, Uint8* out, int len);
    void fill(Uint8* out, int len);
    size_t take(uint8_t* out, size_t max);
    bool quiet_away_from_real_time(Uint8* out, int len);
    void ramp(Uint8* out, int len, bool up) const;
    void discard(int frames);
    void catch_up(const pc::SoundFormat& format);
    void note_latency(const pc::SoundFormat& format, int waiting);
    void attach_reader();
    void apply_volume(Uint8* out, int len) const;
    int device_frame_bytes() const;

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
    SDL_AudioStream* stream_ = nullptr;
    pc::SoundFormat stream_format_{};
    bool playing_ = false;
    // Paused or hurrying: silent after a fade, until real time comes back.
    bool quiet_ = false;
    std::atomic<int> underruns_{0};
    std::atomic<int> volume_{100};
    std::vector<uint8_t> chunk_;
    AudioPacing pacing_;
    uint64_t taken_ = 0;   // bytes of the sound output before the reader's position
    int64_t dropped_ = 0;  // device frames dropped to keep up
    LatencyHistogram latency_;
};

}  // namespace host
