// The two output paths of the start-up: the mixer's buffer arithmetic and virtual DMA, the
// format it feeds each card, the Gravis Ultrasound's own rate, and the failures that make
// the show silent.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/sound_output.h"
#include "pc/virtual_dma.h"
#include "soundkit/card_defaults.h"
#include "soundkit/channels.h"
#include "soundkit/dma_card_path.h"
#include "soundkit/gus.h"
#include "soundkit/kit_heap.h"
#include "soundkit/sound_startup.h"
#include "soundkit/tests/kit_process.h"

namespace {

using pc::SoundCard;
using soundkit::CardRecord;
using soundkit_testing::Card;
using soundkit_testing::InFreshProcess;

constexpr uint32_t kRate = 20000;
constexpr uint32_t kBufferSize = 2048;
// In 16-byte paragraphs: two buffer sizes (4096 bytes) plus the mixer's own data make 21040 bytes,
// or 1315 paragraphs.
constexpr uint32_t kBlockParagraphs = (2 * kBufferSize + soundkit::kMixerDataBytes) / 16;  // 1315

// Only port and DMA channel are replaced; the other fields stay at the defaults for the card id.
CardRecord Record(uint8_t id, uint16_t port, uint8_t dma) {
    CardRecord r = soundkit::DefaultCardRecord(id);
    r.port = port;
    r.dma = dma;
    return r;
}

// Starts the mixer path repeatedly in one process without freeing anything, so each block lies
// directly behind the last and its segment can be computed. The first start checks plain
// addresses, the second locked ones, and the rest use up the heap.
TEST(MixerPath, BufferFollowsTheBlocksParagraphAndTheLockGivesThePhysicalAddress) {
    pc::SoundCardConfig card = Card(SoundCard::sb16, 0x220, 5, 1);
    card.virtual_dma = 1;
    InFreshProcess(card, "", [] {
        // The machine was created with virtual DMA on; switching it off here and on again below
        // covers both cases on one heap.
        pc::m().config.sound.virtual_dma = 0;
        const CardRecord sb16 = Record(soundkit::kSoundBlaster16, 0x220, 5);
        ASSERT_EQ(soundkit::StartMixerPath(sb16, kRate, kBufferSize), soundkit::kSoundReady);
        soundkit::MixerParameters p = soundkit::MixerSettings();
        EXPECT_EQ(p.rate, kRate);
        EXPECT_EQ(p.options, 0);
        EXPECT_EQ(p.buffer_segment,
                  soundkit::kHeapSegment + 1);  // block at offset 0: next paragraph
        EXPECT_EQ(p.buffer_physical, (soundkit::kHeapSegment + 1u) * 16);
        // The buffer spans two halves of 2048 bytes each.
        EXPECT_EQ(p.buffer_length, 4096);
        EXPECT_EQ(p.buffer_size, 2048);
        EXPECT_FALSE(pc::vds_translation_disabled(5));

        pc::m().config.sound.virtual_dma = 1;
        ASSERT_EQ(soundkit::StartMixerPath(sb16, kRate, kBufferSize), soundkit::kSoundReady);
        p = soundkit::MixerSettings();
        // The first block still occupies the heap's first 1315 paragraphs; the extra 1 is the step
        // to the next paragraph, as before.
        const uint32_t segment = soundkit::kHeapSegment + kBlockParagraphs + 1;
        EXPECT_EQ(p.buffer_segment, segment);
        // Under virtual DMA the physical address differs from segment times 16 by a fixed base, so
        // a path that ignored the lock's answer would fail here.
        EXPECT_EQ(p.buffer_physical, segment * 16 + pc::kVdsPhysicalBase);
        EXPECT_EQ(pc::m().sound_card.vds_locked_linear, segment * 16);
        EXPECT_EQ(pc::m().sound_card.vds_locked_size, kBufferSize);
        // Translation goes off for the record's channel 5 only; the card's other channel, 1, keeps
        // it.
        EXPECT_TRUE(pc::vds_translation_disabled(5));
        EXPECT_FALSE(pc::vds_translation_disabled(1));

        // 21040 bytes a block: the 129008-byte heap holds six.
        for (int block = 3; block <= 6; ++block) {
            EXPECT_EQ(soundkit::StartMixerPath(sb16, kRate, kBufferSize), soundkit::kSoundReady)
                << block;
        }
        // Six blocks take 126240 bytes and leave 2768, too few for a seventh.
        EXPECT_EQ(soundkit::StartMixerPath(sb16, kRate, kBufferSize), soundkit::kNoMixingMemory);
    });
}

// Every case asks for the same rate and buffer, so differences in channels and bits come from the
// card id in the record. The format is read from the machine after the output has started, not
// from the mixer's settings.
TEST(MixerPath, FeedsTheCardInItsOwnFormat) {
    struct Case {
        pc::SoundFormat want;
        uint8_t id;
        SoundCard card;
        uint16_t port;
    };
    const Case cases[] = {
        {{20000, 1, 8}, soundkit::kSoundBlaster, SoundCard::sb, 0x220},
        {{20000, 2, 8}, soundkit::kSoundBlasterPro, SoundCard::sbpro, 0x220},
        {{20000, 2, 16}, soundkit::kSoundBlaster16, SoundCard::sb16, 0x240},
        {{20000, 2, 8}, soundkit::kProAudioSpectrum, SoundCard::pas, 0x388},
        {{20000, 2, 16}, soundkit::kProAudioSpectrum16, SoundCard::pas16, 0x388},
        {{20000, 2, 16}, soundkit::kAria, SoundCard::aria, 0x290},
    };
    for (const Case& c : cases) {
        // Each card gets a process of its own, because the heap and the machine would otherwise
        // carry over from the case before.
        InFreshProcess(Card(c.card, c.port, 7, 1), "", [&] {
            ASSERT_EQ(soundkit::StartMixerPath(Record(c.id, c.port, 1), kRate, kBufferSize),
                      soundkit::kSoundReady);
            ASSERT_TRUE(soundkit::MixerStartOutput());
            const pc::SoundFormat& f = pc::m().sound.format;
            // The id is a uint8_t, which a stream would print as a character; int shows its
            // number.
            EXPECT_EQ(f.rate, c.want.rate) << int(c.id);
            EXPECT_EQ(f.channels, c.want.channels) << int(c.id);
            EXPECT_EQ(f.bits, c.want.bits) << int(c.id);
        });
    }
}

TEST(MixerPath, FailsWithoutTheCardOrWithoutAnAudioDevice) {
    // The record names a card at a port where the machine has none, or a card the machine has
    // not got; or the host has no audio device.
    InFreshProcess(Card(SoundCard::sb16, 0x220, 5, 1), "", [] {
        EXPECT_EQ(soundkit::StartMixerPath(Record(soundkit::kSoundBlaster16, 0x240, 5), kRate,
                                           kBufferSize),
                  soundkit::kMixerFailed);
        EXPECT_EQ(soundkit::StartMixerPath(Record(soundkit::kAria, 0x290, 5), kRate, kBufferSize),
                  soundkit::kMixerFailed);
        // A Sound Blaster Pro record works on the Sound Blaster 16, and this success shows that
        // the two failed starts before it do not block a later one.
        EXPECT_EQ(soundkit::StartMixerPath(Record(soundkit::kSoundBlasterPro, 0x220, 1), kRate,
                                           kBufferSize),
                  soundkit::kSoundReady);
        // With the device gone, even a record that matches the card's port must fail.
        pc::sound_output_set_device(false);
        EXPECT_EQ(soundkit::StartMixerPath(Record(soundkit::kSoundBlaster16, 0x220, 5), kRate,
                                           kBufferSize),
                  soundkit::kMixerFailed);
    });
    InFreshProcess(Card(SoundCard::sbpro, 0x220, 5, 1), "", [] {
        EXPECT_EQ(soundkit::StartMixerPath(Record(soundkit::kSoundBlaster16, 0x220, 5), kRate,
                                           kBufferSize),
                  soundkit::kMixerFailed)
            << "a Sound Blaster Pro's DSP is too old for the Sound Blaster 16 driver";
    });
}

// The rate holds at 44100 up to 14 voices and then falls in proportion: 14 * 44100 / 20 is 30870,
// and divided by 32 it is 19293.75, cut to 19293. Fewer than 14 channels still run 14 voices,
// which is why 4 and 8 give the same figures.
TEST(GusPath, PlaysAtTheCardsRateForItsVoices) {
    InFreshProcess(Card(SoundCard::gus, 0x240, 11, 1), "", [] {
        CardRecord gus = soundkit::DefaultCardRecord(soundkit::kGravisUltrasound);
        gus.port = 0x240;
        ASSERT_EQ(soundkit::StartGusPath(gus), soundkit::kSoundReady);
        EXPECT_EQ(soundkit::GusMemoryBytes(), 256u * 1024);
        ASSERT_TRUE(soundkit::StartOutput(gus));
        struct Case {
            int channels;
            uint32_t rate;
            int voices;
        };
        for (const Case c :
             {Case{4, 44100, 14}, Case{8, 44100, 14}, Case{20, 30870, 20}, Case{32, 19293, 32}}) {
            // Channels must be closed before they are opened with another count; on the first
            // round there are none open yet.
            soundkit::CloseChannels();
            ASSERT_TRUE(soundkit::OpenChannels(0, c.channels));
            EXPECT_EQ(pc::m().sound.format.rate, c.rate) << c.channels;
            EXPECT_EQ(pc::m().sound.format.channels, 2);
            EXPECT_EQ(pc::m().sound.format.bits, 16);
            EXPECT_EQ(pc::m().sound_card.gus_active_voices, c.voices);
        }
        // 32 is the largest count accepted, so 33 must be refused.
        EXPECT_FALSE(soundkit::OpenChannels(0, 33));
    });
    InFreshProcess(Card(SoundCard::gus, 0x240, 11, 1), "", [] {
        CardRecord elsewhere = soundkit::DefaultCardRecord(soundkit::kGravisUltrasound);
        elsewhere.port = 0x220;
        EXPECT_EQ(soundkit::StartGusPath(elsewhere), soundkit::kMixerFailed);
    });
}

}  // namespace
