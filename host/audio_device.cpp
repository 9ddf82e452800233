#include "host/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "host/audio_pacing.h"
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

SDL_AudioDeviceID g_device = 0;
SDL_AudioSpec g_have{};
SDL_AudioStream* g_stream = nullptr;
pc::SoundFormat g_stream_format{};
bool g_playing = false;
std::atomic<int> g_underruns{0};
std::vector<uint8_t> g_chunk;
AudioPacing g_pacing;
uint64_t g_taken = 0;   // bytes of the sound output before the reader's position
int64_t g_dropped = 0;  // device frames dropped to keep up
LatencyHistogram g_latency;

SDL_AudioFormat sdl_format(const pc::SoundFormat& f) {
    return f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

int device_frame_bytes() {
    return g_have.channels * static_cast<int>(SDL_AUDIO_BITSIZE(g_have.format)) / 8;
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

size_t take(uint8_t* out, size_t max) {
    const size_t n = pc::sound_output_take(kReader, out, max);
    g_taken += n;
    return n;
}

// True while the clock runs at another rate than real time: out is silence (after a fade).
bool quiet_away_from_real_time(Uint8* out, int len) {
    const int32_t rate = pc::clock_rate();
    if (rate == pc::kRealTimeRate) {
        return false;
    }
    if (!g_quiet && g_playing) {
        ramp(out, SDL_AudioStreamGet(g_stream, out, len), false);
    } else if (rate == 0 && g_quiet) {
        // Paused: a frame stepped on plays its sound, softened at both ends.
        const size_t n = take(g_chunk.data(), g_chunk.size());
        if (n > 0) {
            SDL_AudioStreamPut(g_stream, g_chunk.data(), static_cast<int>(n));
        }
        const int got = SDL_AudioStreamGet(g_stream, out, len);
        if (got > 0) {
            const int edge = std::min(got / 2, kStepEdgeBytes);
            ramp(out, edge, true);
            ramp(out + got - edge, edge, false);
        }
    }
    if (rate > pc::kRealTimeRate) {
        SDL_AudioStreamClear(g_stream);
        while (take(g_chunk.data(), g_chunk.size()) > 0) {
        }
    }
    g_quiet = true;
    g_playing = false;
    return true;
}

// Drops device frames from the stream, oldest first.
void discard(int frames) {
    const int bytes = frames * device_frame_bytes();
    for (int left = bytes; left > 0;) {
        const int got = SDL_AudioStreamGet(g_stream, g_chunk.data(),
                                           std::min(left, static_cast<int>(g_chunk.size())));
        if (got <= 0) {
            break;
        }
        left -= got;
    }
    g_dropped += frames;
}

// Starting (or starting again after an underrun): what piled up while the device was not
// asking is dropped, so the sound keeps up with the picture.
void catch_up(const pc::SoundFormat& format) {
    const size_t frame_bytes = static_cast<size_t>(format.channels) * format.bits / 8;
    const size_t keep =
        frame_bytes * format.rate * static_cast<size_t>(audio_prebuffer(g_pacing)) / g_have.freq;
    size_t waiting = pc::sound_output_available(kReader);
    while (waiting > keep) {
        const size_t n = take(
            g_chunk.data(), std::min(g_chunk.size(), (waiting - keep) / frame_bytes * frame_bytes));
        waiting -= n;
        if (n == 0 || waiting - keep < frame_bytes) {
            break;
        }
    }
}

// From the mixer to the device: the newest sample's machine time is when the mixer wrote it;
// the oldest sample handed now starts to play one period from now.
void note_latency(const pc::SoundFormat& format, int waiting) {
    const int64_t card_frames =
        static_cast<int64_t>(g_taken / (static_cast<uint64_t>(format.channels) * format.bits / 8));
    const int64_t newest_ns =
        pc::m().sound.start_ns + card_frames * pc::kNsPerSecond / static_cast<int64_t>(format.rate);
    const double behind_ms = static_cast<double>(pc::now_ns() - newest_ns) / pc::kNsPerMillisecond;
    latency_add(g_latency, behind_ms + 1000.0 * (waiting + g_have.samples) / g_have.freq);
}

void callback(void*, Uint8* out, int len) {
    SDL_memset(out, 0, static_cast<size_t>(len));
    const pc::SoundFormat format = pc::m().sound.format;
    if (format.rate == 0) {
        return;
    }
    if (g_stream == nullptr || format.rate != g_stream_format.rate ||
        format.channels != g_stream_format.channels || format.bits != g_stream_format.bits) {
        if (g_stream != nullptr) {
            SDL_FreeAudioStream(g_stream);
        }
        g_stream =
            SDL_NewAudioStream(sdl_format(format), format.channels, static_cast<int>(format.rate),
                               g_have.format, g_have.channels, g_have.freq);
        g_stream_format = format;
        g_playing = false;
        if (g_stream == nullptr) {
            return;
        }
    }
    if (quiet_away_from_real_time(out, len)) {
        return;
    }
    if (!g_playing) {
        catch_up(format);
    }
    const size_t n = take(g_chunk.data(), g_chunk.size());
    if (n > 0) {
        SDL_AudioStreamPut(g_stream, g_chunk.data(), static_cast<int>(n));
    }
    int waiting = SDL_AudioStreamAvailable(g_stream) / device_frame_bytes();
    if (!g_playing) {
        if (waiting < audio_prebuffer(g_pacing)) {
            return;
        }
        g_playing = true;
    } else if (const int surplus = audio_surplus(g_pacing, waiting); surplus > 0) {
        discard(surplus);
        waiting -= surplus;
    }
    note_latency(format, waiting);
    const int got = SDL_AudioStreamGet(g_stream, out, len);
    if (g_quiet) {
        ramp(out, got, true);
        g_quiet = false;
    }
    if (got < len && !pc::m().sound.ended.load()) {
        g_underruns.fetch_add(1);
        audio_underrun(g_pacing, (len - got) / device_frame_bytes());
        g_playing = false;
    }
}

// The reader joins the sound where the machine has got to; what was written before it counts
// for the latency as taken.
void attach_reader() {
    pc::sound_output_attach(kReader);
    g_taken = pc::m().sound.written.load();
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
    if (g_stream != nullptr) {
        SDL_FreeAudioStream(g_stream);
        g_stream = nullptr;
    }
}

void audio_device_hold(bool held) {
    if (g_device == 0) {
        return;
    }
    SDL_LockAudioDevice(g_device);
    if (g_stream != nullptr) {
        SDL_AudioStreamClear(g_stream);
    }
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
    figures.dropped_ms =
        g_have.freq == 0 ? 0.0 : 1000.0 * static_cast<double>(g_dropped) / g_have.freq;
    if (g_device != 0) {
        SDL_UnlockAudioDevice(g_device);
    }
    return figures;
}

}  // namespace host
