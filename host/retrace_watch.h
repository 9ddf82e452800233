// A thread of pcrun that publishes every retrace no program reached a moment after it: while a
// child starts or ends, or a program computes without calling into the machine. It runs apart
// from the window's loop, so a slow present never costs a frame.
#pragma once

namespace host {

void retrace_watch_start();
void retrace_watch_stop();

}  // namespace host
