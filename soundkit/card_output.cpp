/*
 * Keeps a single playback stream in g_output: a ring in the caller's memory and a count of the
 * frames already handed over. OutputFramesToFill turns a tick's time into a number of frames, and
 * OutputPlay renders that many through the callback, passes them on and raises the count the next
 * tick subtracts. Before OutputStart and after OutputStop, both do nothing.
 */
#include "soundkit/card_output.h"

#include <algorithm>
#include <cstring>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/sound_output.h"

namespace soundkit {
namespace {

constexpr uint8_t kSilence8Bit = 0x80;

struct Output {
    bool running = false;
    pc::SoundFormat format;
    int64_t start_frame = 0;  // the machine's sample clock at the start
    uint64_t frames_played = 0;
    uint8_t* buffer = nullptr;
    uint32_t buffer_bytes = 0;
    uint32_t position = 0;
    uint32_t buffer_frames = 0;
};

Output g_output;

uint32_t frame_bytes(const pc::SoundFormat& f) {
    return static_cast<uint32_t>(f.channels) * f.bits / 8;
}

}  // namespace

bool OutputAvailable() {
    return pc::sound_output_has_device();
}

void OutputStart(const pc::SoundFormat& format, uint8_t* buffer, uint32_t buffer_bytes) {
    // Clears the position and frame count of an earlier run, which would otherwise be held against
    // the new start_frame.
    g_output = Output{};
    g_output.format = format;
    g_output.buffer = buffer;
    // Whole frames only, so a frame never straddles the ring's end.
    g_output.buffer_bytes = buffer_bytes - buffer_bytes % frame_bytes(format);
    g_output.buffer_frames = g_output.buffer_bytes / frame_bytes(format);
    g_output.start_frame = pc::sound_output_start(format);
    g_output.running = true;
}

const pc::SoundFormat& OutputFormat() {
    return g_output.format;
}

uint32_t OutputFramesToFill(int64_t tick_ns) {
    if (!g_output.running) {
        return 0;
    }
    const int64_t ahead = pc::in_virtual_time() ? 0 : g_output.buffer_frames;
    // In real time with a 1024-frame ring, 500 frames elapsed and 1200 handed over, 500 + 1024 -
    // 1200 = 324 are due. In virtual time the same counts give -700, so 0.
    const int64_t fill = pc::sound_frames_at(g_output.format.rate, tick_ns) + ahead -
                         g_output.start_frame - static_cast<int64_t>(g_output.frames_played);
    return fill > 0 ? static_cast<uint32_t>(fill) : 0;
}

void OutputPlay(uint32_t frames, OutputFill fill) {
    if (!g_output.running) {
        return;
    }
    const uint32_t block = frame_bytes(g_output.format);
    uint32_t left = frames * block;
    while (left > 0) {
        // Splits at the ring's end: 200 bytes at position 4000 of 4096 become 96, then 104 from
        // the start.
        const uint32_t n = std::min(left, g_output.buffer_bytes - g_output.position);
        uint8_t* at = g_output.buffer + g_output.position;
        fill(at, n, g_output.format);
        pc::sound_output_write(at, n);
        g_output.position = (g_output.position + n) % g_output.buffer_bytes;
        left -= n;
    }
    g_output.frames_played += frames;
}

void OutputStop() {
    if (g_output.running) {
        g_output.running = false;
        pc::sound_output_stop();
    }
}

void FillSilence(uint8_t* out, uint32_t bytes, const pc::SoundFormat& format) {
    std::memset(out, format.bits == 8 ? kSilence8Bit : 0, bytes);
}

}  // namespace soundkit
