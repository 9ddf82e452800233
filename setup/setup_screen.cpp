/*
 * Runs the setup screen from one set of buffers, g_screen. LoadScreenResources sizes and fills
 * them, StartScreen fades the background in and walks the figure to its place, and text is then
 * drawn straight into video memory. Wiping means copying a band of the stored background back over
 * the screen, so that buffer must stay unmarked. Loading has to precede any drawing, and
 * ReleaseScreen empties the buffers, so nothing may be drawn or faded after it. A failed load
 * leaves through SetupFileError, which does not return.
 */
#include "setup/setup_screen.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "effects/shared/hundredths.h"
#include "effects/shared/palette_fade.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/video.h"
#include "setup/setup_text.h"

namespace setup {
namespace {

constexpr int kWalkerBytes = kFigureWidth * kWalkerRows;
constexpr int kStandingBytes = kFigureWidth * kStandingRows;
constexpr int kFadeInSteps = 64;
constexpr int kFadeOutSteps = 65;
constexpr uint8_t kExitFileError = 1;

constexpr int kWalkStartX = 319;
constexpr int kFigureY = 80;
constexpr int kWalkCycles = 4;
constexpr uint32_t kWalkFrameHundredths = 10;
constexpr int kStandingOffsetX = 9;
constexpr uint32_t kPauseAfterLine = 50;
// How far the figure moves left after each walking frame, by frame number 1..6.
constexpr std::array<int, kWalkerFrames + 1> kWalkStep = {0, 11, 6, 5, 12, 5, 5};

// A strip of full-width rows. Its size in bytes is passed to FastMove as 16 bits; the largest
// band, 200 rows, comes to 64000 and fits.
struct Band {
    int first_row;
    int rows;
};
// Rows 0 to 78 take in both message lines, at 49 and 60, and end above the figure.
constexpr Band kMessageBand{0, 79};
// Fifty rows cover the taller standing frame as well as the 49-row walking frames.
constexpr Band kFigureBand{80, 50};
constexpr Band kEntryLine{143, 10};
constexpr Band kEntryBand{143, 20};
constexpr Band kWholeScreen{0, 200};

// Heap buffers, allocated in this order after the card record.
struct ScreenBuffers {
    std::vector<uint8_t> font;
    std::vector<uint8_t> target_palette;
    std::vector<uint8_t> current_palette;
    std::vector<uint8_t> background;
    std::array<std::vector<uint8_t>, kWalkerFrames> walker;
    std::array<std::vector<uint8_t>, kStandingFrames> standing;
};
ScreenBuffers g_screen;
// Stays false when OpenArchive fails, so the error exit does not close an archive that was never
// opened.
bool g_archive_open = false;
// Left column of the figure once walk_in has ended; RedrawWholeScreen needs it to put the figure
// back.
int g_standing_x = 0;

void allocate_buffers() {
    g_screen.font.resize(kFontBytes);
    g_screen.target_palette.resize(runtime::kPaletteBytes);
    g_screen.current_palette.resize(runtime::kPaletteBytes);
    g_screen.background.resize(runtime::kScreenBytes);
    for (auto& frame : g_screen.walker) {
        frame.resize(kWalkerBytes);
    }
    for (auto& frame : g_screen.standing) {
        frame.resize(kStandingBytes);
    }
}

void find(const std::string& name) {
    // True means not found. SetupFileError does not return, so a caller can read the payload
    // straight away.
    if (runtime::FindResource(name)) {
        SetupFileError();
    }
}

void load_figure(const std::string& name, std::vector<uint8_t>& frame) {
    find(name);
    // Each figure file starts with a palette of its own. It is read only to get past it, and the
    // next load overwrites it.
    runtime::ReadPayloadChecked(g_screen.target_palette.data(), runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(frame.data(), static_cast<uint32_t>(frame.size()));
}

void redraw(const Band& band) {
    const int offset = band.first_row * runtime::kScreenWidth;
    runtime::FastMove(g_screen.background.data() + offset, pc::video_window() + offset,
                      static_cast<uint16_t>(band.rows * runtime::kScreenWidth));
}

void walk_in() {
    int x = kWalkStartX;
    for (int cycle = 0; cycle < kWalkCycles; ++cycle) {
        // Frames play from 6 down to 1. One cycle moves 5 + 5 + 12 + 5 + 6 + 11 = 44 columns, so
        // four cycles bring x from 319 to 143 and the standing figure to column 152.
        for (int frame = kWalkerFrames; frame >= 1; --frame) {
            runtime::WaitRetrace();
            // Restoring the band removes the previous frame, which would otherwise leave a trail.
            redraw(kFigureBand);
            DrawWalker(x, kFigureY, frame);
            WaitHundredths(kWalkFrameHundredths);
            x -= kWalkStep[frame];
        }
    }
    runtime::WaitRetrace();
    redraw(kFigureBand);
    g_standing_x = x + kStandingOffsetX;
    DrawStanding(g_standing_x, kFigureY, 1);
}

}  // namespace

void DrawGlyphs(uint8_t* picture, const uint8_t* font, int x, int y, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int code = static_cast<uint8_t>(text[i]);
        // A character without a glyph draws nothing but still takes up its cell, because the
        // position comes from the index in the text.
        if (code < kFirstGlyph || code >= kFirstGlyph + kGlyphCount) {
            continue;
        }
        // Glyphs lie one after another, 100 bytes each, so "A" (65) starts at (65 - 32) * 100 =
        // 3300.
        const uint8_t* glyph = font + (code - kFirstGlyph) * kGlyphSize * kGlyphSize;
        const int left = x + kGlyphAdvance * static_cast<int>(i);
        for (int row = 0; row < kGlyphSize; ++row) {
            for (int column = 0; column < kGlyphSize; ++column) {
                const uint8_t value = glyph[row * kGlyphSize + column];
                const int offset = (y + row) * runtime::kScreenWidth + left + column;
                if (value != kGlyphTransparent && offset >= 0 && offset < runtime::kScreenBytes) {
                    picture[offset] = value;
                }
            }
        }
    }
}

void DrawFigure(uint8_t* picture, const uint8_t* frame, int rows, int x, int y) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < kFigureWidth; ++column) {
            const uint8_t value = frame[row * kFigureWidth + column];
            const int screen_x = x + column;
            const int offset = (y + row) * runtime::kScreenWidth + screen_x;
            // The column needs its own test. At x = 319 only column 0 is on the screen, and the
            // offsets of the other 28 would fall at the left of the next row.
            if (value != kFigureTransparent && screen_x >= 0 && screen_x < runtime::kScreenWidth &&
                offset >= 0 && offset < runtime::kScreenBytes) {
                picture[offset] = value;
            }
        }
    }
}

