// part_swing: the end picture swings in from the right with its rows sheared, wags once
// about its top edge, rests, and melts from the top down into a blur.
#include <cstring>

#include "effects/shared/angles.h"
#include "effects/shared/hundredths.h"
#include "effects/swing/swing.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kSwingInFirst = 90;
constexpr int kSwingInLast = 180;
constexpr int kWagStep = 5;
constexpr int kFullCircle = 360;
constexpr uint32_t kRestPause = 200;
constexpr int kMeltRowBytes = swing::kMeltRight - swing::kRestLeft + 1;
constexpr int32_t kMeltAtBottomFrames = 70;

uint8_t Picture[swing::kPictureBytes];
// Held in 32 bits because a sine times a distance outgrows 16: at 90 degrees the bottom row gives
// 127 * 402 = 51054.
int32_t S[fx::kAngleEntries];
int32_t R[swing::kPictureSize];
uint8_t* Palette = nullptr;
uint8_t* Capture = nullptr;

void PlacePicture(int angle, swing::Phase phase) {
    runtime::WaitRetrace();
    for (int row = 0; row < swing::kPictureSize; ++row) {
        swing::PlaceRow(pc::video_window(), Picture, row, angle, R, S, phase);
    }
}

// The limit grows from 51 by one row a frame, so 99 frames pass before it stands at 150; the
// counter then climbs from 0 to 71, which adds 71 frames and makes 170. StopFlag is tested once a
// frame, before the filter runs.
void Melt() {
    int16_t limit = swing::kMeltFirstLimit;
    int32_t counter = 0;
    while (!runtime::StopFlag && counter <= kMeltAtBottomFrames) {
        swing::MeltRows(Capture, limit);
        // The filter sets no pace of its own: one frame a retrace, like every unpaced loop here.
        runtime::WaitRetrace();
        for (int y = swing::kTop; y <= swing::kMeltLastRow; ++y) {
            const int offset = y * swing::kScreenWidth + swing::kRestLeft;
            runtime::FastMove(Capture + offset, pc::video_window() + offset, kMeltRowBytes);
        }
        if (limit == swing::kMeltLastRow) {
            ++counter;
        } else {
            ++limit;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::StartPart(runtime::FrameConfig{});
    for (int a = 0; a < fx::kAngleEntries; ++a) {
        S[a] = fx::Sin(a);
    }
    runtime::OpenPartArchive();
    runtime::FindPartResource("endpicb.dat");
    runtime::EnterStandaloneMode();
    Palette = runtime::AllocBuffer(runtime::kPaletteBytes);
    Capture = runtime::AllocBuffer(runtime::kScreenBytes);
    runtime::InstallKeyboardHandler();
    // The payload holds the palette first and the picture right after it, so these two reads
    // cannot change places.
    runtime::ReadPayloadChecked(Palette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(Picture, swing::kPictureBytes);
    runtime::SetPalette(Palette);

    swing::SwingInDistances(R);
    for (int a = kSwingInFirst; a <= kSwingInLast; ++a) {
        PlacePicture(a, swing::Phase::swing_in);
    }
    // The sine is 0 at 180 degrees, where the phases meet, so exchanging the distances there
    // causes no jump.
    swing::WagDistances(R);
    int16_t angle = kSwingInLast;
    do {
        angle = static_cast<int16_t>(angle + kWagStep);
        // The loop ends only on exactly 360. Steps of 5 from 180 land on it after 36 placements;
        // the cap matters for a step that would overshoot.
        if (angle > kFullCircle) {
            angle = kFullCircle;
        }
        PlacePicture(angle, swing::Phase::wag);
    } while (angle != kFullCircle);

    fx::WaitHundredths(kRestPause);
    // Melt filters this copy, not video memory, so it has to be taken once the picture is at rest.
    runtime::FastMove(pc::video_window(), Capture, runtime::kScreenBytes);
    Melt();
    runtime::ExitPart();
}
