#include "host/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/retrace_times.h"
#include "pc/sound_output.h"

namespace host {
namespace {
constexpr int kDeviceRate = 48000;
// 5 ms a period: the device's own latency, which the samples due are picked ahead by; a whole
// number of milliseconds, because SDL's dummy driver sleeps whole milliseconds a period and
// would drain faster than real time otherwise.
constexpr int kDevicePeriodFrames = 240;
constexpr pc::SoundReader kReader = pc::SoundReader::device;

int64_t card_frame_bytes(const pc::SoundFormat& f) {
    return static_cast<int64_t>(f.channels) * f.bits / 8;
}

constexpr int kStepEdgeBytes = 48 * 2 * 2;  // a millisecond of 16-bit stereo at 48 kHz
constexpr double kMusicAgainstPictureFractions[3] = {0.01, 0.5, 0.99};
}  // namespace

int AudioDevice::device_frame_bytes() const {
    return have_.channels * static_cast<int>(SDL_AUDIO_BITSIZE(have_.format)) / 8;
}

// What SDL reports of the device's buffer: the first sample handed now is heard that much later.
int64_t AudioDevice::device_latency_ns() const {
    return static_cast<int64_t>(have_.samples) * pc::kNsPerSecond / have_.freq;
}

// Device frames (16-bit stereo, as opened) from the stream into out; returns bytes.
int AudioDevice::stream_get(Uint8* out, int len) {
    return stream_.get(reinterpret_cast<int16_t*>(out), len / device_frame_bytes()) *
           device_frame_bytes();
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
    taken_ += static_cast<int64_t>(n);
    return n;
}

// True while the clock runs at another rate than real time: out is silence (after a fade).
bool AudioDevice::quiet_away_from_real_time(Uint8* out, int len) {
    const int32_t rate = pc::clock_rate();
    if (rate == pc::kRealTimeRate) {
        return false;
    }
    if (!quiet_ && playing_) {
        ramp(out, stream_get(out, len), false);
    } else if (rate == 0 && quiet_) {
        // Paused: a frame stepped on plays its sound, softened at both ends; the mixer's lead
        // beyond it waits for the next step.
        const int64_t due = pc::sound_output_byte_at(pc::now_ns()) - taken_;
        const size_t n =
            due > 0 ? take(chunk_.data(), std::min(chunk_.size(), static_cast<size_t>(due))) : 0;
        stream_.put(chunk_.data(), n);
        const int got = stream_get(out, len);
        if (got > 0) {
            const int edge = std::min(got / 2, kStepEdgeBytes);
            ramp(out, edge, true);
            ramp(out + got - edge, edge, false);
        }
    }
    if (rate > pc::kRealTimeRate) {
        stream_.clear();
        while (take(chunk_.data(), chunk_.size()) > 0) {
        }
    }
    quiet_ = true;
    playing_ = false;
    return true;
}

// Drops device frames from the stream, oldest first.
void AudioDevice::discard(int frames) {
    for (int left = frames; left > 0;) {
        const int want = std::min(left, static_cast<int>(chunk_.size()) / device_frame_bytes());
        const int got = stream_.get(reinterpret_cast<int16_t*>(chunk_.data()), want);
        if (got <= 0) {
            break;
        }
        left -= got;
    }
    dropped_ += frames;
}

// The ring byte of the next sample the stream hands out: what the reader took, less what the
// stream still holds.
int64_t AudioDevice::stream_head_byte(const pc::SoundFormat& format) const {
    return taken_ - std::llround(stream_.pending()) * card_frame_bytes(format);
}

// Starting (or starting again after an underrun): the stream begins with the sample due at
// heard_ns, what is older is dropped and what is not there yet is silence. False while the
// ring has not got a period beyond it yet.
bool AudioDevice::start_at(const pc::SoundFormat& format, int64_t heard_ns, int len) {
    const int64_t block = card_frame_bytes(format);
    const int64_t first = pc::sound_output_byte_at(heard_ns);
    const int64_t period =
        static_cast<int64_t>(len / device_frame_bytes()) * format.rate / have_.freq * block;
    const auto written = static_cast<int64_t>(pc::m().sound.written.load());
    if (written < first + period) {
        return false;
    }
    stream_.clear();
    while (taken_ < first) {
        if (take(chunk_.data(), std::min(chunk_.size(), static_cast<size_t>(first - taken_))) ==
            0) {
            return false;
        }
    }
    stream_.put_silence((taken_ - first) / block);
    hold_ = 0;
    audio_restart(pacing_);
    return true;
}

// How late the stream's next sample, heard at heard_ns, plays against its machine time.
int64_t AudioDevice::late_ns(const pc::SoundFormat& format, int64_t heard_ns) const {
    return heard_ns - pc::sound_output_time_of(stream_head_byte(format));
}

// For the report: how late the samples are heard, and the music heard now against the picture
// shown now (the newest frame published, which the window shows at its next refresh).
void AudioDevice::note_latency(const pc::SoundFormat& format, int64_t now, int64_t heard_ns) {
    const int64_t late = late_ns(format, heard_ns);
    latency_add(latency_, static_cast<double>(late) / pc::kNsPerMillisecond);
    const int64_t frame = pc::m().clock.last_frame.load();
    if (frame >= 0) {
        latency_add(
            music_against_picture_,
            static_cast<double>(now - late - pc::retrace_time_ns(frame)) / pc::kNsPerMillisecond);
    }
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
    const pc::SoundFormat& was = stream_.format();
    if (!stream_ready_ || format.rate != was.rate || format.channels != was.channels ||
        format.bits != was.bits) {
        stream_.reset(format, have_.freq);
        stream_ready_ = true;
        playing_ = false;
    }
    if (quiet_away_from_real_time(out, len)) {
        return;
    }
    const int64_t now = pc::clock_time_ns();
    if (!playing_) {
        if (!start_at(format, now + device_latency_ns(), len)) {
            return;
        }
        playing_ = true;
    }
    stream_.put(chunk_.data(), take(chunk_.data(), chunk_.size()));
    const int64_t heard_ns = now + device_latency_ns();
    // Silence still to hold plays before the stream's next sample, which is heard that late.
    // Once the music has ended what is left just plays out, and there is nothing to measure.
    const bool ended = pc::m().sound.ended.load() != 0;
    const int skew =
        static_cast<int>(late_ns(format, heard_ns) * have_.freq / pc::kNsPerSecond) + hold_;
    const int correction = ended ? 0 : audio_correction(pacing_, skew);
    if (correction > 0) {
        discard(correction);
    }
    hold_ += std::max(0, -correction);
    const int hold_frames = std::min(hold_, len / device_frame_bytes());
    hold_ -= hold_frames;
    const int hold = hold_frames * device_frame_bytes();
    if (!ended) {
        note_latency(format, now, heard_ns + hold_frames * pc::kNsPerSecond / have_.freq);
    }
    const int got = hold + stream_get(out + hold, len - hold);
    if (quiet_) {
        ramp(out, got, true);
        quiet_ = false;
    }
    if (got < len && !ended) {
        underruns_.fetch_add(1);
        playing_ = false;
    }
}

// The reader joins the sound at the sample of the current machine time.
void AudioDevice::attach_reader() {
    pc::sound_output_attach(kReader);
    taken_ = static_cast<int64_t>(pc::m().sound.consumed[static_cast<int>(kReader)].load());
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
    stream_ready_ = false;
}

void AudioDevice::hold(bool held) {
    if (device_ == 0) {
        return;
    }
    SDL_LockAudioDevice(device_);
    stream_.clear();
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
    for (int i = 0; i < 3; ++i) {
        figures.music_against_picture_ms[i] =
            latency_percentile(music_against_picture_, kMusicAgainstPictureFractions[i]);
    }
    figures.dropped_ms =
        have_.freq == 0 ? 0.0 : 1000.0 * static_cast<double>(dropped_) / have_.freq;
    if (device_ != 0) {
        SDL_UnlockAudioDevice(device_);
    }
    return figures;
}

}  // namespace host
