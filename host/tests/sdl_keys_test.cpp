/*
 * Checks the mapping from SDL scancodes to PC scan codes from three sides: the shared key table
 * looked up through SDL's own key names, hand-picked pairs that share one code, and inputs that
 * must give no code. The tests share no state, so their order is free. SDL is not initialised,
 * since its name lookups work without that.
 */
#include "host/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/scan_codes.h"

namespace {

TEST(SdlKeys, EveryKeyOfTheTableComesFromItsSdlScancode) {
    for (const pc::PcKey& key : pc::pc_keys()) {
        const std::string name(key.sdl);
        const SDL_Scancode sdl = SDL_GetScancodeFromName(name.c_str());
        ASSERT_NE(sdl, SDL_SCANCODE_UNKNOWN) << "SDL has no scancode named " << name;
        // SDL's lookup by name ignores case, so reading the name back catches a table entry whose
        // letters differ only in case.
        EXPECT_EQ(SDL_GetScancodeName(sdl), name);
        const host::ScanCode pc = host::pc_scan_code(sdl);
        EXPECT_EQ(pc.code, key.code) << name;
        EXPECT_EQ(pc.extended, key.extended) << name;
    }
}

TEST(SdlKeys, TheExtendedKeysAndTheirTwins) {
    struct Case {
        SDL_Scancode sdl;
        uint8_t code;
        bool extended;
    };
    // Each pair has one code and differs in the extended flag alone: 0x48 is keypad 8 without it
    // and Up with it.
    for (const Case& c : {Case{SDL_SCANCODE_RETURN, 0x1C, false},
                          {SDL_SCANCODE_KP_ENTER, 0x1C, true},
                          {SDL_SCANCODE_LCTRL, 0x1D, false},
                          {SDL_SCANCODE_RCTRL, 0x1D, true},
                          {SDL_SCANCODE_LALT, 0x38, false},
                          {SDL_SCANCODE_RALT, 0x38, true},
                          {SDL_SCANCODE_KP_8, 0x48, false},
                          {SDL_SCANCODE_UP, 0x48, true},
                          {SDL_SCANCODE_SLASH, 0x35, false},
                          {SDL_SCANCODE_KP_DIVIDE, 0x35, true}}) {
        const host::ScanCode pc = host::pc_scan_code(c.sdl);
        EXPECT_EQ(pc.code, c.code) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(pc.extended, c.extended) << SDL_GetScancodeName(c.sdl);
    }
}

TEST(SdlKeys, KeysThePcLacksAndCodesOutOfRangeGiveNoScanCode) {
    // Plain ints, because -1 and SDL_NUM_SCANCODES lie just outside the range on either side and
    // name no key.
    for (const int sdl :
         {int{SDL_SCANCODE_UNKNOWN}, int{SDL_SCANCODE_F13}, int{SDL_SCANCODE_LGUI},
          int{SDL_SCANCODE_APPLICATION}, int{SDL_SCANCODE_NONUSHASH}, -1, int{SDL_NUM_SCANCODES}}) {
        EXPECT_EQ(host::pc_scan_code(static_cast<SDL_Scancode>(sdl)).code, 0) << sdl;
    }
}

}  // namespace
