// The window: the newest published frame at 4:3 with sharp pixels, keys into the machine.
#pragma once

#include <string>

namespace host {

struct WindowSettings {
    bool fullscreen = false;
    int scale = 3;
    std::string title = "Korvelta";
};

std::string window_open(const WindowSettings& settings);
// Handles events and shows a new frame if one was published; waits at most timeout_ms for
// an event. Returns false once the user asked to quit (closed the window, Ctrl+F9).
bool window_pump(int timeout_ms);
void window_close();
void window_set_title(const std::string& title);
// True once a key meant for the machine went down since the last call.
bool window_take_key_press();

}  // namespace host
