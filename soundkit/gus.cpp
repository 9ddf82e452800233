/*
 * Drives the Ultrasound as a channel device whose output rate depends on the number of voices.
 * GusInit resets the card, GusStartOutput enables the line, and only then does opening channels
 * succeed and start the output. GusShutdown clears both flags, so the sequence has to begin again.
 */
#include "soundkit/gus.h"

#include <algorithm>

#include "soundkit/card_output.h"
#include "soundkit/gus_board.h"

namespace soundkit {
namespace {

// What the card's voices sum into before its DAC: the block handed to the output per tick.
constexpr uint32_t kVoiceBufferBytes = 8192;
constexpr uint8_t kStereo = 2;
constexpr uint8_t kBits = 16;

struct Gus {
    uint16_t port = 0;
    bool ready = false;
    bool line_out = false;
    int voices = kGusMinVoices;
    uint32_t memory = 0;
};

Gus g_gus;
alignas(16) uint8_t g_voice_buffer[kVoiceBufferBytes];

bool open_channels(int count) {
    if (!g_gus.ready || !g_gus.line_out) {
        return false;
    }
    // The voice count has to be set before GusFormat is called below, which derives the rate from
    // it. Opening 4 channels still uses 14 voices and 44100 Hz; 28 channels give 22050 Hz.
    g_gus.voices = std::max(count, kGusMinVoices);
    GusSetActiveVoices(g_gus.port, g_gus.voices);
    OutputStart(GusFormat(), g_voice_buffer, kVoiceBufferBytes);
    return true;
}

void close_channels() {
    OutputStop();
}

}  // namespace

const ChannelDevice kGusChannels{"Gravis Ultrasound", open_channels, close_channels, GusFormat};

bool GusInit(const CardRecord& record) {
    // Starting from a fresh state drops the line flag, voice count and memory size of an earlier
    // session.
    g_gus = Gus{};
    g_gus.port = record.port;
    g_gus.ready = GusReset(record.port) && OutputAvailable();
    return g_gus.ready;
}

void GusShutdown() {
    OutputStop();
    // The card is reset only if GusInit succeeded, so no ports are touched for a card that never
    // answered.
    if (g_gus.ready) {
        GusReset(g_gus.port);
    }
    g_gus.ready = false;
    g_gus.line_out = false;
}

bool GusMemoryInit() {
    if (!g_gus.ready) {
        return false;
    }
    g_gus.memory = GusMemorySize(g_gus.port);
    return g_gus.memory > 0;
}

uint32_t GusMemoryBytes() {
    return g_gus.memory;
}

bool GusStartOutput() {
    g_gus.line_out = g_gus.ready;
    return g_gus.line_out;
}

pc::SoundFormat GusFormat() {
    pc::SoundFormat format;
    format.rate = GusRateForVoices(g_gus.voices);
    format.channels = kStereo;
    format.bits = kBits;
    return format;
}

}  // namespace soundkit
