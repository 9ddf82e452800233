/*
 * Turns score text into a Score in one forward pass that stops at the first error. parse_score
 * cuts the text at newlines and hands each line to a single Parser, which dispatches on the first
 * word, or reads the line as a row while a track is open. Names are looked up as they are read, so
 * instruments must be declared before rows use them, tracks before patterns, and patterns before
 * the order. A failed check stores one ScoreError and returns false up to parse_score. After the
 * last line, finish makes the checks that need the whole text.
 */
#include "score.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace music {
namespace {

// Indexed by (octave - 1) * 12 + semitone, with semitones counted from C. A larger period is a
// lower pitch, so the values fall from start to end.
constexpr std::array<uint16_t, 36> kPeriods{
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};
// The error messages in Parser spell these four limits out as literal numbers, so a changed limit
// needs its message changed too.
constexpr size_t kMaxTitle = 20;
constexpr size_t kMaxSampleName = 22;
constexpr size_t kMaxOrders = 128;
constexpr size_t kMaxPatterns = 64;

// The words are views into the line, not copies, so they are valid only as long as the text passed
// to parse_score.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        // Trailing blanks leave start at the end of the line with nothing after it. The test keeps
        // that from adding an empty word.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::optional<int> parse_int(std::string_view word, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Comparing end with the end of the word rejects trailing characters such as "12x", and ec
    // catches words without digits and values too large for int. Leading zeros are fine: "08" is
    // 8.
    if (ec != std::errc{} || end != word.data() + word.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
}

// Everything after the first `skip` words, trimmed.
std::string_view rest_of_line(std::string_view line, size_t skip) {
    size_t i = 0;
    for (size_t w = 0; w < skip; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    size_t end = line.size();
    while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t')) {
        --end;
    }
    return line.substr(i, end - i);
}

bool printable_ascii(std::string_view s) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
    // lower bound, as positive ones the upper. Tabs fail too.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// State carried from line to line. open_track doubles as the mode switch: while it holds a track,
// lines are rows or "end", otherwise they are directives.
struct Parser {
    Score score;
    std::optional<ScoreError> error;
    int line_number = 0;
    std::optional<Track> open_track;
    int open_track_line = 0;

    // Returns false so that a check can record its message and leave in one statement. The error
    // takes the current line_number, which is why close_track and finish change that first when
    // the fault belongs elsewhere.
    bool fail(std::string message) {
        error = ScoreError{line_number, std::move(message)};
        return false;
    }

    // The pointer goes into score.instruments and would dangle after the next push_back. The
    // callers here only test it for null.
    const Instrument* find_instrument(int number) const {
        for (const Instrument& i : score.instruments) {
            if (i.number == number) {
                return &i;
            }
        }
        return nullptr;
    }

