// A short line the window draws over its picture for a few seconds. It lives in the window's
// output only: no frame slot, frame log, recording or machine screenshot ever carries it.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Replaces the notice shown; safe from any thread.
void window_notice(const std::string& text);

// Window side. True when a new notice is not drawn yet or a drawn one has just expired, so the
// window presents its picture again even when the machine's frame did not change.
bool window_notice_due();
// Whether a notice is to be drawn now.
bool window_notice_showing();
// Draws the notice into ARGB8888 pixels of the window's output, at the bottom left, in the
// machine's 8x8 font scaled with the picture.
void draw_window_notice(uint8_t* pixels, int pitch, int width, int height);

}  // namespace host
