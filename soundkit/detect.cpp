/*
 * Identifies the installed card by running one detector per card family and keeping the first
 * success. Each detector loads its card's defaults, probes through the environment or the card's
 * ports, and overwrites only the values it learned. A detector that fails leaves its defaults in
 * the record, which the next one replaces, and DetectCard clears them if the whole chain fails.
 */
#include "soundkit/detect.h"

#include <string>

#include "pc/dos.h"
#include "soundkit/aria_dsp.h"
#include "soundkit/card_defaults.h"
#include "soundkit/pas_board.h"
#include "soundkit/sb_dsp.h"

namespace soundkit {
namespace {

constexpr uint16_t kDsp16 = 0x0400;   // Sound Blaster 16 and later
constexpr uint16_t kDspPro = 0x0300;  // Sound Blaster Pro
constexpr int kUltrasndItems = 5;

// Accepts one number with blanks on either side and nothing else: " 2A0 " in base 16 gives 2A0h,
// while "1 1", an empty item or a sign is refused. The value is written only on success.
bool parse_number(std::string_view item, int base, uint32_t limit, uint32_t& value) {
    size_t i = 0;
    while (i < item.size() && item[i] == ' ') {
        ++i;
    }
    const size_t first_digit = i;
    uint32_t v = 0;
    for (; i < item.size(); ++i) {
        const char c = item[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        v = v * base + digit;
        // Checking after each digit also prevents overflow: v is at most FFFFh before the next
        // step, so v * 16 + 15 still fits in 32 bits.
        if (v > limit) {
            return false;
        }
    }
    const size_t digits_end = i;
    while (i < item.size() && item[i] == ' ') {
        ++i;
    }
    if (digits_end == first_digit || i != item.size()) {
        return false;
    }
    value = v;
    return true;
}

// Finds the Sound Blaster DSP and fills the record from it when its version is at least
// min_version.
bool detect_dsp(CardRecord& record, uint8_t id, uint16_t min_version) {
    record = DefaultCardRecord(id);
    uint16_t base = 0;
    uint16_t version = 0;
    // The version holds the major number in its high byte, so 0302h fails the Sound Blaster 16
    // minimum of 0400h but passes the Pro's 0300h.
    if (!FindSoundBlaster(base, version) || version < min_version) {
        return false;
    }
    record.port = base;
    record.version = version;
    uint8_t irq = 0;
    // The card still counts as found when the interrupt probe fails; the record then keeps the
    // default IRQ.
    if (DspFindIrq(base, irq)) {
        record.irq = irq;
    }
    return true;
}

}  // namespace

// "240,1,1,11,5" gives port 240h, DMA channels 1 and 1, and IRQs 11 and 5. The setting is filled
// only after all five items have parsed, so a refused text leaves it as it was.
bool ParseUltrasnd(std::string_view text, UltrasndSetting& setting) {
    uint32_t values[kUltrasndItems] = {};
    size_t start = 0;
    for (int item = 0; item < kUltrasndItems; ++item) {
        const size_t comma = text.find(',', start);
        const bool last = item == kUltrasndItems - 1;
        // The last item must have no comma after it and the others must have one, so this single
        // test refuses both too few and too many items.
        if (last != (comma == std::string_view::npos)) {
            return false;
        }
        const std::string_view part =
            text.substr(start, last ? std::string_view::npos : comma - start);
        if (!parse_number(part, item == 0 ? 16 : 10, item == 0 ? 0xFFFF : 0xFF, values[item])) {
            return false;
        }
        // After the last item comma is npos and this wraps to 0, but the loop ends there and start
        // is not used again.
        start = comma + 1;
    }
    setting.port = static_cast<uint16_t>(values[0]);
    setting.dma = static_cast<uint8_t>(values[1]);
    setting.second_dma = static_cast<uint8_t>(values[2]);
    setting.irq = static_cast<uint8_t>(values[3]);
    setting.second_irq = static_cast<uint8_t>(values[4]);
    return true;
}

bool DetectGravisUltrasound(CardRecord& record) {
    record = DefaultCardRecord(kGravisUltrasound);
    UltrasndSetting setting;
    const std::string text = pc::dos_getenv("ULTRASND");
    if (text.empty() || !ParseUltrasnd(text, setting)) {
        return false;
    }
    record.port = setting.port;
    record.dma = setting.dma;
    record.irq = setting.irq;
    record.second_dma = setting.second_dma;
    record.second_irq = setting.second_irq;
    return true;
}

bool DetectProAudioSpectrum(CardRecord& record) {
    record = DefaultCardRecord(kProAudioSpectrum);
    PasBoard board;
    if (!FindPas(board)) {
        return false;
    }
    // The defaults are loaded again because the board found may be another member of the family: a
    // Pro Audio Spectrum 16 has sample size 2 where the first record said 1. This must come before
    // the probed values are stored, or it would erase them.
    record = DefaultCardRecord(board.id);
    record.port = board.base;
    record.irq = board.irq;
    record.dma = board.dma;
    return true;
}

bool DetectSoundBlaster16(CardRecord& record) {
    return detect_dsp(record, kSoundBlaster16, kDsp16);
}

bool DetectAria(CardRecord& record) {
    record = DefaultCardRecord(kAria);
    uint16_t base = 0;
    if (!FindAria(base)) {
        return false;
    }
    record.port = base;
    // Local variables protect the defaults: AriaConfiguration may write the IRQ and then fail on
    // the DMA channel. In that case the record keeps both defaults, IRQ 10 and DMA 5.
    uint8_t irq = 0;
    uint8_t dma = 0;
    if (AriaConfiguration(base, irq, dma)) {
        record.irq = irq;
        record.dma = dma;
    }
    return true;
}

bool DetectSoundBlasterPro(CardRecord& record) {
    return detect_dsp(record, kSoundBlasterPro, kDspPro);
}

bool DetectSoundBlaster(CardRecord& record) {
    return detect_dsp(record, kSoundBlaster, 0);
}

bool DetectCard(CardRecord& record) {
    using Detector = bool (*)(CardRecord&);
    // The order matters for the DSP cards: a later DSP also passes a lower minimum, and the plain
    // Sound Blaster accepts every version. Trying that one earlier would hide the Pro and the 16.
    constexpr Detector kChain[] = {DetectGravisUltrasound, DetectProAudioSpectrum,
                                   DetectSoundBlaster16,   DetectAria,
                                   DetectSoundBlasterPro,  DetectSoundBlaster};
    for (Detector detect : kChain) {
        if (detect(record)) {
            return true;
        }
    }
    record = CardRecord{};
    return false;
}

}  // namespace soundkit
