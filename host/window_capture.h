// Captures from the window: Ctrl+F5 a screenshot (the machine's own picture and the 4:3
// picture as the window shows it), Ctrl+F6 a WAV and Ctrl+F7 a video, started and stopped by
// the key. Each file goes to the capture directory; where it went is said on standard error
// and in a notice over the picture.
#pragma once

#include <memory>
#include <string>

#include "host/core/notices.h"
#include "host/recorder.h"
#include "pc/machine.h"

namespace host {

struct CaptureSettings {
    std::string dir;  // the capture directory
    int video_width = 0;
    int video_height = 0;
    bool silent = false;  // the machine has no sound card
};

class WindowCaptures {
  public:
    WindowCaptures(const CaptureSettings& settings, Notices& notices)
        : settings_(settings), notices_(notices) {}

    // frame: the picture on the screen; shown_width x shown_height: its 4:3 size in the window.
    void screenshot(const pc::FrameSlot& frame, int shown_width, int shown_height);
    void toggle_wav();
    void toggle_video();
    // A seek or the end of the run: a capture still going is closed whole and said where it
    // went.
    void stop_all();
    // A seek: the captures going on hold while the machine is replaced, and go on after it.
    void pause_all();
    void resume_all();
    bool recording() const { return wav_ != nullptr || video_ != nullptr; }

  private:
    void say(const std::string& text);
    std::string new_path(const char* suffix, std::string& path);
    void stop(std::unique_ptr<Recorder>& recorder, const std::string& path, const char* what);

    CaptureSettings settings_;
    Notices& notices_;
    std::unique_ptr<Recorder> wav_;
    std::string wav_path_;
    std::unique_ptr<Recorder> video_;
    std::string video_path_;
};

}  // namespace host
