// The keys the viewer keeps for itself; every other key belongs to the machine. All of them
// are taken with Alt or Ctrl, or are keys no program of the show reads (Pause, F1). Keys named
// for the character they print (Alt+P, Alt+.) follow the keyboard's layout.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/core/transport.h"

namespace host {

enum class HostKey : uint8_t {
    machine,        // not a host key: it goes to the machine
    fullscreen,     // Alt+Enter
    screenshot,     // Ctrl+F5
    wav,            // Ctrl+F6: start or stop a WAV
    video,          // Ctrl+F7: start or stop a video
    mute,           // Ctrl+F8
    quit,           // Ctrl+F9
    kept,           // Ctrl+F10: kept from the machine, which would take it as F10
    slower,         // Ctrl+F11: one speed step down
    faster,         // Ctrl+F12: one speed step up
    volume_down,    // Alt+Down
    volume_up,      // Alt+Up
    help,           // F1: the keys, over the picture
    display,        // Alt+O: where the run is, over the picture
    pause,          // Pause, Alt+P
    step,           // Alt+. (period): one frame on, while paused
    fast_forward,   // Alt+F12, while held
    seek_back,      // Alt+Left: 10 s back
    seek_forward,   // Alt+Right: 10 s on
    previous_part,  // Alt+PageUp
    next_part,      // Alt+PageDown
};

// What a key event is to the viewer: key where it is, printing as character in the layout.
// hurrying: a fast-forward is held, whose F12 release ends it even when Alt went up first.
HostKey host_key(SDL_Scancode key, SDL_Keycode character, Uint16 modifiers, bool down,
                 bool hurrying);
// The seek a host key asks for; Seek::none for any other.
Seek seek_of(HostKey key);

}  // namespace host
