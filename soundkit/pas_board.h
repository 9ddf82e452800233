// The Pro Audio Spectrum family as its detector and driver find it through its ports. Every
// register answers at its address xor (base xor 388h).
#pragma once

#include <cstdint>

namespace soundkit {

struct PasBoard {
    uint16_t base = 0;
    uint8_t id = 0;  // kProAudioSpectrum, kProAudioSpectrumPlus or kProAudioSpectrum16
    uint8_t irq = 0;
    uint8_t dma = 0;
};

// The board at one base port: its interrupt control register keeps its revision bits when
// they are written, which a plain latch or an empty slot does not.
bool PasProbe(uint16_t base, PasBoard& board);
// The first of the bases the family can be set to where a board answers.
bool FindPas(PasBoard& board);

}  // namespace soundkit
