/*
 * Plays one tracker module at a time through libxmp, with the context, the load and play flags and
 * the volume in one static record. PlayerInit has to come first; LoadModule then takes the file in
 * from memory, and PlayModule starts it in the open device's format. From there each PlayerTick
 * asks the output how many frames are due and has fill_tick render them, or silence when nothing
 * plays.
 */
#include "soundkit/player.h"

#include <xmp.h>

#include <algorithm>
#include <vector>

#include "pc/dos.h"
#include "soundkit/card_output.h"
#include "soundkit/channels.h"
#include "soundkit/timer_service.h"

namespace soundkit {
namespace {

constexpr int kXmpFullVolume = 100;
constexpr uint32_t kReadChunk = 32768;

struct Player {
    xmp_context context = nullptr;
    bool loaded = false;
    bool playing = false;
    uint8_t volume = kMaxVolume;
    Module module;
};

Player g_player;

// The size comes from seeking to the end. A read that gives no bytes before that size counts as
// failure, or the loop would never finish. With full reads, 70000 bytes arrive as 32768, 32768 and
// 4464.
bool read_dos_file(const std::string& name, std::vector<uint8_t>& bytes) {
    const pc::DosResult opened = pc::dos_open(name, pc::OpenMode::read);
    if (!opened.ok()) {
        return false;
    }
    const int handle = static_cast<int>(opened.value);
    const pc::DosResult end = pc::dos_seek(handle, 0, pc::SeekFrom::end);
    bool ok = end.ok() && pc::dos_seek(handle, 0, pc::SeekFrom::start).ok();
    if (ok) {
        bytes.resize(end.value);
        uint32_t done = 0;
        while (ok && done < end.value) {
            const pc::DosResult got =
                pc::dos_read(handle, bytes.data() + done, std::min(kReadChunk, end.value - done));
            ok = got.ok() && got.value > 0;
            done += ok ? got.value : 0;
        }
    }
    pc::dos_close(handle);
    return ok;
}

// No flags means signed 16-bit stereo to libxmp, so just the departures from it are set.
int xmp_format(const pc::SoundFormat& f) {
    int flags = 0;
    if (f.bits == 8) {
        flags |= XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED;
    }
    if (f.channels == 1) {
        flags |= XMP_FORMAT_MONO;
    }
    return flags;
}

void apply_volume() {
    if (g_player.playing) {
        // 64 becomes 100 and 32 becomes 50. A volume set while nothing plays waits in the record
        // until PlayModule applies it.
        xmp_set_player(g_player.context, XMP_PLAYER_VOLUME,
                       g_player.volume * kXmpFullVolume / kMaxVolume);
    }
}

void fill_tick(uint8_t* out, uint32_t bytes, const pc::SoundFormat& format) {
    if (!g_player.playing ||
        xmp_play_buffer(g_player.context, out, static_cast<int>(bytes), 0) != 0) {
        FillSilence(out, bytes, format);
    }
}

}  // namespace

bool PlayerInit(uint16_t) {
    if (g_player.context == nullptr) {
        g_player.context = xmp_create_context();
    }
    return g_player.context != nullptr;
}

void PlayerShutdown() {
    if (g_player.context == nullptr) {
        return;
    }
    StopModule();
    if (g_player.loaded) {
        xmp_release_module(g_player.context);
    }
    xmp_free_context(g_player.context);
    // The fresh record also puts the volume back to full and makes a second shutdown return early.
    g_player = Player{};
}

Module* LoadModule(const std::string& name) {
    if (g_player.context == nullptr) {
        return nullptr;
    }
    // The old module goes before the new file is read, so a failed load leaves none loaded.
    StopModule();
    if (g_player.loaded) {
        xmp_release_module(g_player.context);
        g_player.loaded = false;
    }
    std::vector<uint8_t> bytes;
    if (!read_dos_file(name, bytes) ||
        xmp_load_module_from_memory(g_player.context, bytes.data(),
                                    static_cast<long>(bytes.size())) != 0) {
        return nullptr;
    }
    xmp_module_info info{};
    xmp_get_module_info(g_player.context, &info);
    g_player.loaded = true;
    g_player.module.channels = info.mod->chn;
    return &g_player.module;
}

bool PlayModule(Module* module, uint16_t mode) {
    const ChannelDevice* device = OpenDevice();
    if (module != &g_player.module || !g_player.loaded || device == nullptr ||
        mode != kPlayFromStart) {
        return false;
    }
    StopModule();
    const pc::SoundFormat format = device->format();
    if (xmp_start_player(g_player.context, static_cast<int>(format.rate), xmp_format(format)) !=
        0) {
        return false;
    }
    // Set before apply_volume, which does nothing while the flag is down.
    g_player.playing = true;
    apply_volume();
    return true;
}

bool ModulePlaying() {
    return g_player.playing;
}

void SetVolume(uint8_t volume) {
    g_player.volume = std::min(volume, kMaxVolume);
    apply_volume();
}

void StopModule() {
    if (g_player.playing) {
        g_player.playing = false;
        xmp_end_player(g_player.context);
    }
}

void PlayerTick() {
    // Counting to the time the tick fell due lets ticks served late fill their own shares.
    const uint32_t frames = OutputFramesToFill(TimerTickTime());
    if (frames > 0) {
        OutputPlay(frames, fill_tick);
    }
}

void RenderTick(uint8_t* out, uint32_t bytes) {
    fill_tick(out, bytes, OutputFormat());
}

}  // namespace soundkit
