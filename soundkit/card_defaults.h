// What each detector writes into the card record before it probes: the card's name and the
// values its manufacturer set (port, IRQ, DMA, rates, stereo, mixer, sample size).
#pragma once

#include <cstdint>

#include "soundkit/card_record.h"

namespace soundkit {

// The detector's defaults for a card ID it detects (1..6, 8, 10); any other ID gives an empty
// record (ID 0).
CardRecord DefaultCardRecord(uint8_t id);

}  // namespace soundkit
