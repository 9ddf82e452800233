#include "host/sdl_keys.h"

#include <array>
#include <string>

#include "pc/scan_codes.h"

namespace host {
namespace {

using KeyTable = std::array<ScanCode, SDL_NUM_SCANCODES>;

// The PC's table of keys indexed by SDL scancode, through SDL's own names of its scancodes.
KeyTable by_sdl_scancode() {
    KeyTable table{};
    for (const pc::PcKey& key : pc::pc_keys()) {
        const SDL_Scancode sdl = SDL_GetScancodeFromName(std::string(key.sdl).c_str());
        if (sdl != SDL_SCANCODE_UNKNOWN) {
            table[sdl] = ScanCode{key.code, key.extended};
        }
    }
    return table;
}

}  // namespace

ScanCode pc_scan_code(SDL_Scancode key) {
    static const KeyTable table = by_sdl_scancode();
    if (key < 0 || key >= SDL_NUM_SCANCODES) {
        return {};
    }
    return table[key];
}

}  // namespace host
