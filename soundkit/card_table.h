// The sound cards the show knows, with the values each card's manufacturer set: the detection
// writes them into the card record before it probes, and the setup program's menu offers them.
#pragma once

#include <cstdint>
#include <span>

#include "soundkit/card_record.h"

namespace soundkit {

struct KnownCard {
    uint8_t id;
    const char* name;
    uint16_t version;
    uint16_t port;
    uint8_t irq;
    uint8_t dma;
    uint16_t min_rate;
    uint16_t max_rate;
    uint8_t stereo;
    uint8_t mixer;
    uint8_t sample_size;
};

std::span<const KnownCard> KnownCards();
// The card of a card ID, or nullptr for an ID that names none.
const KnownCard* FindKnownCard(uint8_t id);
// Writes the card's ID, version, name (or the spelling given), port, IRQ, DMA, rates, stereo,
// mixer and sample size; the rest of the record stays.
void ApplyKnownCard(CardRecord& record, const KnownCard& card, const char* name = nullptr);

}  // namespace soundkit