    // Tracks are only appended, so an index handed out here stays right for the rest of the parse.
    // Patterns rely on this, and the order list relies on the same for find_pattern.
    int find_track(std::string_view name) const {
        for (size_t i = 0; i < score.tracks.size(); ++i) {
            if (score.tracks[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    int find_pattern(std::string_view name) const {
        for (size_t i = 0; i < score.patterns.size(); ++i) {
            if (score.patterns[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Reads one line of the open track into a Cell. A field given as dots keeps the Cell default
    // of 0, and a note may also be written "---". The caller must have checked that open_track
    // holds a track.
    bool row(const std::vector<std::string_view>& words) {
        if (words.size() != 3) {
            return fail("a row needs three fields (note, instrument, effect), e.g. \"C-2 01 ...\"");
        }
        Cell cell;
        if (words[0] != "..." && words[0] != "---") {
            const auto period = note_period(words[0]);
            if (!period) {
                return fail("bad note '" + std::string(words[0]) +
                            "' (expected C-1..B-3, e.g. \"A-2\" or \"F#1\", or \"...\")");
            }
            cell.period = *period;
        }
        if (words[1] != "..") {
            // Exactly two characters are required here, so instrument 1 is written "01" in a row,
            // although the instrument directive also takes a plain "1".
            const auto number =
                words[1].size() == 2 ? parse_int(words[1], 1, kMaxInstruments) : std::nullopt;
            if (!number) {
                return fail("bad instrument '" + std::string(words[1]) +
                            "' (expected 01..31 or \"..\")");
            }
            if (!find_instrument(*number)) {
                return fail("instrument " + std::string(words[1]) + " is not declared");
            }
            cell.instrument = static_cast<uint8_t>(*number);
        }
        if (words[2] != "...") {
            int value = 0;
            bool ok = words[2].size() == 3;
            for (char c : words[2]) {
                const auto digit = hex_digit(c);
                ok = ok && digit.has_value();
                value = value * 16 + digit.value_or(0);
            }
            if (!ok) {
                return fail("bad effect '" + std::string(words[2]) +
                            "' (expected three hex digits, e.g. \"C20\", or \"...\")");
            }
            // Three hex digits need 12 bits, so the value fits: "C20" becomes 0xC20, with command
            // C in the top nibble and 0x20 as the parameter.
            cell.effect = static_cast<uint16_t>(value);
        }
        open_track->rows.push_back(cell);
        return true;
    }

    bool close_track() {
        const size_t n = open_track->rows.size();
        // The row count must divide 64 so that whole repeats fill a pattern: 16 rows fit four
        // times, while 3 leave a remainder of 1. Zero is tested first because the modulo would
        // divide by it.
        if (n == 0 || kRowsPerPattern % n != 0) {
            // Points the error at the line that opened the track, not at its "end".
            line_number = open_track_line;
            return fail("track '" + open_track->name + "' has " + std::to_string(n) +
                        " rows; a track needs 1, 2, 4, 8, 16, 32 or 64");
        }
        score.tracks.push_back(std::move(*open_track));
        // Moving the track out leaves the optional engaged, so without the reset the next line
        // would still be read as a row.
        open_track.reset();
        return true;
    }

    bool instrument(const std::vector<std::string_view>& words, std::string_view line) {
        if (words.size() < 4) {
            return fail("expected: instrument NUMBER KIND VOLUME NAME");
        }
        const auto number = parse_int(words[1], 1, kMaxInstruments);
        if (!number) {
            return fail("instrument number must be 1..31, not '" + std::string(words[1]) + "'");
        }
        if (find_instrument(*number)) {
            return fail("instrument " + std::string(words[1]) + " is declared twice");
        }
        const auto kind = instrument_kind(words[2]);
        if (!kind) {
            return fail("unknown instrument kind '" + std::string(words[2]) +
                        "' (known: " + instrument_kind_names() + ")");
        }
        const auto volume = parse_int(words[3], 0, 64);
        if (!volume) {
            return fail("instrument volume must be 0..64, not '" + std::string(words[3]) + "'");
        }
        // Skips the directive, number, kind and volume. The name is whatever remains, inner blanks
        // included.
        const std::string_view name = rest_of_line(line, 4);
        if (name.size() > kMaxSampleName || !printable_ascii(name)) {
            return fail("instrument name must be at most 22 plain characters");
        }
        score.instruments.push_back({*number, *kind, *volume, std::string(name)});
        return true;
    }

    bool pattern(const std::vector<std::string_view>& words) {
        // Zero means no channels directive has been read yet. The track count below is compared
        // with it, so it has to be known by now.
        if (score.channels == 0) {
            return fail("\"channels\" must come before the first pattern");
        }
        if (words.size() < 2) {
            return fail("expected: pattern NAME TRACK...");
        }
        if (find_pattern(words[1]) >= 0) {
            return fail("pattern '" + std::string(words[1]) + "' is defined twice");
        }
        // Leaves out the directive and the pattern name. With 4 channels the line must have 6
        // words.
        const size_t given = words.size() - 2;
        if (given != static_cast<size_t>(score.channels)) {
            return fail("pattern '" + std::string(words[1]) + "' names " + std::to_string(given) +
                        " tracks for " + std::to_string(score.channels) + " channels");
        }
        Pattern p{std::string(words[1]), {}, line_number};
        for (size_t i = 2; i < words.size(); ++i) {
            if (words[i] == "-") {
                p.tracks.push_back(-1);
                continue;
            }
            const int t = find_track(words[i]);
            if (t < 0) {
                return fail("unknown track '" + std::string(words[i]) + "'");
            }
            p.tracks.push_back(t);
        }
        score.patterns.push_back(std::move(p));
        return true;
    }

    // Appends, so the order may be spread over several lines. The 128 limit counts positions over
    // all of them, repeats included.
    bool order(const std::vector<std::string_view>& words) {
        for (size_t i = 1; i < words.size(); ++i) {
            const int p = find_pattern(words[i]);
            if (p < 0) {
                return fail("unknown pattern '" + std::string(words[i]) + "' in the order");
            }
            if (score.order.size() == kMaxOrders) {
                return fail("the order list is longer than 128 positions");
            }
            score.order.push_back(p);
        }
        return true;
    }

    bool number_setting(const std::vector<std::string_view>& words, int low, int high,
                        int& target) {
        const auto value = words.size() == 2 ? parse_int(words[1], low, high) : std::nullopt;
        if (!value) {
            return fail("expected: " + std::string(words[0]) + " " + std::to_string(low) + ".." +
                        std::to_string(high));
        }
        // Written only after the check, so a failed setting leaves the target as it was.
        target = *value;
        return true;
    }

    bool line(std::string_view text) {
        // A comment starts with '#' at the start of a word, so "C#2" stays a note.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
                text = text.substr(0, i);
                break;
            }
        }
        // Drops the carriage return of a CRLF line ending, which would otherwise stick to the last
        // word and turn "end" into an unknown one. If a comment was cut off, the carriage return
        // went with it.
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        const auto words = split_words(text);
        if (words.empty()) {
            return true;
        }
        if (open_track) {
            return words.size() == 1 && words[0] == "end" ? close_track() : row(words);
        }
        const std::string_view directive = words[0];
        if (directive == "title") {
            const std::string_view title = rest_of_line(text, 1);
            if (title.size() > kMaxTitle || !printable_ascii(title)) {
                return fail("title must be at most 20 plain characters");
            }
            score.title = std::string(title);
            return true;
        }
        if (directive == "channels") {
            // Goes through a local because the 4..8 range also lets 5, 6 and 7 pass.
            // score.channels changes only after the stricter test and the pattern test below.
            int channels = 0;
            if (!number_setting(words, 4, 8, channels)) {
                return false;
            }
            if (channels != 4 && channels != 8) {
                return fail("channels must be 4 (M.K.) or 8 (8CHN)");
            }
            // Existing patterns were checked against the old channel count, so a change now would
            // leave them with the wrong number of tracks.
            if (!score.patterns.empty()) {
                return fail("\"channels\" must come before the first pattern");
            }
            score.channels = channels;
            return true;
        }
        if (directive == "speed") {
            return number_setting(words, 1, 31, score.speed);
        }
        if (directive == "tempo") {
            return number_setting(words, 32, 255, score.tempo);
        }
        if (directive == "instrument") {
            return instrument(words, text);
        }
        if (directive == "track") {
            if (words.size() != 2) {
                return fail("expected: track NAME");
            }
            if (words[1] == "-") {
                return fail("\"-\" stands for a silent channel and cannot name a track");
            }
            if (find_track(words[1]) >= 0) {
                return fail("track '" + std::string(words[1]) + "' is defined twice");
            }
            open_track = Track{std::string(words[1]), {}};
            open_track_line = line_number;
            return true;
        }
        if (directive == "pattern") {
            return pattern(words);
        }
        if (directive == "order") {
            return order(words);
        }
        if (directive == "end") {
            return fail("\"end\" without a track");
        }
        return fail("unknown directive '" + std::string(directive) + "'");
    }

    bool finish() {
        if (open_track) {
            line_number = open_track_line;
            return fail("track '" + open_track->name + "' has no \"end\"");
        }
        line_number = 0;
        if (score.channels == 0) {
            return fail("the score does not say how many channels it has");
        }
        if (score.order.empty()) {
            return fail("the score has no order list");
        }
        // Counts distinct patterns, so an order of A B A uses two. Patterns that are defined but
        // never ordered do not count towards the limit.
        std::vector<int> used;
        for (int p : score.order) {
            if (std::find(used.begin(), used.end(), p) == used.end()) {
                used.push_back(p);
            }
        }
        if (used.size() > kMaxPatterns) {
            return fail("the order uses more than 64 different patterns");
        }
        return true;
    }
};

}  // namespace

std::optional<uint16_t> note_period(std::string_view note) {
    constexpr std::array<int, 7> kSemitone{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (note.size() != 3 || note[0] < 'A' || note[0] > 'G' || note[2] < '1' || note[2] > '3') {
        return std::nullopt;
    }
    int semitone = kSemitone[static_cast<size_t>(note[0] - 'A')];
    if (note[1] == '#') {
        // There is no E# or B#. If B# got through, "B#3" would give index 2 * 12 + 12 = 36, one
        // past the end of kPeriods.
        if (note[0] == 'E' || note[0] == 'B') {
            return std::nullopt;
        }
        ++semitone;
    } else if (note[1] != '-') {
        return std::nullopt;
    }
    // "F#1" gives 0 * 12 + 5 + 1 = 6, period 604, and "A-2" gives 12 + 9 = 21, period 254.
    return kPeriods[static_cast<size_t>((note[2] - '1') * 12 + semitone)];
}

ScoreResult parse_score(std::string_view text) {
    Parser parser;
    size_t start = 0;
    // The <= gives empty text one empty line. It ends because a last line without a newline sets
    // start to size + 1.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++parser.line_number;
        if (!parser.line(text.substr(start, end - start))) {
            // The partly filled score is dropped, and the caller gets an empty one with the error.
            return {{}, parser.error};
        }
        start = end + 1;
    }
    if (!parser.finish()) {
        return {{}, parser.error};
    }
    return {std::move(parser.score), std::nullopt};
}

}  // namespace music
