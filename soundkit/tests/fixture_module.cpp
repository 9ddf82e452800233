/*
 * Builds a complete module as a byte string, appended front to back: title, sample headers, song
 * length and order table, tag, patterns, then the one wave. Readers find each part by its
 * position, so each field must keep its exact size. The bytes depend on channels alone, so a test
 * can build the module again and compare renderings.
 */
#include "soundkit/tests/fixture_module.h"

#include <cstdint>

namespace soundkit_testing {
namespace {

constexpr int kRows = 64;
constexpr int kSampleHeaders = 31;
constexpr int kWaveBytes = 32;
constexpr int kAmplitude = 48;
constexpr int kVolume = 40;
constexpr int kNoteEvery = 4;
// Amiga periods of C, E, G and the C above.
constexpr uint16_t kChord[] = {428, 339, 285, 214};
constexpr uint16_t kSecondChord[] = {381, 302, 254, 190};

// High byte first, as the format stores words: 428 becomes 01 AC.
void put_word(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 0xFF));
}

}  // namespace

std::string FixtureModule(int channels) {
    std::string mod(20, '\0');
    mod.replace(0, 7, "fixture");
    for (int s = 0; s < kSampleHeaders; ++s) {
        std::string header(22, '\0');
        if (s == 0) {
            header.replace(0, 6, "square");
        }
        mod += header;
        put_word(mod, s == 0 ? kWaveBytes / 2 : 0);  // length in words
        mod.push_back(0);                            // finetune
        mod.push_back(static_cast<char>(s == 0 ? kVolume : 0));
        put_word(mod, 0);                            // loop start
        // 16 words loop the whole wave; 1 marks an empty sample as unlooped.
        put_word(mod, s == 0 ? kWaveBytes / 2 : 1);  // loop length
    }
    mod.push_back(static_cast<char>(kFixturePatterns));
    mod.push_back(127);
    std::string order(128, '\0');
    for (int p = 0; p < kFixturePatterns; ++p) {
        order[p] = static_cast<char>(p);
    }
    mod += order;
    // A count other than 8 gets the four-channel tag, so callers must pass 4 or 8.
    mod += channels == 8 ? "8CHN" : "M.K.";
    for (int p = 0; p < kFixturePatterns; ++p) {
        const uint16_t* chord = p == 0 ? kChord : kSecondChord;
        for (int row = 0; row < kRows; ++row) {
            for (int c = 0; c < channels; ++c) {
                // One channel at a time starts a note, on every fourth row: with four channels,
                // row 0 is channel 0, row 4 channel 1, row 16 channel 0 again.
                const bool note =
                    row % kNoteEvery == 0 && (row / kNoteEvery) % channels == c % channels;
                const uint16_t period = note ? chord[c % 4] : 0;
                const int sample = note ? 1 : 0;
                // The sample number is split over the first and third bytes: period 428 with
                // sample 1 gives 01 AC 10 00.
                mod.push_back(static_cast<char>((sample & 0xF0) | (period >> 8)));
                mod.push_back(static_cast<char>(period & 0xFF));
                mod.push_back(static_cast<char>((sample & 0x0F) << 4));
                mod.push_back(0);
            }
        }
    }
    for (int i = 0; i < kWaveBytes; ++i) {
        mod.push_back(static_cast<char>(i < kWaveBytes / 2 ? kAmplitude : -kAmplitude));
    }
    return mod;
}

}  // namespace soundkit_testing
