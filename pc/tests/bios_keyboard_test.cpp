#include "pc/bios_keyboard.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "pc/keyboard.h"
#include "pc/tests/machine_fixture.h"

namespace {

struct Translation {
    const char* name;
    std::initializer_list<uint8_t> codes;  // set-1 scan codes, in the order the keys went
    uint16_t key;                          // the BIOS key word: scan code high, ASCII low
};

// Every sequence releases what it pressed and toggles Caps Lock back off.
const Translation kTranslations[] = {
    {"a letter", {0x1E, 0x9E}, 0x1E61},
    {"Shift and a letter", {0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41},
    {"Caps Lock and a letter", {0x3A, 0xBA, 0x1E, 0x9E, 0x3A, 0xBA}, 0x1E41},
    {"Caps Lock, Shift and a letter", {0x3A, 0xBA, 0x2A, 0x1E, 0x9E, 0xAA, 0x3A, 0xBA}, 0x1E61},
    {"Caps Lock and a digit", {0x3A, 0xBA, 0x02, 0x82, 0x3A, 0xBA}, 0x0231},
    {"Shift and a digit", {0x2A, 0x02, 0x82, 0xAA}, 0x0221},
    {"Ctrl and a letter", {0x1D, 0x1E, 0x9E, 0x9D}, 0x1E01},
    {"an extended arrow", {0xE0, 0x48, 0xE0, 0xC8}, 0x4800},
};

TEST(BiosKeyboard, TranslatesWithShiftCapsLockAndCtrl) {
    pc_test::headless_machine();
    pc::install_bios_keyboard();
    for (const Translation& t : kTranslations) {
        for (uint8_t code : t.codes) {
            ASSERT_TRUE(pc::queue_scan_code(code));
        }
        ASSERT_TRUE(pc::bios_key_available()) << t.name;
        EXPECT_EQ(pc::bios_read_key(), t.key) << t.name;
        EXPECT_FALSE(pc::bios_key_available()) << t.name << ": one key word per stroke";
    }
}

}  // namespace
