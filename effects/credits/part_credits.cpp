// part_credits: pictures and credit lines scroll up over a star field.
//
// The VGA runs unchained with 1024-pixel lines, so its 256 KB hold 256 rows of a circular
// virtual screen; only the row just below the window is drawn each frame and the display
// start does the scrolling. The palette of everything is font2.pal's: the pictures and the
// font share it, and the stars fly wherever entry 34, the background, shows.
#include <cstring>

#include "effects/credits/credits_scroller.h"
#include "effects/credits/credits_text.h"
#include "effects/credits/unchained_vga.h"
#include "effects/shared/palette_fade.h"
#include "pc/boot.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kFadeSteps = 64;
constexpr int kPictures = 3;
constexpr int kFontGlyphs = 59;
constexpr uint32_t kFontBytes = kFontGlyphs * credits::kGlyphBytes;
constexpr const char* kPictureNames[kPictures] = {"1.map", "2.map", "3.map"};

uint8_t* TargetPalette = nullptr;
uint8_t* Pictures[kPictures] = {};
uint8_t* Font = nullptr;
uint8_t* TextTable = nullptr;
uint8_t* CurrentPalette = nullptr;
credits::Scroller Scroll;

// Runs first in ExitPart, on every way out but the file error: the next program finds the
// mode 13h layout with a cleared screen.
void RestoreDisplay() {
    credits::ClearVideoMemory();
    credits::SetDisplayStart(0, 0);
    credits::LeaveUnchainedMode();
}

void ReadResource(const char* name, uint8_t* destination, uint32_t bytes) {
    runtime::FindPartResource(name);
    runtime::ReadPayloadChecked(destination, bytes);
}

void ReadPicture(const char* name, uint8_t* picture) {
    ReadResource(name, TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(picture, runtime::kScreenBytes);
}

void ScrollPictureIn(const uint8_t* picture) {
    for (int row = 0; row < credits::kScreenRows; ++row) {
        credits::DrawPictureRow(picture, row, Scroll.write_row);
        credits::ScrollStep(Scroll);
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::FrameConfig frame;
    frame.video_routines = false;
    frame.restore_display = RestoreDisplay;
    runtime::StartPart(frame);
    TargetPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    for (uint8_t*& picture : Pictures) {
        picture = runtime::AllocBuffer(runtime::kScreenBytes);
    }
    Font = runtime::AllocBuffer(kFontBytes);
    TextTable = runtime::AllocBuffer(credits::kTextTableBytes);
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    runtime::InstallKeyboardHandler();
    runtime::EnterStandaloneMode();

    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);
    credits::EnterUnchainedMode(credits::kVirtualWidth);
    credits::ClearVideoMemory();

    runtime::OpenPartArchive();
    for (int i = 0; i < kPictures; ++i) {
        ReadPicture(kPictureNames[i], Pictures[i]);
    }
    ReadResource("font2.pal", TargetPalette, runtime::kPaletteBytes);
    ReadResource("font2.fnt", Font, kFontBytes);

    credits::SetUpTextTable(TextTable);
    credits::InitStars(Scroll.stars);
    Scroll.display_row = 0;
    Scroll.write_row = credits::kScreenRows;

    for (int row = 0; row < credits::kScreenRows; ++row) {
        credits::DrawPictureRow(Pictures[0], row, static_cast<uint16_t>(row));
    }
    for (int step = 0; step < kFadeSteps; ++step) {
        fx::FadeInStep(CurrentPalette, TargetPalette);
        runtime::SetPalette(CurrentPalette);
    }
    ScrollPictureIn(Pictures[1]);
    ScrollPictureIn(Pictures[2]);
    for (int line = 1; line <= credits::kTextLines; ++line) {
        credits::ScrollTextLine(Scroll, Font, credits::TextLine(TextTable, line),
                                credits::LineColourOffset(line));
    }
    for (int step = 0; step < kFadeSteps; ++step) {
        credits::UpdateStars(Scroll.stars, Scroll.display_row);
        fx::FadeOutStep(CurrentPalette);
        runtime::SetPalette(CurrentPalette);
    }
    runtime::ExitPart();
}
