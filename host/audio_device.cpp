#include "host/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/sound_output.h"

namespace host {
namespace {
constexpr int kDeviceRate = 48000;
// 5 ms a period keeps the sound within 30 ms of the mixer; a whole number of milliseconds,
// because SDL's dummy driver sleeps whole milliseconds a period and would drain faster than
// real time otherwise.
constexpr int kDevicePeriodFrames = 240;
constexpr pc::SoundReader kReader = pc::SoundReader::device;

SDL_AudioFormat sdl_format(const pc::SoundFormat& f) {
    return f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

constexpr int kStepEdgeBytes = 48 * 2 * 2;  // a millisecond of 16-bit stereo at 48 kHz
}  // namespace

int AudioDevice::device_frame_bytes() const {
    return have_.channels * static_cast<int>(SDL_AUDIO_BITSIZE(have_.format)) / 8;
}

// Pause and fast-forward: the sound fades out over one period and stays silent until real time
// comes back, then fades in; what the machine makes while hurrying is dropped, so the music
// comes back in step with the picture.
void AudioDevice::ramp(Uint8* out, int len, bool up) const {
    auto* samples = reinterpret_cast<int16_t*>(out);
    const int frames = len / (2 * have_.channels);
    for (int f = 0; f < frames; ++f) {
        const int gain = up ? f : frames - 1 - f;
        for (int c = 0; c < have_.channels; ++c) {
            int16_t& s = samples[f * have_.channels + c];
            s = static_cast<int16_t>(s * gain / frames);
        }
    }
}

size_t AudioDevice::take(uint8_t* out, size_t max) {
    const size_t n = pc::sound_output_take(kReader, out, max);
    taken_ += n;
    return n;
}

// True while the clock runs at another rate than real time: out is silence (after a fade).
bool AudioDevice::quiet_away_from_real_time(Uint8* out, int len) {
    const int32_t rate = pc::clock_rate();
    if (rate == pc::kRealTimeRate) {
        return false;
    }
    if (!quiet_ && playing_) {
        ramp(out, SDL_AudioStreamGet(stream_, out, len), false);
    } else if (rate == 0 && quiet_) {
        // Paused: a frame stepped on plays its sound, softened at both ends.
        const size_t n = take(chunk_.data(), chunk_.size());
        if (n > 0) {
            SDL_AudioStreamPut(stream_, chunk_.data(), static_cast<int>(n));
        }
        const int got = SDL_AudioStreamGet(stream_, out, len);
        if (got > 0) {
            const int edge = std::min(got / 2, kStepEdgeBytes);
            ramp(out, edge, true);
            ramp(out + got - edge, edge, false);
        }
    }
    if (rate > pc::kRealTimeRate) {
        SDL_AudioStreamClear(stream_);
        while (take(chunk_.data(), chunk_.size()) > 0) {
        }
    }
    quiet_ = true;
    playing_ = false;
    return true;
}

// Drops device frames from the stream, oldest first.
void AudioDevice::discard(int frames) {
    const int bytes = frames * device_frame_bytes();
    for (int left = bytes; left > 0;) {
        const int got = SDL_AudioStreamGet(stream_, chunk_.data(),
                                           std::min(left, static_cast<int>(chunk_.size())));
        if (got <= 0) {
            break;
        }
        left -= got;
    }
    dropped_ += frames;
}

// Starting (or starting again after an underrun): what piled up while the device was not
// asking is dropped, so the sound keeps up with the picture.
void AudioDevice::catch_up(const pc::SoundFormat& format) {
    const size_t frame_bytes = static_cast<size_t>(format.channels) * format.bits / 8;
    const size_t keep =
        frame_bytes * format.rate * static_cast<size_t>(audio_prebuffer(pacing_)) / have_.freq;
    size_t waiting = pc::sound_output_available(kReader);
    while (waiting > keep) {
        const size_t n = take(
            chunk_.data(), std::min(chunk_.size(), (waiting - keep) / frame_bytes * frame_bytes));
        waiting -= n;
        if (n == 0 || waiting - keep < frame_bytes) {
            break;
        }
    }
}

// From the mixer to the device: the newest sample's machine time is when the mixer wrote it;
// the oldest sample handed now starts to play one period from now.
void AudioDevice::note_latency(const pc::SoundFormat& format, int waiting) {
    const int64_t card_frames =
        static_cast<int64_t>(taken_ / (static_cast<uint64_t>(format.channels) * format.bits / 8));
    const int64_t newest_ns =
        pc::m().sound.start_ns + card_frames * pc::kNsPerSecond / static_cast<int64_t>(format.rate);
    const double behind_ms = static_cast<double>(pc::now_ns() - newest_ns) / pc::kNsPerMillisecond;
    latency_add(latency_, behind_ms + 1000.0 * (waiting + have_.samples) / have_.freq);
}

void AudioDevice::callback(void* self, Uint8* out, int len) {
    auto& device = *static_cast<AudioDevice*>(self);
    device.fill(out, len);
    device.apply_volume(out, len);
}

void AudioDevice::apply_volume(Uint8* out, int len) const {
    const int percent = volume_.load();
    if (percent >= 100) {
        return;
    }
    auto* samples = reinterpret_cast<int16_t*>(out);
    for (int i = 0; i < len / 2; ++i) {
        samples[i] = static_cast<int16_t>(samples[i] * percent / 100);
    }
}

void AudioDevice::fill(Uint8* out, int len) {
    SDL_memset(out, 0, static_cast<size_t>(len));
    const pc::SoundFormat format = pc::m().sound.format;
    if (format.rate == 0) {
        return;
    }
    if (stream_ == nullptr || format.rate != stream_format_.rate ||
        format.channels != stream_format_.channels || format.bits != stream_format_.bits) {
        if (stream_ != nullptr) {
            SDL_FreeAudioStream(stream_);
        }
        stream_ =
            SDL_NewAudioStream(sdl_format(format), format.channels, static_cast<int>(format.rate),
                               have_.format, have_.channels, have_.freq);
        stream_format_ = format;
        playing_ = false;
        if (stream_ == nullptr) {
            return;
        }
    }
    if (quiet_away_from_real_time(out, len)) {
        return;
    }
    if (!playing_) {
        catch_up(format);
    }
    const size_t n = take(chunk_.data(), chunk_.size());
    if (n > 0) {
        SDL_AudioStreamPut(stream_, chunk_.data(), static_cast<int>(n));
    }
    int waiting = SDL_AudioStreamAvailable(stream_) / device_frame_bytes();
    if (!playing_) {
        if (waiting < audio_prebuffer(pacing_)) {
            return;
        }
        playing_ = true;
    } else if (const int surplus = audio_surplus(pacing_, waiting); surplus > 0) {
        discard(surplus);
        waiting -= surplus;
    }
    // Once the music has ended the newest sample only grows older: nothing to measure.
    if (!pc::m().sound.ended.load()) {
        note_latency(format, waiting);
    }
    const int got = SDL_AudioStreamGet(stream_, out, len);
    if (quiet_) {
        ramp(out, got, true);
        quiet_ = false;
    }
    if (got < len && !pc::m().sound.ended.load()) {
        underruns_.fetch_add(1);
        audio_underrun(pacing_, (len - got) / device_frame_bytes());
        playing_ = false;
    }
}

// The reader joins the sound where the machine has got to; what was written before it counts
// for the latency as taken.
void AudioDevice::attach_reader() {
    pc::sound_output_attach(kReader);
    taken_ = pc::m().sound.written.load();
}

std::string AudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return SDL_GetError();
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDevicePeriodFrames;
    want.callback = callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        return SDL_GetError();
    }
    chunk_.resize(64 * 1024);
    pacing_ = make_audio_pacing(have_.freq, have_.samples);
    attach_reader();
    SDL_PauseAudioDevice(device_, 0);
    return {};
}

