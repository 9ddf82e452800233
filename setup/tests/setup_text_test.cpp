// The setup dialog's words and drawing, on plain buffers.
#include "setup/setup_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "setup/setup_screen.h"
#include "soundkit/card_record.h"

namespace {

soundkit::CardRecord SoundBlasterPro() {
    soundkit::CardRecord r;
    r.id = soundkit::kSoundBlasterPro;
    soundkit::SetCardName(r, "Sound Blaster Pro");
    r.port = 0x220;
    r.irq = 7;
    r.dma = 1;
    return r;
}

TEST(HexText, FourDigitsWithoutLeadingZeros) {
    // Zero still needs its one digit, and only leading zeros go: 1000h keeps the three behind its
    // first digit.
    const std::vector<std::pair<uint16_t, std::string>> cases = {
        {544, "220h"},  {904, "388h"},     {0, "0h"},
        {0x000A, "Ah"}, {0x1000, "1000h"}, {0xFFFF, "FFFFh"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(setup::HexText(value), text) << value;
    }
}

TEST(ConvertNumber, AcceptsWhatTheNumberConversionAccepts) {
    struct Case {
        std::string text;
        std::optional<uint16_t> value;
    };
    // A sign is applied within 16 bits, so "-1" becomes 65535. Blanks are accepted in front but
    // not behind, and a lone sign or "$" has no digits to convert. 65536 and $10000 are the first
    // values that no longer fit. Lower-case hexadecimal digits convert here, although the dialog
    // does not let them be typed.
    const std::vector<Case> cases = {
        {"220", 220},
        {"$220", 544},
        {"7", 7},
        {"  12", 12},
        {"+5", 5},
        {"-1", 0xFFFF},
        {"$FFFF", 0xFFFF},
        {"$1a", 26},
        {"65535", 0xFFFF},
        {"1A", std::nullopt},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {"12 ", std::nullopt},
        {"65536", std::nullopt},
        {"$10000", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup::ConvertNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(SplitLine, BreaksTheFirstLineAtItsLastFittingBlank) {
    struct Case {
        std::string text, first, second;
    };
    // The two parts always join to the original text, so no blank is dropped at the break. The 35
    // in the last case is kMaxLineCharacters.
    const std::vector<Case> cases = {
        {"Hi. My name is Doriat Vuskel.", "Hi. My name is Doriat Vuskel.", ""},
        {"I've been looking around in your computer a bit,", "I've been looking around in your ",
         "computer a bit,"},
        // 36 characters: split at the last blank.
        {"abcdefghij abcdefghij abcdefghij abc", "abcdefghij abcdefghij abcdefghij ", "abc"},
        // 36 with a blank at the end: the blank moves too, the break is the one before.
        {"abcdefghij abcdefghij abcdefghijklm ", "abcdefghij abcdefghij ", "abcdefghijklm "},
        {"a Sound Blaster Pro on IRQ 7, BasePort 220h and DMA 1", "a Sound Blaster Pro on IRQ 7, ",
         "BasePort 220h and DMA 1"},
        // Nowhere to break: cut at the width.
        {std::string(40, 'x'), std::string(35, 'x'), std::string(5, 'x')},
    };
    for (const Case& c : cases) {
        const setup::MessageLines lines = setup::SplitLine(c.text);
        EXPECT_EQ(lines.first, c.first) << c.text;
        EXPECT_EQ(lines.second, c.second) << c.text;
    }
}

TEST(CardSentence, NamesTheCardForIdsOneToTen) {
    soundkit::CardRecord r = SoundBlasterPro();
    EXPECT_EQ(setup::CardSentence(r), "a Sound Blaster Pro on IRQ 7, BasePort 220h and DMA 1");
    r.port = 0;
    r.id = 7;  // no driven card, but within 1..10: the record's own name
    EXPECT_EQ(setup::CardSentence(r), "a Sound Blaster Pro on IRQ 7, BasePort 0h and DMA 1");
    // The values just outside 1 to 10 on either side, and the largest ID. The cast in the message
    // prints the ID as a number, since a uint8_t would come out as a character.
    for (uint8_t id : {0, 11, 255}) {
        r.id = id;
        EXPECT_EQ(setup::CardSentence(r), "no sound card whatsoever. (you poor thing !)")
            << int(id);
    }
}

TEST(CardSentence, StopsAtTheNamesTerminator) {
    soundkit::CardRecord r = SoundBlasterPro();
    soundkit::SetCardName(r, "Gravis Ultrasound");
    // "Sound Blaster" has 13 characters, so its terminator falls on index 13 of the old "Gravis
    // Ultrasound", and the "u" at index 14 is the first byte left over.
    setup::ApplyPreset(r, *setup::FindPreset('1'));
    // The old name's tail stays in the field but is not part of the sentence.
    EXPECT_EQ(r.name[14], 'u');
    EXPECT_EQ(setup::CardSentence(r), "a Sound Blaster on IRQ 7, BasePort 220h and DMA 1");
    // Control bytes are left out.
    soundkit::SetCardName(r, "Ar\x07ia");
    EXPECT_EQ(soundkit::CardName(r), "Aria");
}

TEST(ApplyPreset, WritesOnlyThePresetsFields) {
    soundkit::CardRecord r = SoundBlasterPro();
    // Marks in fields a preset might touch. The copies below are changed while `r` keeps these
    // values for comparison.
    r.version = 0x0302;
    r.second_dma = 5;
    r.second_irq = 6;
    r.reserved = {1, 2, 3, 4, 5, 6};
    soundkit::CardRecord aria = r;
    setup::ApplyPreset(aria, *setup::FindPreset('8'));
    EXPECT_EQ(aria.id, soundkit::kAria);
    EXPECT_EQ(aria.version, 0);
    EXPECT_EQ(soundkit::CardName(aria), "Aria Sound Card");
    EXPECT_EQ(aria.port, 0x290);
    EXPECT_EQ(aria.irq, 10);
    EXPECT_EQ(aria.dma, 5);
    EXPECT_EQ(aria.min_rate, 4000);
    EXPECT_EQ(aria.max_rate, 44100);
    EXPECT_EQ(aria.sample_size, 2);
    // The Aria preset names neither second channel, so the marks 5 and 6 stay. The Gravis
    // Ultrasound preset further down does name them and sets both to 0.
    EXPECT_EQ(aria.second_dma, 5);
    EXPECT_EQ(aria.second_irq, 6);
    EXPECT_EQ(aria.reserved, r.reserved);

    soundkit::CardRecord gus = r;
    setup::ApplyPreset(gus, *setup::FindPreset('7'));
    EXPECT_EQ(gus.id, soundkit::kGravisUltrasound);
    EXPECT_EQ(gus.version, 256);
    EXPECT_EQ(soundkit::CardName(gus), "Gravis Ultrasound");
    EXPECT_EQ(gus.min_rate, 19293);
    EXPECT_EQ(gus.second_dma, 0);
    EXPECT_EQ(gus.second_irq, 0);
    EXPECT_EQ(gus.reserved, r.reserved);
    // Choice 9 is handled without a preset, so callers have to test for null before they use the
    // result.
    EXPECT_EQ(setup::FindPreset('9'), nullptr);
}

TEST(ApplyPreset, EveryChoiceIsAKnownCardWithItsValues) {
    for (const setup::Preset& preset : setup::Presets()) {
        // A preset holds only an ID and its texts, so the port, rate and sample size that
        // ApplyPreset sets are compared with the card table's entry for that ID. An ID missing
        // from the table must stop the test before `card` is used.
        const soundkit::KnownCard* card = soundkit::FindKnownCard(preset.id);
        ASSERT_NE(card, nullptr) << preset.menu_line;
        soundkit::CardRecord r;
        setup::ApplyPreset(r, preset);
        EXPECT_EQ(r.id, card->id) << preset.menu_line;
        EXPECT_EQ(r.port, card->port) << preset.menu_line;
        EXPECT_EQ(r.max_rate, card->max_rate) << preset.menu_line;
        EXPECT_EQ(r.sample_size, card->sample_size) << preset.menu_line;
    }
}

TEST(CardRecord, FieldsSitAtTheirOffsetsLittleEndian) {
    soundkit::CardRecord r;
    r.id = 10;
    // The two bytes differ so that a swapped order would show: the low byte 02h comes first, at
    // offset 1.
    r.version = 0x0102;
    soundkit::SetCardName(r, "Gravis Ultrasound");
    r.port = 0x0240;
    r.irq = 11;
    r.dma = 1;
    r.min_rate = 19293;
    r.max_rate = 44100;
    r.stereo = 1;
    r.mixer = 1;
    r.sample_size = 2;
    r.second_dma = 3;
    r.second_irq = 7;
    r.reserved = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    const soundkit::CardRecordBytes b = soundkit::CardRecordToBytes(r);
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[1], 0x02);
    EXPECT_EQ(b[2], 0x01);
    // The name starts at offset 3 and the port at 35, which leaves it 32 bytes. Reading it as a C
    // string works only because a terminator follows the text within that field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[3])), "Gravis Ultrasound");
    EXPECT_EQ(b[35], 0x40);
    EXPECT_EQ(b[36], 0x02);
    EXPECT_EQ(b[37], 11);
    EXPECT_EQ(b[38], 1);
    // Puts the value together low byte first: 19293 is 4B5Dh, so offset 39 holds 5Dh and offset 40
    // holds 4Bh.
    EXPECT_EQ(b[39] | b[40] << 8, 19293);
    EXPECT_EQ(b[41] | b[42] << 8, 44100);
    EXPECT_EQ(b[43], 1);
    EXPECT_EQ(b[44], 1);
    EXPECT_EQ(b[45], 2);
    EXPECT_EQ(b[46], 3);
    EXPECT_EQ(b[47], 7);
    EXPECT_EQ(b[48], 0xA1);
    EXPECT_EQ(b[53], 0xA6);
    // Reading the bytes back must restore every compared field, so the two conversions cannot
    // disagree about an offset.
    EXPECT_EQ(soundkit::CardRecordFromBytes(b), r);
}

// ---- Drawing ----

constexpr int kScreen = 64000;

TEST(DrawGlyphs, ZeroShowsThroughAndCellsOverlapByOneColumn) {
    std::vector<uint8_t> font(setup::kFontBytes, 0);
    // A glyph is a cell of 10 by 10 bytes stored row by row, so each character takes 100 bytes
    // counted from the first one in the font.
    uint8_t* a = &font[('A' - setup::kFirstGlyph) * 100];
    a[0] = 20;  // top-left
    a[9] = 21;  // last column: the next character's first
    a[9 * 10 + 5] = setup::kGlyphShadowStored;
    // Must run before drawing: it replaces the stored shadow colour in the font itself, and the
    // check at row 29 expects the replaced one.
    setup::FixFontColours(font.data(), setup::kFontBytes);
    std::vector<uint8_t> screen(kScreen, 99);
    setup::DrawGlyphs(screen.data(), font.data(), 10, 20, "AA");
    EXPECT_EQ(screen[20 * 320 + 10], 20);
    // Characters advance by 9 pixels while cells are 10 wide. The first A covers columns 10 to 19
    // and the second 19 to 28, so column 19 gets 21 first and then 20, and the 21 survives only at
    // column 28.
    EXPECT_EQ(screen[20 * 320 + 19], 20);  // the second A's first column over the first's last
    EXPECT_EQ(screen[20 * 320 + 28], 21);
    EXPECT_EQ(screen[29 * 320 + 15], setup::kGlyphShadowDrawn);
    EXPECT_EQ(screen[20 * 320 + 11], 99);
}

TEST(DrawFigure, SkipsColourFifteenAndColumnsOffTheScreen) {
    std::vector<uint8_t> frame(setup::kFigureWidth * setup::kWalkerRows, 40);
    frame[1] = setup::kFigureTransparent;
    std::vector<uint8_t> screen(kScreen, 99);
    setup::DrawFigure(screen.data(), frame.data(), setup::kWalkerRows, 0, 80);
    EXPECT_EQ(screen[80 * 320 + 0], 40);
    EXPECT_EQ(screen[80 * 320 + 1], 99);

    // At x = 319 only the first column lands; the rest does not wrap into the next row.
    std::fill(screen.begin(), screen.end(), 99);
    setup::DrawFigure(screen.data(), frame.data(), setup::kWalkerRows, 319, 80);
    int drawn = 0;
    for (int i = 0; i < kScreen; ++i) {
        drawn += screen[i] == 40;
    }
    // One pixel for each row of the figure. Any column that wrapped round would add to the count.
    EXPECT_EQ(drawn, setup::kWalkerRows);
    EXPECT_EQ(screen[80 * 320 + 319], 40);
    // In memory, x = 320 of row 80 is the same byte as x = 0 of row 81, which is where an
    // unclipped second column would land.
    EXPECT_EQ(screen[81 * 320 + 0], 99);

    std::fill(screen.begin(), screen.end(), 99);
    setup::DrawFigure(screen.data(), frame.data(), setup::kWalkerRows, -28, 80);
    EXPECT_EQ(screen[80 * 320 + 0], 40);  // only the last column is on the screen
    // Without clipping on the left, x = -1 of row 80 would be written to this byte, the end of the
    // row above.
    EXPECT_EQ(screen[79 * 320 + 319], 99);
}

}  // namespace
