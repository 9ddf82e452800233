// The words of the setup dialog: the presets of the menu, the card sentence, the number
// texts, and how a message is split over the two lines of the message band.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "soundkit/card_record.h"

namespace setup {

inline constexpr int kMaxLineCharacters = 35;  // 320 pixels at 9 per character

struct Preset {
    char key;
    const char* menu_line;
    uint8_t id;
    uint16_t version;
    const char* name;
    uint16_t port;
    uint8_t irq;
    uint8_t dma;
    uint16_t min_rate;
    uint16_t max_rate;
    uint8_t stereo;
    uint8_t mixer;
    uint8_t sample_size;
    bool clears_second_channels;  // only the Gravis Ultrasound sets bytes 46 and 47
};

// The menu choices 1 to 8; choice 9 ("no sound") only clears the card ID.
std::span<const Preset> Presets();
inline constexpr char kNoSoundChoice = '9';
inline constexpr const char* kNoSoundMenuLine = "9. A headache, so no sound please.";
const Preset* FindPreset(char key);
// Sets the card ID and every field the preset names; the name's tail and bytes 48..53 stay.
void ApplyPreset(soundkit::CardRecord& record, const Preset& preset);

// Four upper-case hexadecimal digits without leading zeros, then "h"; 0 is "0h".
std::string HexText(uint16_t value);

// The number conversion of an entry: leading blanks, an optional sign, "$" for hexadecimal,
// then digits and nothing else. Empty, stray characters or a value beyond 16 bits fail.
std::optional<uint16_t> ConvertNumber(std::string_view text);

// "a <name> on IRQ <irq>, BasePort <port>h and DMA <dma>" for IDs 1..10, else the no-card line.
std::string CardSentence(const soundkit::CardRecord& record);

struct MessageLines {
    std::string first;
    std::string second;
};
// While the first line is too wide, characters move from its end to the front of the second
// until it ends with a blank (the blank stays). A line with no blank to break at is cut at
// the width.
MessageLines SplitLine(std::string_view text);

char UpCase(char c);

}  // namespace setup
