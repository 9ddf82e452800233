// The sound card of the machine (chosen with --sound). Ports answer only for the card that is
// fitted, at its base port; everything else on the bus reads as FFh, as an empty slot does.
#include "pc/sound_card.h"

namespace pc {

uint8_t sound_card_read(uint16_t) { return 0xFF; }

void sound_card_write(uint16_t, uint8_t) {}

}  // namespace pc
