/*
 * Composes the 80 x 25 text screen from a UTF-8 picture and a text colour map. compose_screen
 * blanks the cells, then has a Composer fill in the character bytes from the picture and the
 * attribute bytes from the map. The first problem stops the work and is returned with its line and
 * column, counted from 1. The last screen row keeps its blanks, as both inputs cover 24 rows.
 */
#include "text_screen.h"

#include <charconv>
#include <vector>

#include "pc/cp437.h"

namespace closing {
namespace {

// Both are exclusive limits for parse_int. With backgrounds below 8, a legend attribute cannot set
// bit 7.
constexpr int kForegrounds = 16;
constexpr int kBackgrounds = 8;  // bit 7 of the attribute blinks

// The views point into `text`, which must outlive them. A final newline adds no empty line, while
// empty lines in between are kept so that line numbers stay true. A carriage return at the end of
// a line is dropped.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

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
        // Blanks at the end of the line leave nothing between `start` and `i`, so no empty word is
        // stored; colours() calls front() on the words and relies on that.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The whole word must be a number from 0 to limit - 1: "7x" fails because parsing stops early,
// "-1" by the range check, and "+7" because from_chars takes no plus sign.
std::optional<int> parse_int(std::string_view word, int limit) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || value < 0 || value >= limit) {
        return std::nullopt;
    }
    return value;
}

std::string hex_code_point(char32_t c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s = "U+";
    // Four digits up to U+FFFF, six above it: 0x20ac gives U+20AC, 0x1f600 gives U+01F600.
    for (int shift = c > 0xffff ? 20 : 12; shift >= 0; shift -= 4) {
        s += kDigits[(c >> shift) & 0xf];
    }
    return s;
}

struct Composer {
    ScreenResult result;

    // Returns false so that a check can record its error and leave in one statement.
    bool fail(bool in_colours, int line, int column, std::string message) {
        result.error = ScreenError{in_colours, line, column, std::move(message)};
        return false;
    }

    void put(int row, int column, uint8_t code) {
        result.screen[static_cast<size_t>((row * kColumns + column) * 2)] = code;
    }

    // The attribute is the odd byte of the cell: row 24, column 79 has its character at 3998 and
    // its attribute at 3999, the last byte.
    void colour(int row, int column, uint8_t attribute) {
        result.screen[static_cast<size_t>((row * kColumns + column) * 2 + 1)] = attribute;
    }

