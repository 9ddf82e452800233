// Host keys as PC scan codes (set 1).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host {

struct ScanCode {
    uint8_t code = 0;  // 0: the PC has no such key
    bool extended = false;
};

ScanCode pc_scan_code(SDL_Scancode key);

}  // namespace host
