/*
 * Ends the loader: text mode comes back, the closing screen is read straight into text memory, the
 * music is turned down step by step and stopped, and the program terminates. A closing file that
 * cannot be read whole raises a runtime error before the fade.
 */
#include "loader/closing.h"

#include "loader/delay.h"
#include "loader/loader_state.h"
#include "pc/bios_video.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/vga.h"
#include "soundkit/player.h"

namespace loader {
namespace {

constexpr uint32_t kTextScreenBytes = 4000;
constexpr uint8_t kBottomRow = 24;
constexpr uint16_t kFadeStepMs = 30;
constexpr uint8_t kLoaderDone = 0;

void LoadClosingScreen() {
    const pc::DosResult opened = pc::dos_open(kClosingScreen, pc::OpenMode::read);
    if (!opened.ok()) {
        pc::runtime_error(static_cast<uint8_t>(opened.error));
    }
    const int handle = static_cast<int>(opened.value);
    const pc::DosResult got = pc::dos_read(handle, pc::text_window(), kTextScreenBytes);
    if (!got.ok()) {
        pc::runtime_error(static_cast<uint8_t>(got.error));
    }
    // A read that ends early is still a successful one, so the length is checked separately.
    if (got.value != kTextScreenBytes) {
        pc::runtime_error(pc::kRuntimeDiskRead);
    }
    pc::dos_close(handle);
}

}  // namespace

void EndShow() {
    pc::bios_set_video_mode(pc::kTextMode3);
    pc::bios_set_cursor(kBottomRow, 0);
    LoadClosingScreen();
    if (SoundOn) {
        // The counter is signed so that it can pass below zero and end the loop.
        for (int volume = soundkit::kMaxVolume; volume >= 0; --volume) {
            soundkit::SetVolume(static_cast<uint8_t>(volume));
            Delay(kFadeStepMs);
        }
        soundkit::StopModule();
    }
    pc::dos_terminate(kLoaderDone);
}

}  // namespace loader
