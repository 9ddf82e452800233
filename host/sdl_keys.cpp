/*
 * Translates SDL key positions into PC scan codes, each with a flag for the keys a PC keyboard
 * sends with an E0 prefix. Runs of keys go through a table or simple arithmetic, the rest through
 * a switch. Positions count, not labels: on a French keyboard the key marked A sits where Q is on
 * a US one and gives 0x10.
 */
#include "host/sdl_keys.h"

namespace host {

ScanCode pc_scan_code(SDL_Scancode key) {
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) {
        // SDL numbers the letters alphabetically, while PC codes follow the keyboard's rows, hence
        // a table: A is 0x1E, but Q and W are 0x10 and 0x11.
        static constexpr uint8_t kLetters[26] = {
            0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
            0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return {kLetters[key - SDL_SCANCODE_A], false};
    }
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0) {
        // Both orders put 0 after 9, so 1 gives 0x02, 9 gives 0x0A and 0 gives 0x0B.
        return {static_cast<uint8_t>(0x02 + (key - SDL_SCANCODE_1)), false};
    }
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) {
        // F1 gives 0x3B and F10 0x44. F11 and F12 do not continue this run and have their own
        // cases below.
        return {static_cast<uint8_t>(0x3B + (key - SDL_SCANCODE_F1)), false};
    }
    switch (key) {
        case SDL_SCANCODE_ESCAPE:
            return {0x01, false};
        case SDL_SCANCODE_MINUS:
            return {0x0C, false};
        case SDL_SCANCODE_EQUALS:
            return {0x0D, false};
        case SDL_SCANCODE_BACKSPACE:
            return {0x0E, false};
        case SDL_SCANCODE_TAB:
            return {0x0F, false};
        case SDL_SCANCODE_LEFTBRACKET:
            return {0x1A, false};
        case SDL_SCANCODE_RIGHTBRACKET:
            return {0x1B, false};
        case SDL_SCANCODE_RETURN:
            return {0x1C, false};
        case SDL_SCANCODE_KP_ENTER:
            // The same byte as Return; only the flag tells the two apart, as with the right Ctrl
            // and Alt.
            return {0x1C, true};
        case SDL_SCANCODE_LCTRL:
            return {0x1D, false};
        case SDL_SCANCODE_RCTRL:
            return {0x1D, true};
        case SDL_SCANCODE_SEMICOLON:
            return {0x27, false};
        case SDL_SCANCODE_APOSTROPHE:
            return {0x28, false};
        case SDL_SCANCODE_GRAVE:
            return {0x29, false};
        case SDL_SCANCODE_LSHIFT:
            return {0x2A, false};
        case SDL_SCANCODE_BACKSLASH:
            return {0x2B, false};
        case SDL_SCANCODE_COMMA:
            return {0x33, false};
        case SDL_SCANCODE_PERIOD:
            return {0x34, false};
        case SDL_SCANCODE_SLASH:
            return {0x35, false};
        case SDL_SCANCODE_RSHIFT:
            return {0x36, false};
        case SDL_SCANCODE_LALT:
            return {0x38, false};
        case SDL_SCANCODE_RALT:
            return {0x38, true};
        case SDL_SCANCODE_SPACE:
            return {0x39, false};
        case SDL_SCANCODE_CAPSLOCK:
            return {0x3A, false};
        case SDL_SCANCODE_F11:
            return {0x57, false};
        case SDL_SCANCODE_F12:
            return {0x58, false};
        case SDL_SCANCODE_UP:
            // The arrows and the block from Home to Delete share their bytes with the numeric
            // keypad, so they need the flag.
            return {0x48, true};
        case SDL_SCANCODE_DOWN:
            return {0x50, true};
        case SDL_SCANCODE_LEFT:
            return {0x4B, true};
        case SDL_SCANCODE_RIGHT:
            return {0x4D, true};
        case SDL_SCANCODE_HOME:
            return {0x47, true};
        case SDL_SCANCODE_END:
            return {0x4F, true};
        case SDL_SCANCODE_PAGEUP:
            return {0x49, true};
        case SDL_SCANCODE_PAGEDOWN:
            return {0x51, true};
        case SDL_SCANCODE_INSERT:
            return {0x52, true};
        case SDL_SCANCODE_DELETE:
            return {0x53, true};
        default:
            // Keys without a case, such as Print Screen, give a default ScanCode.
            return {};
    }
}

}  // namespace host
