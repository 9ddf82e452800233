/*
 * Serialises a score into module bytes from front to back: title, sample headers, order list, tag,
 * pattern cells, sample data. Before that, the played patterns are renumbered and expanded to full
 * rows, and the opening row receives its speed and tempo. Headers and sample data come from two
 * separate loops that must visit instrument numbers in the same order, because a reader locates
 * the data by adding up the header lengths. An error returns no bytes.
 */
#include "mod_file.h"

#include <algorithm>

namespace music {
namespace {

constexpr size_t kTitleBytes = 20;
constexpr size_t kSampleNameBytes = 22;
constexpr size_t kOrderBytes = 128;
// A header stores the length as a 16-bit count of two-byte words.
constexpr size_t kMaxSampleBytes = 2 * 65535;
constexpr uint8_t kNoRestart = 0x7f;  // the song starts again from its first position
constexpr uint16_t kSetSpeed = 0xf00;

// Longer text is cut at the width and shorter text is padded with zeros; text that fills the field
// has no terminator.
void put_text(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}

// High byte first: 300 becomes 0x01 0x2c. Bits above the sixteenth are lost, so callers must stay
// within 65535.
void put_word(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xff));
}

// The instrument number is split around the period: instrument 0x12, period 0x1ac and effect 0xc20
// give 11 ac 2c 20. Period and effect must fit in 12 bits, or they would spill into the
// instrument's bits.
void put_cell(std::vector<uint8_t>& out, const Cell& c) {
    out.push_back(static_cast<uint8_t>((c.instrument & 0xf0) | (c.period >> 8)));
    out.push_back(static_cast<uint8_t>(c.period & 0xff));
    out.push_back(static_cast<uint8_t>(((c.instrument & 0x0f) << 4) | (c.effect >> 8)));
    out.push_back(static_cast<uint8_t>(c.effect & 0xff));
}

using PatternRows = std::vector<std::vector<Cell>>;  // [row][channel]

PatternRows expand(const Score& score, const Pattern& p) {
    PatternRows rows(kRowsPerPattern, std::vector<Cell>(score.channels));
    for (int ch = 0; ch < score.channels; ++ch) {
        const int t = p.tracks[static_cast<size_t>(ch)];
        // A negative index marks a channel without a track; its cells keep their default values.
        if (t < 0) {
            continue;
        }
        const auto& track = score.tracks[static_cast<size_t>(t)].rows;
        for (int r = 0; r < kRowsPerPattern; ++r) {
            // A short track repeats to fill the pattern: with 16 rows, row 37 takes row 5. The
            // track must have at least one row, since its size is the divisor.
            rows[r][ch] = track[static_cast<size_t>(r) % track.size()];
        }
    }
    return rows;
}

// The opening row states speed and tempo, so every loop of the song starts alike. Fxx below
// 0x20 sets the speed, from 0x20 on the tempo.
bool set_opening_timing(const Score& score, std::vector<Cell>& row) {
    constexpr uint16_t kFirstTempo = 0x20;
    const auto stated = [&](bool tempo) {
        return std::any_of(row.begin(), row.end(), [&](const Cell& c) {
            return (c.effect & 0xf00) == kSetSpeed && ((c.effect & 0xff) >= kFirstTempo) == tempo;
        });
    };
    std::vector<uint16_t> wanted;
    if (!stated(false)) {
        // Speed 6 becomes 0xf06, and tempo 125 becomes 0xf7d.
        wanted.push_back(static_cast<uint16_t>(kSetSpeed | score.speed));
    }
    if (!stated(true)) {
        wanted.push_back(static_cast<uint16_t>(kSetSpeed | score.tempo));
    }
    for (Cell& c : row) {
        // Only free columns are filled, so effects from the score survive. Anything left in the
        // list makes the result false.
        if (!wanted.empty() && c.effect == 0) {
            c.effect = wanted.front();
            wanted.erase(wanted.begin());
        }
    }
    return wanted.empty();
}

}  // namespace

