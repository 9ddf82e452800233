// The sound start-up: detect the card, keep its record in "korvelta.cfg", let the setup
// program confirm it, and bring up the kit for the record that comes back.
#pragma once

#include <cstdint>

#include "soundkit/card_record.h"

namespace soundkit {

inline constexpr int16_t kSoundReady = 0;
inline constexpr int16_t kNoDrivenCard = -2;
inline constexpr int16_t kNoMixingMemory = -3;
inline constexpr int16_t kMixerFailed = -4;
inline constexpr int16_t kPlayerFailed = -5;

inline constexpr const char* kSetupProgram = "korvel19.dat";
// The mixer's block beyond its two buffers: volume tables and channel state.
inline constexpr uint32_t kMixerDataBytes = 16944;

// 0 when the kit is ready to play, else one of the negative results above.
int16_t SoundStartup(uint32_t rate, uint32_t buffer_size, CardRecord& record);

// The two output paths of the start-up, once the record is known: the Gravis Ultrasound's own
// driver, or an SDI driver under the software mixer with its DMA buffer.
int16_t StartGusPath(const CardRecord& record);
int16_t StartMixerPath(const CardRecord& record, uint32_t rate, uint32_t buffer_size);

// "Init Voice Output": the output of the path the start-up chose.
bool StartOutput(const CardRecord& record);

}  // namespace soundkit
