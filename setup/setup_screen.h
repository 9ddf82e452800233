// The setup program's screen: a background picture, a guide figure that walks in and stands,
// and messages in a 10 x 10 bitmap font that come and go in bands redrawn from the picture.
#pragma once

#include <cstdint>
#include <string_view>

namespace setup {

inline constexpr int kGlyphSize = 10;
inline constexpr int kGlyphAdvance = 9;  // neighbouring cells overlap by one column
inline constexpr int kFirstGlyph = 32;
inline constexpr int kGlyphCount = 91;
inline constexpr int kFontBytes = kGlyphCount * kGlyphSize * kGlyphSize;
inline constexpr uint8_t kGlyphTransparent = 0;
inline constexpr uint8_t kGlyphShadowStored = 31;
inline constexpr uint8_t kGlyphShadowDrawn = 15;

inline constexpr int kFigureWidth = 29;
inline constexpr int kWalkerRows = 49;
inline constexpr int kStandingRows = 50;
inline constexpr int kWalkerFrames = 6;
inline constexpr int kStandingFrames = 2;
inline constexpr uint8_t kFigureTransparent = 15;

inline constexpr int kMessageX = 84;  // "Is this correct ?"
inline constexpr int kMessageY = 49;
inline constexpr int kSecondLineY = 60;
inline constexpr int kEntryX = 1;
inline constexpr int kEntryY = 143;

// Drawing onto any 320 x 200 picture; pixels that would fall outside the picture are dropped.
void DrawGlyphs(uint8_t* picture, const uint8_t* font, int x, int y, std::string_view text);
// A figure frame of kFigureWidth columns; columns off the screen's sides are skipped.
void DrawFigure(uint8_t* picture, const uint8_t* frame, int rows, int x, int y);
// The font's stored shadow value is drawn in the background palette's shadow entry.
void FixFontColours(uint8_t* font, int bytes);

// Loads "setup.fnt", 1.dat..6.dat, t1.dat, t2.dat and "backgr2.map" from the archive; a
// missing archive or resource takes the file error exit.
void LoadScreenResources();
// Mode 13h, the background faded in from black, the figure walking in and standing.
void StartScreen();

void DrawText(int x, int y, std::string_view text);
void DrawWalker(int x, int y, int frame);
void DrawStanding(int x, int y, int frame);
// One or two centred lines for `hundredths`, then wiped, then half a second of pause.
void ShowLine(std::string_view text, uint32_t hundredths);
// Ends early at a key; every waiting key is then thrown away.
void WaitHundredths(uint32_t hundredths);

void RedrawMessageBand();
void RedrawEntryLine();
void RedrawEntryBand();
// The whole background and the standing figure at its place.
void RedrawWholeScreen();

// 65 steps to black, then text mode.
void FadeOutScreen();
void ReleaseScreen();

// Text mode, "File Error ! Could not execute setup system !", a key, exit code 1.
[[noreturn]] void SetupFileError();

}  // namespace setup
