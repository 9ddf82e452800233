// The Aria's DSP as its detector and driver find it through its ports.
#pragma once

#include <cstdint>

namespace soundkit {

// Reset through base+4; true when the DSP answers with its signature.
bool AriaReset(uint16_t base);
// Command 0Fh: the interrupt line and DMA channel the card is set to.
bool AriaConfiguration(uint16_t base, uint8_t& irq, uint8_t& dma);
// The first of 280h..2B0h where an Aria answers.
bool FindAria(uint16_t& base);

}  // namespace soundkit
