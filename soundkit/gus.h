// Kestrel's own Gravis Ultrasound driver: the card mixes its voices itself, at the rate its
// number of active voices allows, so no software mixer stands between player and card.
#pragma once

#include <cstdint>

#include "pc/machine.h"
#include "soundkit/card_record.h"
#include "soundkit/channels.h"

namespace soundkit {

// Resets the card at the record's port; false when no card answers or the machine cannot
// play sound.
bool GusInit(const CardRecord& record);
void GusShutdown();
// Sizes the on-board memory; false when the card has none.
bool GusMemoryInit();
uint32_t GusMemoryBytes();
bool GusStartOutput();
// 16-bit stereo at 617400 / voices Hz, voices being the open channels but at least 14.
pc::SoundFormat GusFormat();

extern const ChannelDevice kGusChannels;

}  // namespace soundkit
