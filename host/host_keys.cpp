#include "host/host_keys.h"

namespace host {
namespace {
HostKey with_alt(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_RETURN:
            return HostKey::fullscreen;
        case SDL_SCANCODE_P:
            return HostKey::pause;
        case SDL_SCANCODE_PERIOD:
            return HostKey::step;
        case SDL_SCANCODE_F12:
            return HostKey::fast_forward;
        case SDL_SCANCODE_LEFT:
            return HostKey::seek_back;
        case SDL_SCANCODE_RIGHT:
            return HostKey::seek_forward;
        case SDL_SCANCODE_PAGEUP:
            return HostKey::previous_part;
        case SDL_SCANCODE_PAGEDOWN:
            return HostKey::next_part;
        default:
            return HostKey::machine;
    }
}

HostKey with_ctrl(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_F5:
            return HostKey::screenshot;
        case SDL_SCANCODE_F6:
            return HostKey::wav;
        case SDL_SCANCODE_F7:
            return HostKey::video;
        case SDL_SCANCODE_F9:
            return HostKey::quit;
        default:
            return HostKey::machine;
    }
}
}  // namespace

HostKey host_key(SDL_Scancode key, Uint16 modifiers, bool down, bool hurrying) {
    if (key == SDL_SCANCODE_PAUSE) {
        return HostKey::pause;
    }
    if (key == SDL_SCANCODE_F12 && !down && hurrying) {
        return HostKey::fast_forward;
    }
    if ((modifiers & KMOD_ALT) != 0) {
        if (const HostKey k = with_alt(key); k != HostKey::machine) {
            return k;
        }
    }
    if ((modifiers & KMOD_CTRL) != 0) {
        return with_ctrl(key);
    }
    return HostKey::machine;
}

Seek seek_of(HostKey key) {
    switch (key) {
        case HostKey::seek_back:
            return Seek::back;
        case HostKey::seek_forward:
            return Seek::forward;
        case HostKey::previous_part:
            return Seek::previous_part;
        case HostKey::next_part:
            return Seek::next_part;
        default:
            return Seek::none;
    }
}

}  // namespace host
