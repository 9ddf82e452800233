// The words of the setup dialog: the presets of the menu, the card sentence, the number
// texts, and how a message is split over the two lines of the message band.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "soundkit/card_record.h"
#include "soundkit/card_table.h"

namespace setup {

inline constexpr int kMaxLineCharacters = 35;  // 320 pixels at 9 per character

// A menu choice: one of the known cards, with the values its manufacturer set.
struct Preset {
    char key;
    const char* menu_line;
    uint8_t id;
    const char* name = nullptr;  // the setup's own spelling of the card's name, if it has one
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
