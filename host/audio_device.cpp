#include "host/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "host/audio_pacing.h"
#include "host/audio_resampler.h"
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
// The music against the picture may lead or trail it.
constexpr double kMusicAgainstPictureLowMs = -125.0;

SDL_AudioDeviceID g_device = 0;
SDL_AudioSpec g_have{};
AudioResampler g_stream;
bool g_stream_ready = false;
bool g_playing = false;
std::atomic<int> g_underruns{0};
std::vector<uint8_t> g_chunk;
AudioPacing g_pacing;
int64_t g_taken = 0;    // the ring byte of the reader's position
int64_t g_dropped = 0;  // device frames dropped to keep up
int g_hold = 0;         // device frames of silence still to play before the stream, when early
LatencyHistogram g_latency;
LatencyHistogram g_music_against_picture{kMusicAgainstPictureLowMs};

int device_frame_bytes() {
    return g_have.channels * static_cast<int>(SDL_AUDIO_BITSIZE(g_have.format)) / 8;
}

int64_t card_frame_bytes(const pc::SoundFormat& f) {
    return static_cast<int64_t>(f.channels) * f.bits / 8;
}

// What SDL reports of the device's buffer: the first sample handed now is heard that much later.
int64_t device_latency_ns() {
    return static_cast<int64_t>(g_have.samples) * pc::kNsPerSecond / g_have.freq;
}

// Pause and fast-forward: the sound fades out over one period and stays silent until real time
// comes back, then fades in; what the machine makes while hurrying is dropped, so the music
// comes back in step with the picture.
bool g_quiet = false;
constexpr int kStepEdgeBytes = 48 * 2 * 2;  // a millisecond of 16-bit stereo at 48 kHz

void ramp(Uint8* out, int len, bool up) {
    auto* samples = reinterpret_cast<int16_t*>(out);
    const int frames = len / (2 * g_have.channels);
    for (int f = 0; f < frames; ++f) {
        const int gain = up ? f : frames - 1 - f;
        for (int c = 0; c < g_have.channels; ++c) {
            int16_t& s = samples[f * g_have.channels + c];
            s = static_cast<int16_t>(s * gain / frames);
        }
    }
}

// Device frames (16-bit stereo, as opened) from the stream into out; returns bytes.
int stream_get(Uint8* out, int len) {
    return g_stream.get(reinterpret_cast<int16_t*>(out), len / device_frame_bytes()) *
           device_frame_bytes();
}

void stream_put(size_t n) {
    g_stream.put(g_chunk.data(), n);
}

size_t take(uint8_t* out, size_t max) {
    const size_t n = pc::sound_output_take(kReader, out, max);
    g_taken += static_cast<int64_t>(n);
    return n;
}

// True while the clock runs at another rate than real time: out is silence (after a fade).
bool quiet_away_from_real_time(Uint8* out, int len) {
    const int32_t rate = pc::clock_rate();
    if (rate == pc::kRealTimeRate) {
        return false;
    }
    if (!g_quiet && g_playing) {
        ramp(out, stream_get(out, len), false);
    } else if (rate == 0 && g_quiet) {
        // Paused: a frame stepped on plays its sound, softened at both ends; the mixer's lead
        // beyond it waits for the next step.
        const int64_t due = pc::sound_output_byte_at(pc::now_ns()) - g_taken;
        const size_t n =
            due > 0 ? take(g_chunk.data(), std::min(g_chunk.size(), static_cast<size_t>(due))) : 0;
        stream_put(n);
        const int got = stream_get(out, len);
        if (got > 0) {
            const int edge = std::min(got / 2, kStepEdgeBytes);
            ramp(out, edge, true);
            ramp(out + got - edge, edge, false);
        }
    }
    if (rate > pc::kRealTimeRate) {
        g_stream.clear();
        while (take(g_chunk.data(), g_chunk.size()) > 0) {
        }
    }
    g_quiet = true;
    g_playing = false;
    return true;
}

// Drops device frames from the stream, oldest first.
void discard(int frames) {
    for (int left = frames; left > 0;) {
        const int want = std::min(left, static_cast<int>(g_chunk.size()) / device_frame_bytes());
        const int got = g_stream.get(reinterpret_cast<int16_t*>(g_chunk.data()), want);
        if (got <= 0) {
            break;
        }
        left -= got;
    }
    g_dropped += frames;
}

// The ring byte of the next sample the stream hands out: what the reader took, less what the
// stream still holds.
int64_t stream_head_byte(const pc::SoundFormat& format) {
    return g_taken - std::llround(g_stream.pending()) * card_frame_bytes(format);
}

// Starting (or starting again after an underrun): the stream begins with the sample due at
// heard_ns, what is older is dropped and what is not there yet is silence. False while the
// ring has not got a period beyond it yet.
bool start_at(const pc::SoundFormat& format, int64_t heard_ns, int len) {
    const int64_t block = card_frame_bytes(format);
    const int64_t first = pc::sound_output_byte_at(heard_ns);
    const int64_t period =
        static_cast<int64_t>(len / device_frame_bytes()) * format.rate / g_have.freq * block;
    const auto written = static_cast<int64_t>(pc::m().sound.written.load());
    if (written < first + period) {
        return false;
    }
    g_stream.clear();
    while (g_taken < first) {
        if (take(g_chunk.data(), std::min(g_chunk.size(), static_cast<size_t>(first - g_taken))) ==
            0) {
            return false;
        }
    }
    g_stream.put_silence((g_taken - first) / block);
    g_hold = 0;
    audio_restart(g_pacing);
    return true;
}

