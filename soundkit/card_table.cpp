/*
 * Holds the fixed table of known cards, finds a row by card ID and copies a row into a card
 * record. The table has static storage, so the spans and pointers handed out stay valid for the
 * whole run.
 */
#include "soundkit/card_table.h"

namespace soundkit {
namespace {

constexpr uint16_t kBlasterPort = 0x220;
constexpr uint16_t kPasPort = 0x388;
constexpr uint16_t kAriaPort = 0x290;
constexpr uint16_t kUltrasoundVersion = 256;

// The columns follow the field order of KnownCard: ID, name, version, port, IRQ, DMA, lowest and
// highest rate, stereo, mixer, sample size. In the last column 2 makes MixerFormat choose 16 bits.
constexpr KnownCard kCards[] = {
    {kSoundBlaster, "Sound Blaster", 0, kBlasterPort, 7, 1, 4000, 22050, 0, 0, 1},
    {kSoundBlasterPro, "Sound Blaster Pro", 0, kBlasterPort, 7, 1, 4000, 22050, 1, 1, 1},
    {kProAudioSpectrum, "Pro Audio Spectrum", 0, kPasPort, 0, 0, 3000, 44100, 1, 1, 1},
    {kProAudioSpectrumPlus, "Pro Audio Spectrum+", 0, kPasPort, 0, 0, 3000, 44100, 1, 1, 1},
    {kProAudioSpectrum16, "Pro Audio Spectrum 16", 0, kPasPort, 0, 0, 3000, 44100, 1, 1, 2},
    {kSoundBlaster16, "Sound Blaster 16 ASP", 0, kBlasterPort, 5, 5, 4000, 44100, 1, 1, 2},
    {kAria, "Aria sound card", 0, kAriaPort, 10, 5, 4000, 44100, 1, 1, 2},
    // Port, IRQ, DMA and the second pair come from ULTRASND.
    {kGravisUltrasound, "Gravis Ultrasound", kUltrasoundVersion, 0, 0, 0, 19293, 44100, 1, 1, 1},
};

}  // namespace

std::span<const KnownCard> KnownCards() {
    return kCards;
}

const KnownCard* FindKnownCard(uint8_t id) {
    for (const KnownCard& card : kCards) {
        if (card.id == id) {
            return &card;
        }
    }
    return nullptr;
}

// The second DMA and IRQ and the reserved bytes keep their old values, so start from a fresh
// CardRecord if they must be zero.
void ApplyKnownCard(CardRecord& record, const KnownCard& card, const char* name) {
    record.id = card.id;
    record.version = card.version;
    SetCardName(record, name != nullptr ? name : card.name);
    record.port = card.port;
    record.irq = card.irq;
    record.dma = card.dma;
    record.min_rate = card.min_rate;
    record.max_rate = card.max_rate;
    record.stereo = card.stereo;
    record.mixer = card.mixer;
    record.sample_size = card.sample_size;
}

}  // namespace soundkit
