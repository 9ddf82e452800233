#include "soundkit/card_defaults.h"

namespace soundkit {
namespace {

// Byte 46 for the cards that have no second DMA channel.
constexpr uint8_t kNoSecondDma = 8;

struct Defaults {
    uint8_t id;
    const char* name;
    uint16_t port;
    uint8_t irq;
    uint8_t dma;
    uint16_t min_rate;
    uint16_t max_rate;
    uint8_t stereo;
    uint8_t mixer;
    uint8_t sample_size;
};

constexpr Defaults kDefaults[] = {
    {kSoundBlaster, "Sound Blaster", 0x220, 7, 1, 4000, 22050, 0, 0, 1},
    {kSoundBlasterPro, "Sound Blaster Pro", 0x220, 7, 1, 4000, 22050, 1, 1, 1},
    {kProAudioSpectrum, "Pro Audio Spectrum", 0x388, 0, 0, 3000, 44100, 1, 1, 1},
    {kProAudioSpectrumPlus, "Pro Audio Spectrum+", 0x388, 0, 0, 3000, 44100, 1, 1, 1},
    {kProAudioSpectrum16, "Pro Audio Spectrum 16", 0x388, 0, 0, 3000, 44100, 1, 1, 2},
    {kSoundBlaster16, "Sound Blaster 16 ASP", 0x220, 5, 5, 4000, 44100, 1, 1, 2},
    {kAria, "Aria sound card", 0x290, 10, 5, 4000, 44100, 1, 1, 2},
    // Port, IRQ, DMA and the second pair come from ULTRASND.
    {kGravisUltrasound, "Gravis Ultrasound", 0, 0, 0, 19293, 44100, 1, 1, 1},
};

constexpr uint16_t kUltrasoundVersion = 256;

}  // namespace

CardRecord DefaultCardRecord(uint8_t id) {
    CardRecord r;
    for (const Defaults& d : kDefaults) {
        if (d.id != id) {
            continue;
        }
        r.id = d.id;
        SetCardName(r, d.name);
        r.port = d.port;
        r.irq = d.irq;
        r.dma = d.dma;
        r.min_rate = d.min_rate;
        r.max_rate = d.max_rate;
        r.stereo = d.stereo;
        r.mixer = d.mixer;
        r.sample_size = d.sample_size;
        r.second_dma = kNoSecondDma;
        if (id == kGravisUltrasound) {
            r.version = kUltrasoundVersion;
            r.second_dma = 0;
        }
    }
    return r;
}

}  // namespace soundkit