    // Rows that are short or absent keep the blanks compose_screen put there.
    bool picture(std::string_view text) {
        const auto lines = split_lines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int line = static_cast<int>(i) + 1;
            if (i >= kPictureRows) {
                // Empty lines after row 24 are let through, so extra newlines at the end of the
                // file do no harm.
                if (!lines[i].empty()) {
                    return fail(false, line, 0,
                                "the picture has more than 24 rows; row 25 is left to the "
                                "cursor");
                }
                continue;
            }
            size_t at = 0;
            int column = 0;
            while (at < lines[i].size()) {
                const auto c = next_utf8(lines[i], at);
                if (!c) {
                    return fail(false, line, column + 1, "malformed UTF-8");
                }
                // Checked before the write: an 81st character would otherwise land in the first
                // cell of the next row.
                if (column == kColumns) {
                    return fail(false, line, column + 1, "the row is wider than 80 columns");
                }
                // A tab is refused before the table is asked, so it cannot become a single cell.
                const auto code = *c == '\t' ? std::nullopt : pc::unicode_to_cp437(*c);
                if (!code) {
                    return fail(false, line, column + 1,
                                hex_code_point(*c) + " has no code in code page 437");
                }
                put(static_cast<int>(i), column, *code);
                ++column;
            }
        }
        return true;
    }

    // Reads two parts: legend lines up to a line with the lone word "map", then 24 rows of exactly
    // 80 keys. Comments and blank lines are skipped in the legend but not in the map.
    bool colours(std::string_view text) {
        // An empty entry means the key is not defined, which a plain 0 could not say, since 0 is
        // the valid attribute for black on black.
        std::array<std::optional<uint8_t>, 128> legend{};
        const auto lines = split_lines(text);
        size_t i = 0;
        for (; i < lines.size(); ++i) {
            const int line = static_cast<int>(i) + 1;
            auto words = split_words(lines[i]);
            for (size_t w = 0; w < words.size(); ++w) {
                // A word that starts with # cuts off the rest of the line, so # cannot be a legend
                // key; inside a word it is an ordinary character.
                if (words[w].front() == '#') {
                    words.resize(w);
                    break;
                }
            }
            if (words.empty()) {
                continue;
            }
            if (words.size() == 1 && words[0] == "map") {
                break;
            }
            if (words.size() != 4 || words[0].size() != 1 || words[1] != "=") {
                return fail(true, line, 0,
                            "expected a legend line \"KEY = FOREGROUND BACKGROUND\" or \"map\"");
            }
            const char key = words[0][0];
            const auto fg = parse_int(words[2], kForegrounds);
            const auto bg = parse_int(words[3], kBackgrounds);
            // Leaves keys 0x21 to 0x7e, so the index into the 128 legend entries is in range.
            // Where char is signed, bytes from 0x80 up are negative and fail the first test.
            if (key <= ' ' || key >= 0x7f) {
                return fail(true, line, 1, "a key is one plain character");
            }
            if (!fg || !bg) {
                return fail(true, line, 0, "colours are a foreground 0..15 on a background 0..7");
            }
            if (legend[static_cast<size_t>(key)]) {
                return fail(true, line, 1, std::string("key '") + key + "' is given twice");
            }
            // Foreground 14 on background 1 gives 1 << 4 | 14 = 0x1e.
            legend[static_cast<size_t>(key)] = static_cast<uint8_t>(*bg << 4 | *fg);
        }
        if (i == lines.size()) {
            return fail(true, 0, 0, "no \"map\" line");
        }
        const size_t first = i + 1;
        for (int row = 0; row < kPictureRows; ++row) {
            const size_t index = first + static_cast<size_t>(row);
            const int line = static_cast<int>(index) + 1;
            if (index >= lines.size()) {
                return fail(true, line, 0, "the map needs 24 rows");
            }
            const std::string_view keys = lines[index];
            if (keys.size() != kColumns) {
                return fail(true, line, 0,
                            "a map row has 80 keys, this one " + std::to_string(keys.size()));
            }
            for (int column = 0; column < kColumns; ++column) {
                // Unsigned, so a byte from 0x80 up fails the size check instead of becoming a
                // negative index.
                const unsigned char key = static_cast<unsigned char>(keys[column]);
                if (key >= legend.size() || !legend[key]) {
                    return fail(
                        true, line, column + 1,
                        std::string("key '") + static_cast<char>(key) + "' is not in the legend");
                }
                colour(row, column, *legend[key]);
            }
        }
        for (size_t rest = first + kPictureRows; rest < lines.size(); ++rest) {
            if (!lines[rest].empty()) {
                return fail(true, static_cast<int>(rest) + 1, 0, "the map has more than 24 rows");
            }
        }
        return true;
    }
};

}  // namespace

// `at` must be below text.size(), as the lead byte is read unchecked. It moves only on success, so
// after nullopt it still marks the bad character.
std::optional<char32_t> next_utf8(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xe0) == 0xc0) {
        extra = 1;
        c = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2;
        c = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + static_cast<size_t>(extra) >= text.size()) {
        return std::nullopt;  // cut short
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(at + static_cast<size_t>(k));
        if ((next & 0xc0) != 0x80) {
            return std::nullopt;
        }
        // Each further byte adds six bits: for e2 82 ac, c goes from 0x2 to 0x82 to 0x20ac, the
        // euro sign.
        c = c << 6 | (next & 0x3f);
    }
    // The smallest value that needs this many further bytes. c0 80 decodes to 0, below 0x80, and
    // is refused as a longer spelling of a one-byte character.
    constexpr std::array<char32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[static_cast<size_t>(extra)] || c > 0x10ffff) {
        return std::nullopt;  // overlong or out of range
    }
    at += static_cast<size_t>(extra) + 1;
    return c;
}

ScreenResult compose_screen(std::string_view picture, std::string_view colours) {
    Composer composer;
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        composer.result.screen[static_cast<size_t>(cell * 2)] = ' ';
        composer.result.screen[static_cast<size_t>(cell * 2 + 1)] = kBlankAttribute;
    }
    // The colours are read only once the picture has passed, so a picture error hides any in the
    // map. On failure the half-filled screen is dropped for a zeroed one.
    if (!composer.picture(picture) || !composer.colours(colours)) {
        return {{}, composer.result.error};
    }
    return composer.result;
}

}  // namespace closing
