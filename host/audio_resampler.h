// The card's samples as the audio device takes them: 8-bit unsigned or 16-bit, mono or stereo,
// at the card's rate, into 16-bit stereo at the device's rate. A windowed-sinc filter over
// kHalfTaps input frames each side of an output frame keeps the music clean, and it holds back
// no more than those few frames, so the device always knows which sample it is at. (SDL2's own
// stream holds back 512 input frames and stages as many again: 25 to 50 ms at the card's
// 20 kHz, beyond the reach of the device's pacing.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace host {

class AudioResampler {
  public:
    static constexpr int kHalfTaps = 8;
    static constexpr int kPhases = 256;
    static constexpr int kChannels = 2;

    // A new format: the stream starts empty.
    void reset(const pc::SoundFormat& in, int out_rate);
    const pc::SoundFormat& format() const { return in_; }
    // Drops what the stream holds, as at the start of a stream.
    void clear();
    // Whole frames of the card's format.
    void put(const uint8_t* bytes, size_t count);
    void put_silence(int64_t frames);
    // Up to `frames` stereo frames; returns how many there were.
    int get(int16_t* out, int frames);
    // Input frames put that the next output frame has not passed yet (the filter's lookahead
    // included): the next frame out stands for the input this far before the newest put.
    double pending() const;

  private:
    pc::SoundFormat in_{};
    double step_ = 1.0;          // input frames per output frame
    std::vector<float> taps_;    // (kPhases + 1) rows of 2 * kHalfTaps
    std::vector<float> frames_;  // interleaved stereo input, history first
    double position_ = 0.0;      // of the next output frame, in frames_
};

}  // namespace host
