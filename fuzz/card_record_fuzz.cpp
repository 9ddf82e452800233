// "korvelta.cfg" as the loader and the setup program read it: the 54-byte card record, and
// what the setup makes of it on the screen (the card sentence, split over the message band).
// Reading the file itself is a DOS read of 54 bytes (a shorter file stops the program by
// design), so the record's bytes are fuzzed here, not the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/video.h"
#include "setup/setup_screen.h"
#include "setup/setup_text.h"
#include "soundkit/card_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    soundkit::CardRecordBytes bytes{};
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
    const soundkit::CardRecord record = soundkit::CardRecordFromBytes(bytes);
    // Confirmed unchanged, the record is written back byte for byte.
    if (soundkit::CardRecordToBytes(record) != bytes) {
        __builtin_trap();
    }
    const std::string name = soundkit::CardName(record);
    if (name.size() > static_cast<size_t>(soundkit::kCardNameBytes)) {
        __builtin_trap();
    }
    for (char c : name) {
        if (static_cast<uint8_t>(c) <= 31) {
            __builtin_trap();
        }
    }
    // The sentence loses nothing to the split, and every glyph stays inside the picture.
    const std::string sentence = setup::CardSentence(record);
    const setup::MessageLines lines = setup::SplitLine(sentence);
    if (lines.first + lines.second != sentence) {
        __builtin_trap();
    }
    static std::vector<uint8_t> picture(runtime::kScreenBytes);
    static const std::vector<uint8_t> font(setup::kFontBytes, 1);
    const auto centred = [](const std::string& line) {
        return (runtime::kScreenWidth - setup::kGlyphAdvance * static_cast<int>(line.size())) / 2;
    };
    setup::DrawGlyphs(picture.data(), font.data(), centred(lines.first), setup::kMessageY,
                      lines.first);
    setup::DrawGlyphs(picture.data(), font.data(), centred(lines.second), setup::kSecondLineY,
                      lines.second);
    // A new name over an old one keeps the field's size and its terminator.
    soundkit::CardRecord renamed = record;
    soundkit::SetCardName(renamed, std::string(reinterpret_cast<const char*>(data), size));
    if (std::memchr(renamed.name.data(), 0, renamed.name.size()) == nullptr) {
        __builtin_trap();
    }
    return 0;
}
