/*
 * Decides whether a key event is the viewer's or goes on to the machine. host_key tries the keys
 * that need no modifier, then the Alt keys, then the Ctrl keys, and HostKey::machine means no
 * match at each stage. No state is kept here, so the caller has to say whether a fast-forward is
 * held.
 */
#include "host/host_keys.h"

namespace host {
namespace {
// Letters and digits are found by what they print; a punctuation key the layout moves (the
// period is a shifted key in AZERTY) is also found where it sits on a US keyboard.
HostKey by_character(SDL_Scancode key, SDL_Keycode character) {
    if (character == SDLK_p) {
        return HostKey::pause;
    }
    if (character == SDLK_PERIOD) {
        return HostKey::step;
    }
    if (character == SDLK_o) {
        return HostKey::display;
    }
    const bool letter_or_digit = (character >= SDLK_a && character <= SDLK_z) ||
                                 (character >= SDLK_0 && character <= SDLK_9);
    // In AZERTY this key prints a colon and still steps. In Dvorak it prints v, and the letter
    // test leaves it to the machine.
    if (key == SDL_SCANCODE_PERIOD && !letter_or_digit) {
        return HostKey::step;
    }
    return HostKey::machine;
}

HostKey with_alt(SDL_Scancode key, SDL_Keycode character) {
    if (const HostKey k = by_character(key, character); k != HostKey::machine) {
        return k;
    }
    switch (key) {
        case SDL_SCANCODE_RETURN:
            return HostKey::fullscreen;
        case SDL_SCANCODE_UP:
            return HostKey::volume_up;
        case SDL_SCANCODE_DOWN:
            return HostKey::volume_down;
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
        case SDL_SCANCODE_F8:
            return HostKey::mute;
        case SDL_SCANCODE_F9:
            return HostKey::quit;
        case SDL_SCANCODE_F10:
            return HostKey::kept;
        case SDL_SCANCODE_F11:
            return HostKey::slower;
        case SDL_SCANCODE_F12:
            return HostKey::faster;
        default:
            return HostKey::machine;
    }
}
}  // namespace

HostKey host_key(SDL_Scancode key, SDL_Keycode character, Uint16 modifiers, bool down,
                 bool hurrying) {
    if (key == SDL_SCANCODE_PAUSE) {
        return HostKey::pause;
    }
    // With Alt or Ctrl down F1 is in neither table below, so the machine gets it; Shift+F1 is
    // still help.
    if (key == SDL_SCANCODE_F1 && (modifiers & (KMOD_ALT | KMOD_CTRL)) == 0) {
        return HostKey::help;
    }
    // This has to come before the modifier tests. With Alt already up, the release would otherwise
    // read as faster if Ctrl is down, or go to the machine, and the fast-forward would not end.
    if (key == SDL_SCANCODE_F12 && !down && hurrying) {
        return HostKey::fast_forward;
    }
    if ((modifiers & KMOD_ALT) != 0) {
        // An Alt key without a match falls through, so Ctrl+Alt+F5 is still a screenshot.
        if (const HostKey k = with_alt(key, character); k != HostKey::machine) {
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
