/*
 * Turns the card's 8- or 16-bit samples into 16-bit stereo at the device's rate. A reset builds a
 * row of filter weights for each fractional position. Input is queued as float stereo frames, and
 * each output frame is a weighted sum of those around a read position, which then advances by the
 * ratio of the rates.
 */
#include "host/audio_resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {
namespace {
// Just under the card's Nyquist frequency, so the window's skirt stays below it.
constexpr double kCutoff = 0.95;
constexpr uint8_t kSilence8Bit = 0x80;
constexpr float kFullScale16 = 32768.0f;
constexpr float kFullScale8 = 128.0f;
constexpr int kTaps = 2 * AudioResampler::kHalfTaps;

double blackman(double u) {
    return 0.42 + 0.5 * std::cos(std::numbers::pi * u) + 0.08 * std::cos(2 * std::numbers::pi * u);
}

double windowed_sinc(double t, double cutoff) {
    const double x = cutoff * t;
    const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double u = t / AudioResampler::kHalfTaps;
    return std::abs(u) >= 1.0 ? 0.0 : cutoff * sinc * blackman(u);
}
}  // namespace

void AudioResampler::reset(const pc::SoundFormat& in, int out_rate) {
    in_ = in;
    step_ = static_cast<double>(in.rate) / out_rate;
    // When the output rate is the lower one, the cutoff drops with it: 96000 to 48000 gives a step
    // of 2 and a cutoff of 0.475, so tones the output cannot carry do not fold back as false ones.
    const double cutoff = std::min(1.0, 1.0 / step_) * kCutoff;
    // The extra row serves a fraction that rounds up to kPhases itself in get.
    taps_.assign(static_cast<size_t>(kPhases + 1) * kTaps, 0.0f);
    for (int p = 0; p <= kPhases; ++p) {
        const double fraction = static_cast<double>(p) / kPhases;
        double sum = 0.0;
        for (int j = 0; j < kTaps; ++j) {
            sum += windowed_sinc(fraction - (j - kHalfTaps + 1), cutoff);
        }
        for (int j = 0; j < kTaps; ++j) {
            // Each phase passes a constant through unchanged.
            taps_[p * kTaps + j] =
                static_cast<float>(windowed_sinc(fraction - (j - kHalfTaps + 1), cutoff) / sum);
        }
    }
    clear();
}

void AudioResampler::clear() {
    // The history of the first frame is silence.
    frames_.assign(static_cast<size_t>(kHalfTaps - 1) * kChannels, 0.0f);
    position_ = kHalfTaps - 1;
}

void AudioResampler::put(const uint8_t* bytes, size_t count) {
    const size_t sample_bytes = in_.bits / 8;
    const size_t frame_bytes = sample_bytes * in_.channels;
    for (size_t at = 0; at + frame_bytes <= count; at += frame_bytes) {
        float sample[kChannels];
        for (int c = 0; c < in_.channels && c < kChannels; ++c) {
            const uint8_t* s = bytes + at + c * sample_bytes;
            sample[c] =
                in_.bits == 8
                    ? (static_cast<float>(s[0]) - kSilence8Bit) / kFullScale8
                    : static_cast<float>(static_cast<int16_t>(s[0] | (s[1] << 8))) / kFullScale16;
        }
        frames_.push_back(sample[0]);
        frames_.push_back(in_.channels == 1 ? sample[0] : sample[1]);
    }
}

void AudioResampler::put_silence(int64_t frames) {
    frames_.insert(frames_.end(), static_cast<size_t>(std::max<int64_t>(frames, 0)) * kChannels,
                   0.0f);
}

int AudioResampler::get(int16_t* out, int frames) {
    const auto have = static_cast<int64_t>(frames_.size() / kChannels);
    int made = 0;
    for (; made < frames; ++made) {
        const auto whole = static_cast<int64_t>(position_);
        // The filter reads frames whole - kHalfTaps + 1 to whole + kHalfTaps, so the last of these
        // must already be queued.
        if (whole + kHalfTaps >= have) {
            break;  // the filter's lookahead is not there yet
        }
        const auto phase = static_cast<int>(std::lround((position_ - whole) * kPhases));
        const float* row = &taps_[static_cast<size_t>(phase) * kTaps];
        const float* from = &frames_[static_cast<size_t>(whole - kHalfTaps + 1) * kChannels];
        for (int c = 0; c < kChannels; ++c) {
            float v = 0.0f;
            for (int j = 0; j < kTaps; ++j) {
                v += row[j] * from[j * kChannels + c];
            }
            // The filter can overshoot full scale, and without the clamp such a value would wrap
            // in 16 bits.
            out[made * kChannels + c] =
                static_cast<int16_t>(std::clamp(std::lround(v * kFullScale16), -32768L, 32767L));
        }
        position_ += step_;
    }
    // What the next frame's history no longer needs goes.
    const auto spent = static_cast<int64_t>(position_) - (kHalfTaps - 1);
    if (spent > 0) {
        frames_.erase(frames_.begin(), frames_.begin() + spent * kChannels);
        // The position is an index into the queue, so it moves back by the frames erased; its
        // fraction stays, and kHalfTaps - 1 frames of history remain before it.
        position_ -= static_cast<double>(spent);
    }
    return made;
}

double AudioResampler::pending() const {
    // Includes the lookahead that get cannot play yet, so this need not be 0 when get runs dry;
    // right after clear it is 0.
    return static_cast<double>(frames_.size() / kChannels) - position_;
}

}  // namespace host
