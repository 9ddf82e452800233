// The end of the show: the closing text screen, the music faded out and stopped.
#pragma once

namespace loader {

inline constexpr const char* kClosingScreen = "vandrope.bin";

[[noreturn]] void EndShow();

}  // namespace loader
