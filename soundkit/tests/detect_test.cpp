// The detectors against the emulated cards: which card, where, and what they store.
#include "soundkit/detect.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "soundkit/card_record.h"
#include "soundkit/tests/kit_process.h"

namespace {

using pc::SoundCard;
using soundkit::CardRecord;
using soundkit_testing::Card;
using soundkit_testing::InFreshProcess;

// One emulated card and the record detection should give for it. The fitted DMA channel and the
// expected one may differ: the sb row fits channel 3 and expects 1, the sb16 row fits 1 and
// expects 5.
struct Fitted {
    const char* label;
    pc::SoundCardConfig card;
    uint8_t id;
    const char* name;
    uint16_t port;
    uint8_t irq;
    uint8_t dma;
    // The DSP version, major number in the high byte: 0x0405 is 4.05. The rows without a Sound
    // Blaster expect 0.
    uint16_t version;
    uint8_t sample_size;
};

// GoogleTest finds this by argument lookup and prints the label in failure messages instead of the
// struct's raw bytes.
void PrintTo(const Fitted& f, std::ostream* out) {
    *out << f.label;
}

// The Sound Blaster family keeps its default DMA channel; the others report theirs.
const Fitted kFitted[] = {
    {"sb", Card(SoundCard::sb, 0x220, 5, 3), 1, "Sound Blaster", 0x220, 5, 1, 0x0201, 1},
    {"sbpro", Card(SoundCard::sbpro, 0x240, 5, 3), 2, "Sound Blaster Pro", 0x240, 5, 1, 0x0302, 1},
    {"sb16", Card(SoundCard::sb16, 0x260, 10, 1), 6, "Sound Blaster 16 ASP", 0x260, 10, 5, 0x0405,
     2},
    {"sb16_irq2", Card(SoundCard::sb16, 0x220, 2, 1), 6, "Sound Blaster 16 ASP", 0x220, 2, 5,
     0x0405, 2},
    {"pas", Card(SoundCard::pas, 0x388, 7, 1), 3, "Pro Audio Spectrum", 0x388, 7, 1, 0, 1},
    {"pasplus", Card(SoundCard::pasplus, 0x384, 11, 3), 4, "Pro Audio Spectrum+", 0x384, 11, 3, 0,
     1},
    {"pas16", Card(SoundCard::pas16, 0x288, 15, 7), 5, "Pro Audio Spectrum 16", 0x288, 15, 7, 0, 2},
    {"aria", Card(SoundCard::aria, 0x2A0, 12, 6), 8, "Aria sound card", 0x2A0, 12, 6, 0, 2},
};

class DetectFitted : public ::testing::TestWithParam<Fitted> {};

TEST_P(DetectFitted, FindsTheCardWhereItIs) {
    const Fitted f = GetParam();
    InFreshProcess(f.card, "", [&] {
        // Detection looks at ULTRASND before it tries the ports, so a value left in the
        // environment would hide the fitted card.
        unsetenv("ULTRASND");
        CardRecord r;
        // A failed ASSERT leaves the lambda here, as the fields mean nothing when no card was
        // found.
        ASSERT_TRUE(soundkit::DetectCard(r));
        EXPECT_EQ(r.id, f.id);
        EXPECT_EQ(soundkit::CardName(r), f.name);
        EXPECT_EQ(r.port, f.port);
        EXPECT_EQ(r.irq, f.irq);
        EXPECT_EQ(r.dma, f.dma);
        EXPECT_EQ(r.version, f.version);
        EXPECT_EQ(r.sample_size, f.sample_size);
        // The same for each row, so it is not a column of the table.
        EXPECT_EQ(r.second_dma, 8);
    });
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cards, DetectFitted, ::testing::ValuesIn(kFitted),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Detect, NoCardLeavesAnEmptyRecord) {
    InFreshProcess(Card(SoundCard::none, 0, 0, 0), "", [] {
        unsetenv("ULTRASND");
        CardRecord r;
        // A stale value, to show that a failed detection clears the record and does not just leave
        // it alone.
        r.id = 99;
        EXPECT_FALSE(soundkit::DetectCard(r));
        EXPECT_EQ(r, CardRecord{});
    });
}

TEST(Detect, UltrasndComesFirstAndFillsTheRecord) {
    // A Sound Blaster 16 is fitted at 220h as well, so finding port 240h proves that the variable
    // wins over the ports.
    InFreshProcess(Card(SoundCard::sb16, 0x220, 7, 1), "", [] {
        setenv("ULTRASND", "240,1,1,11,7", 1);
        CardRecord r;
        ASSERT_TRUE(soundkit::DetectCard(r));
        EXPECT_EQ(r.id, soundkit::kGravisUltrasound);
        EXPECT_EQ(soundkit::CardName(r), "Gravis Ultrasound");
        EXPECT_EQ(r.port, 0x240);
        EXPECT_EQ(r.dma, 1);
        EXPECT_EQ(r.irq, 11);
        EXPECT_EQ(r.second_dma, 1);
        EXPECT_EQ(r.second_irq, 7);
        EXPECT_EQ(r.version, 256);
        // The range follows from the voice count: 617400 / 32 rounds down to 19293, and 617400 /
        // 14 is 44100.
        EXPECT_EQ(r.min_rate, 19293);
        EXPECT_EQ(r.max_rate, 44100);
    });
}

TEST(Detect, NoUsableUltrasndFallsThroughToTheCard) {
    // In order: nothing at all, too few items, too many, a port that is not hex, an empty item,
    // and a trailing letter. One bad item must spoil the whole setting.
    for (const char* text :
         {"", "240,1,1", "240,1,1,11,7,5", "x40,1,1,11,7", "240,1,,11,7", "240,1,1,11,7x"}) {
        // The fitted card has another ID than the Ultrasound, so the ID alone shows which way
        // detection went.
        InFreshProcess(Card(SoundCard::sbpro, 0x220, 7, 1), "", [&] {
            setenv("ULTRASND", text, 1);
            CardRecord r;
            ASSERT_TRUE(soundkit::DetectCard(r));
            EXPECT_EQ(r.id, soundkit::kSoundBlasterPro) << "ULTRASND=\"" << text << "\"";
        });
    }
}

TEST(Ultrasnd, PortInHexTheRestDecimalBlanksBeforeItemsIgnored) {
    struct Case {
        const char* text;
        uint16_t port;
        uint8_t dma, second_dma, irq, second_irq;
    };
    // Read as hex, 11 would come out as 17, so the interrupt columns catch a wrong base. The last
    // two rows give the four decimal items different values, so that swapped fields show up.
    const Case cases[] = {
        {"240,1,1,11,7", 0x240, 1, 1, 11, 7},
        {" 240, 1,  1, 11, 7", 0x240, 1, 1, 11, 7},
        {"2a0,5,6,12,15", 0x2A0, 5, 6, 12, 15},
        {"220,3,7,5,10", 0x220, 3, 7, 5, 10},
    };
    for (const Case& c : cases) {
        soundkit::UltrasndSetting s;
        ASSERT_TRUE(soundkit::ParseUltrasnd(c.text, s)) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
        EXPECT_EQ(s.dma, c.dma) << c.text;
        EXPECT_EQ(s.second_dma, c.second_dma) << c.text;
        EXPECT_EQ(s.irq, c.irq) << c.text;
        EXPECT_EQ(s.second_irq, c.second_irq) << c.text;
    }
}

}  // namespace
