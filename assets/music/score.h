// The text score: instruments, tracks (one channel's rows), patterns (one track per
// channel) and the order list. The format is described at the top of score.txt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instruments.h"

namespace music {

inline constexpr int kRowsPerPattern = 64;
inline constexpr int kMaxInstruments = 31;

struct Cell {
    uint16_t period = 0;     // 0: no note
    uint8_t instrument = 0;  // 0: none
    uint16_t effect = 0;     // command nibble and parameter byte
};

struct Instrument {
    int number = 0;  // 1..31
    InstrumentKind kind{};
    int volume = 0;  // 0..64
    std::string name;
};

struct Track {
    std::string name;
    std::vector<Cell> rows;  // a divisor of 64 rows, repeated to fill a pattern
};

struct Pattern {
    std::string name;
    std::vector<int> tracks;  // index into Score::tracks per channel, -1 for a silent channel
    int line = 0;
};

struct Score {
    std::string title;
    int channels = 0;
    int speed = 6;
    int tempo = 125;
    std::vector<Instrument> instruments;
    std::vector<Track> tracks;
    std::vector<Pattern> patterns;
    std::vector<int> order;  // index into patterns
};

struct ScoreError {
    int line = 0;  // 0 when the problem is the score as a whole
    std::string message;
};

struct ScoreResult {
    Score score;
    std::optional<ScoreError> error;
};

ScoreResult parse_score(std::string_view text);

// ProTracker period of a note such as "C-2" or "F#3" (octaves 1..3), nullopt if invalid.
std::optional<uint16_t> note_period(std::string_view note);

}  // namespace music