void FixFontColours(uint8_t* font, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        if (font[i] == kGlyphShadowStored) {
            font[i] = kGlyphShadowDrawn;
        }
    }
}

void LoadScreenResources() {
    allocate_buffers();
    if (runtime::OpenArchive()) {
        SetupFileError();
    }
    g_archive_open = true;
    find("setup.fnt");
    runtime::ReadPayloadChecked(g_screen.font.data(), kFontBytes);
    for (int i = 0; i < kWalkerFrames; ++i) {
        load_figure(std::to_string(i + 1) + ".dat", g_screen.walker[i]);
    }
    for (int i = 0; i < kStandingFrames; ++i) {
        const std::string number = std::to_string(i + 1);
        load_figure("t" + number + ".dat", g_screen.standing[i]);
    }
    // Must be loaded last: its palette replaces those of the figures in target_palette and is the
    // one the fade-in aims at.
    find("backgr2.map");
    runtime::ReadPayloadChecked(g_screen.target_palette.data(), runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(g_screen.background.data(), runtime::kScreenBytes);
    FixFontColours(g_screen.font.data(), kFontBytes);
}

void StartScreen() {
    runtime::SetVideoMode(pc::kMode13h);
    // The DAC is black before the picture is copied, so the picture becomes visible only through
    // the fade.
    std::memset(g_screen.current_palette.data(), 0, runtime::kPaletteBytes);
    runtime::SetPalette(g_screen.current_palette.data());
    redraw(kWholeScreen);
    for (int step = 0; step < kFadeInSteps; ++step) {
        fx::FadeInStep(g_screen.current_palette.data(), g_screen.target_palette.data());
        // SetPalette waits for a retrace, which paces the fade at no more than one step per
        // retrace.
        runtime::SetPalette(g_screen.current_palette.data());
    }
    walk_in();
}

void DrawText(int x, int y, std::string_view text) {
    DrawGlyphs(pc::video_window(), g_screen.font.data(), x, y, text);
}

void DrawWalker(int x, int y, int frame) {
    // Frames are numbered from 1, as in the file names, and the array from 0; frame must be 1 to
    // 6.
    DrawFigure(pc::video_window(), g_screen.walker[frame - 1].data(), kWalkerRows, x, y);
}

void DrawStanding(int x, int y, int frame) {
    DrawFigure(pc::video_window(), g_screen.standing[frame - 1].data(), kStandingRows, x, y);
}

void ShowLine(std::string_view text, uint32_t hundredths) {
    const MessageLines lines = SplitLine(text);
    const auto centred = [](const std::string& line) {
        // A 30-character line is taken as 270 pixels wide and starts at (320 - 270) / 2 = 25.
        return (runtime::kScreenWidth - kGlyphAdvance * static_cast<int>(line.size())) / 2;
    };
    DrawText(centred(lines.first), kMessageY, lines.first);
    if (!lines.second.empty()) {
        DrawText(centred(lines.second), kSecondLineY, lines.second);
    }
    WaitHundredths(hundredths);
    RedrawMessageBand();
    // This pause is a wait of its own, so a key that cut the message short does not skip it.
    WaitHundredths(kPauseAfterLine);
}

void WaitHundredths(uint32_t hundredths) {
    fx::WaitHundredthsOrKey(hundredths);
    // Emptying the queue keeps a key that ended the wait from being taken as the answer to the
    // next question.
    while (pc::bios_key_available()) {
        (void)pc::bios_read_key();
    }
}

void RedrawMessageBand() {
    redraw(kMessageBand);
}
void RedrawEntryLine() {
    redraw(kEntryLine);
}
void RedrawEntryBand() {
    redraw(kEntryBand);
}

void RedrawWholeScreen() {
    redraw(kWholeScreen);
    // The copy has just erased the figure along with everything else.
    DrawStanding(g_standing_x, kFigureY, 1);
}

void FadeOutScreen() {
    for (int step = 0; step < kFadeOutSteps; ++step) {
        fx::FadeOutStep(g_screen.current_palette.data());
        runtime::SetPalette(g_screen.current_palette.data());
    }
    runtime::SetVideoMode(pc::kTextMode3);
}

void ReleaseScreen() {
    // Assigning an empty set drops the old buffers. With the flag below, this makes a second call
    // do nothing further.
    g_screen = ScreenBuffers{};
    if (g_archive_open) {
        (void)runtime::CloseArchive();
        g_archive_open = false;
    }
}

void SetupFileError() {
    // Cleaning up comes first because dos_terminate ends the program without returning to main.
    ReleaseScreen();
    runtime::SetVideoMode(pc::kTextMode3);
    pc::console_write_line("File Error ! Could not execute setup system !");
    (void)pc::bios_read_key();
    pc::dos_terminate(kExitFileError);
}

}  // namespace setup
