#include "soundkit/card_defaults.h"

#include "soundkit/card_table.h"

namespace soundkit {
namespace {
// Byte 46 for the cards that have no second DMA channel.
constexpr uint8_t kNoSecondDma = 8;
}  // namespace

CardRecord DefaultCardRecord(uint8_t id) {
    CardRecord r;
    if (const KnownCard* card = FindKnownCard(id)) {
        ApplyKnownCard(r, *card);
        r.second_dma = id == kGravisUltrasound ? 0 : kNoSecondDma;
    }
    return r;
}

}  // namespace soundkit