void AudioDevice::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        pc::sound_output_detach(kReader);
    }
    if (stream_ != nullptr) {
        SDL_FreeAudioStream(stream_);
        stream_ = nullptr;
    }
}

void AudioDevice::hold(bool held) {
    if (device_ == 0) {
        return;
    }
    SDL_LockAudioDevice(device_);
    if (stream_ != nullptr) {
        SDL_AudioStreamClear(stream_);
    }
    playing_ = false;
    // A seek replaces the machine while the device is held: the reader leaves the old one and
    // joins the new one at the sound of the target.
    if (held) {
        pc::sound_output_detach(kReader);
    } else {
        attach_reader();
    }
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

AudioFigures AudioDevice::figures() {
    AudioFigures figures;
    if (device_ != 0) {
        SDL_LockAudioDevice(device_);
    }
    figures.underruns = underruns_.load();
    figures.latency_p50_ms = latency_percentile(latency_, 0.5);
    figures.latency_p99_ms = latency_percentile(latency_, 0.99);
    figures.dropped_ms =
        have_.freq == 0 ? 0.0 : 1000.0 * static_cast<double>(dropped_) / have_.freq;
    if (device_ != 0) {
        SDL_UnlockAudioDevice(device_);
    }
    return figures;
}

}  // namespace host
