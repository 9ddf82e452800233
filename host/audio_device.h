// The machine's sound ring played on the host's default audio device (SDL2), each sample at
// its machine time, converted and resampled from the card's format (host/audio_resampler.h).
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "host/audio_pacing.h"
#include "host/audio_resampler.h"
#include "pc/machine.h"

namespace host {

// Figures for the closing report.
struct AudioFigures {
    int underruns = 0;            // periods the device asked for that were not there, once playing
    double latency_p50_ms = 0.0;  // the samples heard after their machine time, median
    double latency_p99_ms = 0.0;  // and 99th percentile
    double dropped_ms = 0.0;      // sound dropped because the device drained slower than real time
    // The machine time of the music heard against that of the picture shown (positive: the
    // music leads), at the 1st, 50th and 99th percentiles of the callbacks.
    double music_against_picture_ms[3] = {};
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
    int stream_get(Uint8* out, int len);
    int64_t stream_head_byte(const pc::SoundFormat& format) const;
    bool start_at(const pc::SoundFormat& format, int64_t heard_ns, int len);
    int64_t late_ns(const pc::SoundFormat& format, int64_t heard_ns) const;
    int64_t device_latency_ns() const;
    void note_latency(const pc::SoundFormat& format, int64_t now, int64_t heard_ns);
    void attach_reader();
    void apply_volume(Uint8* out, int len) const;
    int device_frame_bytes() const;

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
    AudioResampler stream_;
    bool stream_ready_ = false;
    bool playing_ = false;
    // Paused or hurrying: silent after a fade, until real time comes back.
    bool quiet_ = false;
    std::atomic<int> underruns_{0};
    std::atomic<int> volume_{100};
    std::vector<uint8_t> chunk_;
    AudioPacing pacing_;
    int64_t taken_ = 0;    // the ring byte of the reader's position
    int64_t dropped_ = 0;  // device frames dropped to keep up
    int hold_ = 0;         // device frames of silence still to play before the stream, when early
    LatencyHistogram latency_;
    // The music against the picture may lead or trail it.
    static constexpr double kMusicAgainstPictureLowMs = -125.0;
    LatencyHistogram music_against_picture_{kMusicAgainstPictureLowMs};
};

}  // namespace host
