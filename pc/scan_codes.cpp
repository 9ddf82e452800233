/*
 * Holds one constant table that ties each key's scan code to its names, and gives two ways into
 * it: the whole table as a read-only view, or a search for a single key by its script name.
 * Nothing is built or changed at run time, so results point straight into the table and stay valid
 * for the life of the program.
 */
#include "pc/scan_codes.h"

namespace pc {
namespace {

// A code alone does not identify a row; the code and the extended flag together do. 0x48 without
// the prefix is keypad 8, with it the Up arrow, and 0x1C is Enter or keypad Enter in the same way.
// Plain keys come first in code order, extended ones after them. A script name that is not empty
// must stay unique, because the search by name stops at the first match; a key the script cannot
// type gets an empty one.
constexpr PcKey kKeys[] = {
    {0x01, false, "esc", "Escape", "Escape"},
    {0x02, false, "1", "1", "Digit1"},
    {0x03, false, "2", "2", "Digit2"},
    {0x04, false, "3", "3", "Digit3"},
    {0x05, false, "4", "4", "Digit4"},
    {0x06, false, "5", "5", "Digit5"},
    {0x07, false, "6", "6", "Digit6"},
    {0x08, false, "7", "7", "Digit7"},
    {0x09, false, "8", "8", "Digit8"},
    {0x0A, false, "9", "9", "Digit9"},
    {0x0B, false, "0", "0", "Digit0"},
    {0x0C, false, "", "-", "Minus"},
    {0x0D, false, "", "=", "Equal"},
    {0x0E, false, "backspace", "Backspace", "Backspace"},
    {0x0F, false, "tab", "Tab", "Tab"},
    {0x10, false, "q", "Q", "KeyQ"},
    {0x11, false, "w", "W", "KeyW"},
    {0x12, false, "e", "E", "KeyE"},
    {0x13, false, "r", "R", "KeyR"},
    {0x14, false, "t", "T", "KeyT"},
    {0x15, false, "y", "Y", "KeyY"},
    {0x16, false, "u", "U", "KeyU"},
    {0x17, false, "i", "I", "KeyI"},
    {0x18, false, "o", "O", "KeyO"},
    {0x19, false, "p", "P", "KeyP"},
    {0x1A, false, "", "[", "BracketLeft"},
    {0x1B, false, "", "]", "BracketRight"},
    {0x1C, false, "enter", "Return", "Enter"},
    {0x1D, false, "", "Left Ctrl", "ControlLeft"},
    {0x1E, false, "a", "A", "KeyA"},
    {0x1F, false, "s", "S", "KeyS"},
    {0x20, false, "d", "D", "KeyD"},
    {0x21, false, "f", "F", "KeyF"},
    {0x22, false, "g", "G", "KeyG"},
    {0x23, false, "h", "H", "KeyH"},
    {0x24, false, "j", "J", "KeyJ"},
    {0x25, false, "k", "K", "KeyK"},
    {0x26, false, "l", "L", "KeyL"},
    {0x27, false, "", ";", "Semicolon"},
    {0x28, false, "", "'", "Quote"},
    {0x29, false, "", "`", "Backquote"},
    {0x2A, false, "", "Left Shift", "ShiftLeft"},
    {0x2B, false, "", "\\", "Backslash"},
    {0x2C, false, "z", "Z", "KeyZ"},
    {0x2D, false, "x", "X", "KeyX"},
    {0x2E, false, "c", "C", "KeyC"},
    {0x2F, false, "v", "V", "KeyV"},
    {0x30, false, "b", "B", "KeyB"},
    {0x31, false, "n", "N", "KeyN"},
    {0x32, false, "m", "M", "KeyM"},
    {0x33, false, "", ",", "Comma"},
    {0x34, false, "", ".", "Period"},
    {0x35, false, "", "/", "Slash"},
    {0x36, false, "", "Right Shift", "ShiftRight"},
    {0x37, false, "", "Keypad *", "NumpadMultiply"},
    {0x38, false, "", "Left Alt", "AltLeft"},
    {0x39, false, "space", "Space", "Space"},
    {0x3A, false, "", "CapsLock", "CapsLock"},
    {0x3B, false, "f1", "F1", "F1"},
    {0x3C, false, "f2", "F2", "F2"},
    {0x3D, false, "f3", "F3", "F3"},
    {0x3E, false, "f4", "F4", "F4"},
    {0x3F, false, "f5", "F5", "F5"},
    {0x40, false, "f6", "F6", "F6"},
    {0x41, false, "f7", "F7", "F7"},
    {0x42, false, "f8", "F8", "F8"},
    {0x43, false, "f9", "F9", "F9"},
    {0x44, false, "f10", "F10", "F10"},
    {0x45, false, "", "Numlock", "NumLock"},
    {0x46, false, "", "ScrollLock", "ScrollLock"},
    {0x47, false, "", "Keypad 7", "Numpad7"},
    {0x48, false, "", "Keypad 8", "Numpad8"},
    {0x49, false, "", "Keypad 9", "Numpad9"},
    {0x4A, false, "", "Keypad -", "NumpadSubtract"},
    {0x4B, false, "", "Keypad 4", "Numpad4"},
    {0x4C, false, "", "Keypad 5", "Numpad5"},
    {0x4D, false, "", "Keypad 6", "Numpad6"},
    {0x4E, false, "", "Keypad +", "NumpadAdd"},
    {0x4F, false, "", "Keypad 1", "Numpad1"},
    {0x50, false, "", "Keypad 2", "Numpad2"},
    {0x51, false, "", "Keypad 3", "Numpad3"},
    {0x52, false, "", "Keypad 0", "Numpad0"},
    {0x53, false, "", "Keypad .", "NumpadDecimal"},
    {0x57, false, "f11", "F11", "F11"},
    {0x58, false, "f12", "F12", "F12"},
    {0x1C, true, "", "Keypad Enter", "NumpadEnter"},
    {0x1D, true, "", "Right Ctrl", "ControlRight"},
    {0x35, true, "", "Keypad /", "NumpadDivide"},
    {0x38, true, "", "Right Alt", "AltRight"},
    {0x47, true, "", "Home", "Home"},
    {0x48, true, "up", "Up", "ArrowUp"},
    {0x49, true, "", "PageUp", "PageUp"},
    {0x4B, true, "left", "Left", "ArrowLeft"},
    {0x4D, true, "right", "Right", "ArrowRight"},
    {0x4F, true, "", "End", "End"},
    {0x50, true, "down", "Down", "ArrowDown"},
    {0x51, true, "", "PageDown", "PageDown"},
    {0x52, true, "", "Insert", "Insert"},
    {0x53, true, "", "Delete", "Delete"},
};

}  // namespace

// The view covers every row, including those without a script name, so a caller that lists script
// keys has to skip the empty ones.
std::span<const PcKey> pc_keys() {
    return kKeys;
}

// The match is exact and case-sensitive: "up" gives the extended 0x48 row, while "Up", which is
// SDL's name for it, gives nullptr.
const PcKey* key_named_in_script(std::string_view name) {
    // Keys without a script name store an empty string, so an empty name would otherwise match the
    // first of them, the minus key at 0x0C.
    if (name.empty()) {
        return nullptr;
    }
    // Iterating by reference matters, as the address returned must be that of the table's row and
    // not of a loop copy.
    for (const PcKey& key : kKeys) {
        if (key.script == name) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace pc