ModuleResult build_module(const Score& score, const std::vector<SampleData>& samples) {
    // Patterns are numbered in the order the song first plays them; unplayed ones are left out.
    std::vector<int> used;
    std::vector<uint8_t> order_numbers;
    for (int p : score.order) {
        auto it = std::find(used.begin(), used.end(), p);
        if (it == used.end()) {
            used.push_back(p);
            // push_back may have moved the elements, so the iterator is taken afresh.
            it = used.end() - 1;
        }
        // An order of 5, 2, 5 gives used = {5, 2} and positions 0, 1, 0.
        order_numbers.push_back(static_cast<uint8_t>(it - used.begin()));
    }
    std::vector<PatternRows> patterns;
    for (int p : used) {
        patterns.push_back(expand(score, score.patterns[static_cast<size_t>(p)]));
    }
    // The order must not be empty here. Only the expanded copy is changed; if the opening pattern
    // is played again later, it sets the timing again.
    if (!set_opening_timing(score, patterns.front().front())) {
        const Pattern& first = score.patterns[static_cast<size_t>(used.front())];
        return {{},
                ScoreError{first.line, "pattern '" + first.name +
                                           "' opens the song but row 0 has no two free "
                                           "effect columns for speed and tempo"}};
    }

    std::vector<uint8_t> out;
    put_text(out, score.title, kTitleBytes);
    for (int number = 1; number <= kMaxInstruments; ++number) {
        const Instrument* ins = nullptr;
        const SampleData* smp = nullptr;
        for (size_t i = 0; i < score.instruments.size(); ++i) {
            if (score.instruments[i].number == number) {
                ins = &score.instruments[i];
                smp = &samples[i];
            }
        }
        // An unused number still gets a header, as the fields that follow sit at fixed offsets.
        // Its loop length of one word means no loop.
        if (!ins) {
            put_text(out, "", kSampleNameBytes);
            put_word(out, 0);
            out.push_back(0);  // finetune
            out.push_back(0);  // volume
            put_word(out, 0);
            put_word(out, 1);
            continue;
        }
        // An odd size would lose its last byte when halved into words.
        if (smp->data.size() > kMaxSampleBytes || smp->data.size() % 2 != 0) {
            return {{},
                    ScoreError{0, "instrument " + std::to_string(number) +
                                      " has a sample a module cannot hold"}};
        }
        put_text(out, ins->name, kSampleNameBytes);
        put_word(out, smp->data.size() / 2);
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(ins->volume));
        // Loop start and length are also counted in words; a one-shot gets 0 and 1.
        put_word(out, smp->loop_length ? smp->loop_start / 2 : 0);
        put_word(out, smp->loop_length ? smp->loop_length / 2 : 1);
    }
    out.push_back(static_cast<uint8_t>(order_numbers.size()));
    out.push_back(kNoRestart);
    for (size_t i = 0; i < kOrderBytes; ++i) {
        out.push_back(i < order_numbers.size() ? order_numbers[i] : 0);
    }
    const char* tag = score.channels == 4 ? "M.K." : "8CHN";
    // Copies the four characters without the terminating zero.
    out.insert(out.end(), tag, tag + 4);
    // The patterns follow the order of `used`, so each one's position matches its number in the
    // order table.
    for (const PatternRows& rows : patterns) {
        for (const auto& row : rows) {
            for (const Cell& c : row) {
                put_cell(out, c);
            }
        }
    }
    for (int number = 1; number <= kMaxInstruments; ++number) {
        for (size_t i = 0; i < score.instruments.size(); ++i) {
            if (score.instruments[i].number == number) {
                const auto& d = samples[i].data;
                out.insert(out.end(), reinterpret_cast<const uint8_t*>(d.data()),
                           reinterpret_cast<const uint8_t*>(d.data()) + d.size());
            }
        }
    }
    return {std::move(out), std::nullopt};
}

}  // namespace music
