// Kestrel's card detectors. Each copies its card's defaults into the record, probes, and on
// success replaces what it found (port, IRQ, and the DSP version, DMA or second pair where
// its card tells them).
#pragma once

#include <cstdint>
#include <string_view>

#include "soundkit/card_record.h"

namespace soundkit {

// ULTRASND: port (hexadecimal), first DMA, second DMA, first IRQ, second IRQ (decimal), comma-
// separated; blanks before an item are ignored.
struct UltrasndSetting {
    uint16_t port = 0;
    uint8_t dma = 0;
    uint8_t second_dma = 0;
    uint8_t irq = 0;
    uint8_t second_irq = 0;
};
bool ParseUltrasnd(std::string_view text, UltrasndSetting& setting);

bool DetectGravisUltrasound(CardRecord& record);
bool DetectProAudioSpectrum(CardRecord& record);
bool DetectSoundBlaster16(CardRecord& record);
bool DetectAria(CardRecord& record);
bool DetectSoundBlasterPro(CardRecord& record);
bool DetectSoundBlaster(CardRecord& record);

// The detectors in order (Gravis Ultrasound, Pro Audio Spectrum family, Sound Blaster 16,
// Aria, Sound Blaster Pro, Sound Blaster) up to the first that finds its card. When none does,
// the record is cleared to ID 0 "no card" rather than left with the last detector's defaults.
bool DetectCard(CardRecord& record);

}  // namespace soundkit