// How late the stream's next sample, heard at heard_ns, plays against its machine time.
int64_t late_ns(const pc::SoundFormat& format, int64_t heard_ns) {
    return heard_ns - pc::sound_output_time_of(stream_head_byte(format));
}

// For the report: how late the samples are heard, and the music heard now against the picture
// shown now (the newest frame published, which the window shows at its next refresh).
void note_latency(const pc::SoundFormat& format, int64_t now, int64_t heard_ns) {
    const int64_t late = late_ns(format, heard_ns);
    latency_add(g_latency, static_cast<double>(late) / pc::kNsPerMillisecond);
    const int64_t frame = pc::m().clock.last_frame.load();
    if (frame >= 0) {
        latency_add(
            g_music_against_picture,
            static_cast<double>(now - late - pc::retrace_time_ns(frame)) / pc::kNsPerMillisecond);
    }
}

void callback(void*, Uint8* out, int len) {
    SDL_memset(out, 0, static_cast<size_t>(len));
    const pc::SoundFormat format = pc::m().sound.format;
    if (format.rate == 0) {
        return;
    }
    const pc::SoundFormat& was = g_stream.format();
    if (!g_stream_ready || format.rate != was.rate || format.channels != was.channels ||
        format.bits != was.bits) {
        g_stream.reset(format, g_have.freq);
        g_stream_ready = true;
        g_playing = false;
    }
    if (quiet_away_from_real_time(out, len)) {
        return;
    }
    const int64_t now = pc::now_ns();
    if (!g_playing) {
        if (!start_at(format, now + device_latency_ns(), len)) {
            return;
        }
        g_playing = true;
    }
    stream_put(take(g_chunk.data(), g_chunk.size()));
    const int64_t heard_ns = now + device_latency_ns();
    // Silence still to hold plays before the stream's next sample, which is heard that late;
    // once the card has stopped, what is left just plays out.
    const int skew =
        static_cast<int>(late_ns(format, heard_ns) * g_have.freq / pc::kNsPerSecond) + g_hold;
    const int correction = pc::m().sound.ended.load() ? 0 : audio_correction(g_pacing, skew);
    if (correction > 0) {
        discard(correction);
    }
    g_hold += std::max(0, -correction);
    const int hold_frames = std::min(g_hold, len / device_frame_bytes());
    g_hold -= hold_frames;
    const int hold = hold_frames * device_frame_bytes();
    note_latency(format, now, heard_ns + hold_frames * pc::kNsPerSecond / g_have.freq);
    const int got = hold + stream_get(out + hold, len - hold);
    if (g_quiet) {
        ramp(out, got, true);
        g_quiet = false;
    }
    if (got < len && !pc::m().sound.ended.load()) {
        g_underruns.fetch_add(1);
        g_playing = false;
    }
}

// The reader joins the sound at the sample of the current machine time.
void attach_reader() {
    pc::sound_output_attach(kReader);
    g_taken = static_cast<int64_t>(pc::m().sound.consumed[static_cast<int>(kReader)].load());
}
}  // namespace

std::string audio_device_open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return SDL_GetError();
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDevicePeriodFrames;
    want.callback = callback;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &g_have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (g_device == 0) {
        return SDL_GetError();
    }
    g_chunk.resize(64 * 1024);
    g_pacing = make_audio_pacing(g_have.freq, g_have.samples);
    attach_reader();
    SDL_PauseAudioDevice(g_device, 0);
    return {};
}

void audio_device_close() {
    if (g_device != 0) {
        SDL_CloseAudioDevice(g_device);
        g_device = 0;
        pc::sound_output_detach(kReader);
    }
    g_stream_ready = false;
}

void audio_device_hold(bool held) {
    if (g_device == 0) {
        return;
    }
    SDL_LockAudioDevice(g_device);
    g_stream.clear();
    g_playing = false;
    // A seek replaces the machine while the device is held: the reader leaves the old one and
    // joins the new one at the sound of the target.
    if (held) {
        pc::sound_output_detach(kReader);
    } else {
        attach_reader();
    }
    SDL_UnlockAudioDevice(g_device);
    SDL_PauseAudioDevice(g_device, held ? 1 : 0);
}

AudioFigures audio_device_figures() {
    AudioFigures figures;
    if (g_device != 0) {
        SDL_LockAudioDevice(g_device);
    }
    figures.underruns = g_underruns.load();
    figures.latency_p99_ms = latency_percentile(g_latency, 0.99);
    figures.music_against_picture_ms[0] = latency_percentile(g_music_against_picture, 0.01);
    figures.music_against_picture_ms[1] = latency_percentile(g_music_against_picture, 0.5);
    figures.music_against_picture_ms[2] = latency_percentile(g_music_against_picture, 0.99);
    figures.dropped_ms =
        g_have.freq == 0 ? 0.0 : 1000.0 * static_cast<double>(g_dropped) / g_have.freq;
    if (g_device != 0) {
        SDL_UnlockAudioDevice(g_device);
    }
    return figures;
}

}  // namespace host
