// The window's transport: pause, one frame on, fast-forward and seeks, on host keys that no
// program of the show reads. The clock's rate does the pausing and the hurrying.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host {

enum class Seek : uint8_t { none, back, forward, previous_part, next_part };

inline constexpr int32_t kFastForwardRate = 64;  // eighths of real time: 8 times
inline constexpr int64_t kSeekStepNs = 10 * 1000000000LL;

// Takes Pause and Alt+P (pause, resume), Alt+. (a frame on, while paused), Alt+F12 (held:
// fast-forward), Alt+Left / Alt+Right, Alt+PageUp / Alt+PageDown (seeks). False for any key
// that belongs to the machine.
bool transport_key(const SDL_KeyboardEvent& key);
// The seek asked for since the last call.
Seek transport_take_seek();
bool transport_paused();

}  // namespace host
