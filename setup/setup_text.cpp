/*
 * Holds the card menu's table and the text work of the setup program, without touching the screen.
 * Typed entries become 16-bit numbers here, and a card record becomes a sentence that SplitLine
 * divides for display. ApplyPreset changes the caller's record; the other functions hand back
 * results and keep no state.
 */
#include "setup/setup_text.h"

#include <array>

namespace setup {
namespace {

// FindPreset goes by the key, while the menu shows the lines in table order, so the two must
// agree. There is no entry for "9", which makes FindPreset return null.
constexpr std::array<Preset, 8> kPresets = {{
    {'1', "1. Sound Blaster", soundkit::kSoundBlaster},
    {'2', "2. Sound Blaster Pro", soundkit::kSoundBlasterPro},
    {'3', "3. Pro Audio Spectrum", soundkit::kProAudioSpectrum},
    {'4', "4. Pro Audio Spectrum+", soundkit::kProAudioSpectrumPlus},
    {'5', "5. Pro Audio Spectrum 16", soundkit::kProAudioSpectrum16},
    {'6', "6. Sound Blaster 16 ASP", soundkit::kSoundBlaster16},
    {'7', "7. Gravis Ultrasound", soundkit::kGravisUltrasound},
    {'8', "8. Aria Sound Card", soundkit::kAria, "Aria Sound Card"},
}};

constexpr const char* kNoCardSentence = "no sound card whatsoever. (you poor thing !)";
constexpr uint16_t kLargestEntry = 0xFFFF;

int digit_value(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    }
    // A digit too large for the base counts as no digit: "A" is 10 in base 16 and -1 in base 10.
    return v < base ? v : -1;
}

}  // namespace

std::span<const Preset> Presets() {
    return kPresets;
}

const Preset* FindPreset(char key) {
    for (const Preset& p : kPresets) {
        if (p.key == key) {
            return &p;
        }
    }
    return nullptr;
}

void ApplyPreset(soundkit::CardRecord& record, const Preset& preset) {
    // The result of FindKnownCard is used at once, so every id in the table must be one it knows.
    soundkit::ApplyKnownCard(record, *soundkit::FindKnownCard(preset.id), preset.name);
    // Only the Gravis Ultrasound has bytes 46 and 47.
    if (preset.id == soundkit::kGravisUltrasound) {
        record.second_dma = 0;
        record.second_irq = 0;
    }
}

std::string HexText(uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Takes four bits at a time from the top: 0x0220 gives "0220", then "220h" once the leading
    // zero is cut.
    for (int shift = 12; shift >= 0; shift -= 4) {
        text.push_back(kDigits[(value >> shift) & 0xF]);
    }
    // The last digit stays, so zero shows as "0h".
    const size_t first = text.find_first_not_of('0');
    text.erase(0, first == std::string::npos ? text.size() - 1 : first);
    return text + "h";
}

// Accepts leading blanks, one sign, an optional "$" and then digits to the very end; a trailing
// blank makes it fail. "$220" gives 544.
std::optional<uint16_t> ConvertNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Catches an empty text as well as a lone sign or "$".
    if (i == text.size()) {
        return std::nullopt;
    }
    uint32_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = digit_value(text[i], base);
        if (d < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + d;
        // Checking after each digit also keeps the 32-bit sum from overflowing, however long the
        // entry is.
        if (magnitude > kLargestEntry) {
            return std::nullopt;
        }
    }
    // Negative entries wrap to 16 bits, so "-1" gives 65535. For "-0" the mask turns 0x10000 back
    // into 0.
    const uint32_t value = negative ? 0x10000u - magnitude : magnitude;
    return static_cast<uint16_t>(value & 0xFFFF);
}

std::string CardSentence(const soundkit::CardRecord& record) {
    if (record.id < soundkit::kSoundBlaster || record.id > soundkit::kGravisUltrasound) {
        return kNoCardSentence;
    }
    return "a " + soundkit::CardName(record) + " on IRQ " + std::to_string(record.irq) +
           ", BasePort " + HexText(record.port) + " and DMA " + std::to_string(record.dma);
}

MessageLines SplitLine(std::string_view text) {
    MessageLines lines{std::string(text), {}};
    // The search starts at the last character but one. A blank at the very end would keep the
    // whole line, and the loop would never finish.
    while (lines.first.size() > static_cast<size_t>(kMaxLineCharacters)) {
        // At least the last character moves, then on to the next blank.
        const size_t blank = lines.first.find_last_of(' ', lines.first.size() - 2);
        // The blank stays at the end of the first line. Without one, the line is cut at the limit,
        // even inside a word.
        const size_t keep = blank == std::string::npos ? kMaxLineCharacters : blank + 1;
        // Each pass takes an earlier piece off the line, so it goes in front of what was moved
        // before.
        lines.second = lines.first.substr(keep) + lines.second;
        lines.first.resize(keep);
    }
    return lines;
}

char UpCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace setup
