// The PC's keys as set-1 scan codes, each with the names the ways of typing it know it by:
// the key script's, SDL's (the window) and the browser's KeyboardEvent.code (the page). The
// one table of keys: the key script, host/sdl_keys and the page's generated table read it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pc {

// Sent before the make or break code of an extended key.
inline constexpr uint8_t kExtendedPrefix = 0xE0;

struct PcKey {
    uint8_t code;             // the make code; the break code adds kBreakBit
    bool extended;            // sent after kExtendedPrefix
    std::string_view script;  // the key script's name; empty when the script has none
    std::string_view sdl;     // SDL's name of the scancode (SDL_GetScancodeName)
    std::string_view dom;     // KeyboardEvent.code
};

std::span<const PcKey> pc_keys();

// The key the key script calls name, or nullptr when it has no key of that name.
const PcKey* key_named_in_script(std::string_view name);

}  // namespace pc
