/*
 * Holds the mixer's driver, card record and parameters, and starts the shared card output from
 * them. The calls go in order: MixerRegisterDriver, MixerInit, MixerStartOutput, and MixerShutdown
 * at the end. The channel device only reports whether the mixer is ready; opening or closing
 * channels does not touch the output.
 */
#include "soundkit/dma_card_path.h"

#include <algorithm>

#include "soundkit/card_output.h"
#include "soundkit/kit_heap.h"

namespace soundkit {
namespace {

struct Mixer {
    const SoundDeviceDriver* driver = nullptr;
    CardRecord record;
    MixerParameters parameters;
    bool ready = false;
};

Mixer g_mixer;

bool open_channels(int) {
    return g_mixer.ready;
}
void close_channels() {}

}  // namespace

const ChannelDevice kMixerChannels{"mixer", open_channels, close_channels, MixerFormat};

void MixerRegisterDriver(const SoundDeviceDriver* driver, const CardRecord& record) {
    g_mixer.driver = driver;
    g_mixer.record = record;
}

bool MixerInit(const MixerParameters& parameters) {
    // The driver check must stay first, since the next test calls through that pointer.
    if (g_mixer.driver == nullptr || !g_mixer.driver->find(g_mixer.record) || !OutputAvailable()) {
        return false;
    }
    g_mixer.parameters = parameters;
    g_mixer.ready = true;
    return true;
}

const MixerParameters& MixerSettings() {
    return g_mixer.parameters;
}

pc::SoundFormat MixerFormat() {
    const CardRecord& r = g_mixer.record;
    uint32_t rate = g_mixer.parameters.rate;
    // A record without usable limits leaves the rate alone, and std::clamp requires that the lower
    // limit not exceed the upper. For a plain Sound Blaster, 44100 becomes 22050 and 3000 becomes
    // 4000.
    if (r.max_rate >= r.min_rate && r.max_rate > 0) {
        rate = std::clamp<uint32_t>(rate, r.min_rate, r.max_rate);
    }
    pc::SoundFormat format;
    format.rate = rate;
    format.channels = r.stereo ? 2 : 1;
    format.bits = r.sample_size == 2 ? 16 : 8;
    return format;
}

bool MixerStartOutput() {
    if (!g_mixer.ready) {
        return false;
    }
    const MixerParameters& p = g_mixer.parameters;
    OutputStart(MixerFormat(), HeapPointer(p.buffer_segment, 0), p.buffer_length);
    return true;
}

void MixerShutdown() {
    OutputStop();
    g_mixer.ready = false;
}

}  // namespace soundkit
