// The shipped closing screen against its source picture, and the composer's refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/console_font.h"
#include "pc/cp437.h"
#include "text_screen.h"

namespace {

using closing::kColumns;
using closing::kPictureRows;
using closing::kRows;

// A file that cannot be opened gives an empty string, which the size checks on the screen then
// report.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture's rows as code points, padded with spaces to 80 columns.
std::vector<std::u32string> picture_rows(const std::string& text) {
    std::vector<std::u32string> rows(kPictureRows, std::u32string(kColumns, U' '));
    size_t row = 0;
    size_t column = 0;
    // The header has no step: a newline moves `at` by one, and next_utf8 moves it past the
    // character it decodes.
    for (size_t at = 0; at < text.size() && row < rows.size();) {
        if (text[at] == '\n') {
            ++row;
            column = 0;
            ++at;
            continue;
        }
        const auto c = closing::next_utf8(text, at);
        // Malformed input leaves `at` where it was, so without the return the loop would never
        // end. The column check keeps the write below inside its row.
        if (!c || column >= kColumns) {
            ADD_FAILURE() << "unreadable picture at row " << row + 1;
            return rows;
        }
        rows[row][column++] = *c;
    }
    return rows;
}

TEST(ClosingScreen, IsTheSourcePictureInCodePage437WithAnEmptyCursorRow) {
    const std::string screen = read_file(KORVELTA_CLOSING_SCREEN);
    // 80 x 25 cells of two bytes make 4000. ASSERT ends the test before the loops index a screen
    // that is too short.
    ASSERT_EQ(screen.size(), 4000u);
    const auto rows = picture_rows(read_file(KORVELTA_CLOSING_PICTURE));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            SCOPED_TRACE("row " + std::to_string(row + 1) + " column " +
                         std::to_string(column + 1));
            // The character byte comes first, then its attribute: row 1, column 2 (from 0) is cell
            // 82, so bytes 164 and 165.
            const size_t cell = static_cast<size_t>((row * kColumns + column) * 2);
            const auto code = static_cast<uint8_t>(screen[cell]);
            const auto attribute = static_cast<uint8_t>(screen[cell + 1]);
            const char32_t shown = pc::kCp437ToUnicode[code];
            // The way back must give the same code, so a code point shared by two codes would fail
            // for one of them.
            EXPECT_EQ(pc::unicode_to_cp437(shown), code);
            EXPECT_EQ(attribute & 0x80, 0) << "blinks";
            // The picture has 24 rows, so `rows` must not be indexed with the last screen row.
            if (row == kRows - 1) {
                EXPECT_EQ(code, ' ');
                EXPECT_EQ(attribute, closing::kBlankAttribute);
            } else {
                EXPECT_EQ(shown, rows[static_cast<size_t>(row)][static_cast<size_t>(column)]);
            }
        }
    }
}

TEST(ClosingScreen, TheArtIsNotEmpty) {
    // A screen of blanks would pass the mapping above; the title alone fills many cells.
    const std::string screen = read_file(KORVELTA_CLOSING_SCREEN);
    ASSERT_EQ(screen.size(), 4000u);
    int full_blocks = 0;
    int colours_used = 0;
    std::vector<bool> seen(256);
    for (size_t cell = 0; cell < screen.size(); cell += 2) {
        full_blocks += static_cast<uint8_t>(screen[cell]) == 0xdb;
        const auto attribute = static_cast<uint8_t>(screen[cell + 1]);
        // Counted before the mark is set, so an attribute adds one at its first cell and nothing
        // later. Whole attribute bytes are compared: one foreground on two backgrounds counts
        // twice.
        colours_used += !seen[attribute];
        seen[attribute] = true;
    }
    EXPECT_GT(full_blocks, 100);
    EXPECT_GE(colours_used, 6);
}

std::string map_of(char key) {
    std::string map = "map\n";
    for (int row = 0; row < kPictureRows; ++row) {
        map += std::string(kColumns, key) + "\n";
    }
    return map;
}

TEST(ClosingScreen, ComposerRejectsWhatTheTextModeCannotShow) {
    const std::string legend = ". = 7 0\n";
    struct Case {
        const char* what;
        std::string picture;
        std::string colours;
        bool in_colours;
        int line;
        int column;
    };
    const std::vector<Case> cases{
        {"no code page 437 code", "ok\nan \xe2\x82\xac sign\n", legend + map_of('.'), false, 2, 4},
        {"malformed UTF-8", "\xc3(\n", legend + map_of('.'), false, 1, 1},
        {"wider than 80", std::string(81, 'x') + "\n", legend + map_of('.'), false, 1, 81},
        {"25 rows", std::string(24, '\n') + "x\n", legend + map_of('.'), false, 25, 0},
        {"unknown key", "x\n", legend + map_of('?'), true, 3, 1},
        {"blinking background", "x\n", ". = 7 8\n" + map_of('.'), true, 1, 0},
        {"short map", "x\n", legend + "map\n.\n", true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const closing::ScreenResult r = closing::compose_screen(c.picture, c.colours);
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->in_colours, c.in_colours);
        EXPECT_EQ(r.error->line, c.line) << r.error->message;
        EXPECT_EQ(r.error->column, c.column) << r.error->message;
    }
}

}  // namespace
