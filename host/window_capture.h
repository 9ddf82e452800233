// Captures from the window: Ctrl+F5 a screenshot (the machine's own picture and the 4:3
// picture as the window shows it), Ctrl+F6 a WAV and Ctrl+F7 a video, started and stopped by
// the key. Each file goes to the capture directory; where it went is said on standard error
// and in a notice over the picture.
#pragma once

#include <string>

#include "pc/machine.h"

namespace host {

struct CaptureSettings {
    std::string dir;  // the capture directory
    int video_width = 0;
    int video_height = 0;
    bool silent = false;  // the machine has no sound card
};

void capture_configure(const CaptureSettings& settings);
// frame: the picture on the screen; shown_width x shown_height: its 4:3 size in the window.
void capture_screenshot(const pc::FrameSlot& frame, int shown_width, int shown_height);
void capture_toggle_wav();
void capture_toggle_video();
// The run ends: a capture still going is closed whole and said where it went.
void capture_stop_all();

}  // namespace host
