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
constexpr int kDeviceSamples = 512;
constexpr int kPrebufferMs = 20;
constexpr pc::SoundReader kReader = pc::SoundReader::device;

SDL_AudioDeviceID g_device = 0;
SDL_AudioSpec g_have{};
SDL_AudioStream* g_stream = nullptr;
pc::SoundFormat g_stream_format{};
bool g_playing = false;
std::atomic<int> g_underruns{0};
std::vector<uint8_t> g_chunk;

SDL_AudioFormat sdl_format(const pc::SoundFormat& f) {
    return f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

// Pause and fast-forward: the sound fades out over one buffer and stays silent until real time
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
        const size_t n = pc::sound_output_take(kReader, g_chunk.data(), g_chunk.size());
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
        while (pc::sound_output_take(kReader, g_chunk.data(), g_chunk.size()) > 0) {
        }
    }
    g_quiet = true;
    g_playing = false;
    return true;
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
        // Starting (or starting again after an underrun): what piled up while the device was
        // not asking is dropped, so the sound keeps up with the picture.
        const size_t frame_bytes = static_cast<size_t>(format.channels) * format.bits / 8;
        const size_t keep = frame_bytes * format.rate * kPrebufferMs / 1000;
        size_t waiting = pc::sound_output_available(kReader);
        while (waiting > keep) {
            waiting -= pc::sound_output_take(
                kReader, g_chunk.data(),
                std::min(g_chunk.size(), (waiting - keep) / frame_bytes * frame_bytes));
            if (waiting - keep < frame_bytes) {
                break;
            }
        }
    }
    const size_t n = pc::sound_output_take(kReader, g_chunk.data(), g_chunk.size());
    if (n > 0) {
        SDL_AudioStreamPut(g_stream, g_chunk.data(), static_cast<int>(n));
    }
    const int prebuffer = g_have.freq * kPrebufferMs / 1000 * g_have.channels * 2;
    if (!g_playing) {
        if (SDL_AudioStreamAvailable(g_stream) < prebuffer + len) {
            return;
        }
        g_playing = true;
    }
    const int got = SDL_AudioStreamGet(g_stream, out, len);
    if (g_quiet) {
        ramp(out, got, true);
        g_quiet = false;
    }
    if (got < len && !pc::m().sound.ended.load()) {
        g_underruns.fetch_add(1);
        g_playing = false;
    }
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
    want.samples = kDeviceSamples;
    want.callback = callback;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &g_have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (g_device == 0) {
        return SDL_GetError();
    }
    g_chunk.resize(64 * 1024);
    pc::sound_output_attach(kReader);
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
        pc::sound_output_attach(kReader);
    }
    SDL_UnlockAudioDevice(g_device);
    SDL_PauseAudioDevice(g_device, held ? 1 : 0);
}

int audio_device_underruns() {
    return g_underruns.load();
}

double audio_device_latency_ms() {
    return g_have.freq == 0
               ? 0.0
               : 1000.0 * (g_have.samples + g_have.freq * kPrebufferMs / 1000) / g_have.freq;
}

}  // namespace host
