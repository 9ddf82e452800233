/*
 * Brings the kit up in a fixed order: card record, output path, timer, player. Each stage
 * registers its shut-down routine once it is up, so the list takes the player down before the
 * timer and the timer before the card. A stage that fails returns its code and leaves the earlier
 * ones to that list.
 */
#include "soundkit/sound_startup.h"

#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/virtual_dma.h"
#include "soundkit/channels.h"
#include "soundkit/detect.h"
#include "soundkit/dma_card_path.h"
#include "soundkit/gus.h"
#include "soundkit/kit_heap.h"
#include "soundkit/player.h"
#include "soundkit/sdi.h"
#include "soundkit/shutdown_list.h"
#include "soundkit/timer_service.h"

namespace soundkit {
namespace {

constexpr uint8_t kConfigurationMissingExit = 1;
constexpr uint16_t kPlayerOptions = 0;

}  // namespace

int16_t StartGusPath(const CardRecord& record) {
    if (!GusInit(record)) {
        return kMixerFailed;
    }
    // Registered before the memory step, so a failure there still ends in GusShutdown.
    AddShutdownRoutine(GusShutdown);
    if (!GusMemoryInit()) {
        return kMixerFailed;
    }
    ResetChannels();
    RegisterChannels(&kGusChannels, 0, kMaxChannels);
    return kSoundReady;
}

int16_t StartMixerPath(const CardRecord& record, uint32_t rate, uint32_t buffer_size) {
    MixerRegisterDriver(SdiDriverForCard(record.id), record);
    const bool vds = pc::vds_present();
    FarBlock block;
    // The block holds both halves of the buffer and the mixer's data. Moving up to the next
    // paragraph skips at most 16 bytes, which come out of the data part: a block at 2000h:0008h
    // gives segment 2001h.
    if (!HeapAllocate(2 * buffer_size + kMixerDataBytes, block)) {
        return kNoMixingMemory;
    }
    // The first whole paragraph after the block's start.
    const uint16_t segment = static_cast<uint16_t>(block.segment + block.offset / 16 + 1);
    uint32_t physical = LinearAddress(segment, 0);
    uint32_t locked = 0;
    // With virtual DMA services the physical address can differ from the linear one. The locked
    // address is already physical, so translation is turned off for the channel.
    if (vds && pc::vds_lock(LinearAddress(segment, 0), buffer_size, locked)) {
        physical = locked;
        pc::vds_disable_translation(record.dma);
    }
    MixerParameters parameters;
    parameters.rate = static_cast<uint16_t>(rate);
    parameters.options = 0;
    parameters.buffer_segment = segment;
    parameters.buffer_physical = physical;
    // The doubled size must fit 16 bits, so buffer_size may be at most 32767.
    parameters.buffer_length = static_cast<uint16_t>(2 * buffer_size);
    parameters.buffer_size = static_cast<uint16_t>(buffer_size);
    if (!MixerInit(parameters)) {
        return kMixerFailed;
    }
    AddShutdownRoutine(MixerShutdown);
    ResetChannels();
    RegisterChannels(&kMixerChannels, 0, kMaxChannels);
    return kSoundReady;
}

int16_t SoundStartup(uint32_t rate, uint32_t buffer_size, CardRecord& record) {
    DetectCard(record);
    // The detected record is written only when no file could be read, so an earlier choice
    // survives.
    if (!ReadCardFile(record)) {
        WriteCardFile(record);
    }
    pc::console_write_line("Running setup system ...");
    pc::dos_exec(kSetupProgram, "");
    if (!ReadCardFile(record)) {
        pc::console_write_line("Configuration file not found !");
        pc::console_write_line("demo halted.");
        pc::dos_terminate(kConfigurationMissingExit);
    }
    int16_t result = kNoDrivenCard;
    if (record.id == kGravisUltrasound) {
        result = StartGusPath(record);
    } else if (SdiDriverForCard(record.id) != nullptr) {
        result = StartMixerPath(record, rate, buffer_size);
    }
    if (result != kSoundReady) {
        return result;
    }
    TimerInit();
    AddShutdownRoutine(TimerShutdown);
    if (!PlayerInit(kPlayerOptions)) {
        return kPlayerFailed;
    }
    AddShutdownRoutine(PlayerShutdown);
    // Hooked in last, so no tick comes before the player is set up.
    TimerAddRoutine(PlayerTick, kPlayerTimerDivisor);
    return kSoundReady;
}

bool StartOutput(const CardRecord& record) {
    return record.id == kGravisUltrasound ? GusStartOutput() : MixerStartOutput();
}

}  // namespace soundkit
