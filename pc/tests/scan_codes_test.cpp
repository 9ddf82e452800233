/*
 * Checks the key table against itself and against the key-script parser. For each key with a
 * script name, the codes the parser yields are compared with the press and release built from the
 * table entry. All parses fill one static KeyScript, so each must replace what the last one left,
 * count included.
 */
#include "pc/scan_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/key_script.h"
#include "pc/keyboard.h"

namespace {

pc::KeyScript& script() {
    static pc::KeyScript s;
    return s;
}

std::vector<uint8_t> scripted_codes(const std::string& text) {
    std::vector<uint8_t> codes;
    EXPECT_EQ(pc::parse_key_script(text, script()), "") << text;
    for (int i = 0; i < script().count; ++i) {
        codes.push_back(script().keys[i].scan_code);
    }
    return codes;
}

// The press comes first, then the release, which is the same code with the break bit; an extended
// key repeats its prefix before both. Code 48h extended gives prefix, 48h, prefix, C8h.
std::vector<uint8_t> stroke(const pc::PcKey& key) {
    std::vector<uint8_t> codes;
    for (const uint8_t bit : {uint8_t{0}, pc::kBreakBit}) {
        if (key.extended) {
            codes.push_back(pc::kExtendedPrefix);
        }
        codes.push_back(static_cast<uint8_t>(key.code | bit));
    }
    return codes;
}

TEST(ScanCodes, EveryKeyAndEveryNameIsInTheTableOnce) {
    // The code alone is not unique: 48h is keypad 8, and with the prefix the up arrow, so the flag
    // is part of the key.
    std::set<std::pair<uint8_t, bool>> codes;
    std::set<std::string_view> script, sdl, dom;
    for (const pc::PcKey& key : pc::pc_keys()) {
        EXPECT_GT(key.code, 0);
        EXPECT_LT(key.code, pc::kBreakBit) << key.dom;
        EXPECT_TRUE(codes.insert({key.code, key.extended}).second) << key.dom;
        // Keys may lack a script name; the empty test comes first so that several of them do not
        // count as duplicates.
        EXPECT_TRUE(key.script.empty() || script.insert(key.script).second) << key.script;
        EXPECT_TRUE(sdl.insert(key.sdl).second) << key.sdl;
        EXPECT_TRUE(dom.insert(key.dom).second) << key.dom;
        EXPECT_FALSE(key.sdl.empty() || key.dom.empty()) << int{key.code};
    }
}

TEST(ScanCodes, TheExtendedKeysAreTheGreyKeysAndTheRightHandModifiers) {
    std::set<std::string_view> extended;
    for (const pc::PcKey& key : pc::pc_keys()) {
        if (key.extended) {
            extended.insert(key.dom);
        }
    }
    const std::set<std::string_view> expected = {
        "NumpadEnter", "ControlRight", "NumpadDivide", "AltRight",   "Home",
        "ArrowUp",     "PageUp",       "ArrowLeft",    "ArrowRight", "End",
        "ArrowDown",   "PageDown",     "Insert",       "Delete"};
    EXPECT_EQ(extended, expected);
}

TEST(ScanCodes, EveryScriptNameStrokesItsKey) {
    int named = 0;
    for (const pc::PcKey& key : pc::pc_keys()) {
        if (key.script.empty()) {
            // A key without a script name must not be reachable by its DOM name either.
            EXPECT_EQ(pc::key_named_in_script(key.dom), nullptr) << key.dom;
            continue;
        }
        ++named;
        // Compares addresses, so the lookup must return the table's own entry, not an equal copy.
        ASSERT_EQ(pc::key_named_in_script(key.script), &key) << key.script;
        EXPECT_EQ(scripted_codes("1s:" + std::string(key.script)), stroke(key)) << key.script;
    }
    // esc, enter, backspace, space, tab, f1..f12, a..z, 0..9 and the four arrows
    EXPECT_EQ(named, 5 + 12 + 26 + 10 + 4);
    EXPECT_EQ(scripted_codes("1s:up"),
              (std::vector<uint8_t>{pc::kExtendedPrefix, 0x48, pc::kExtendedPrefix, 0xC8}));
}

TEST(ScanCodes, ANameTheScriptDoesNotKnowIsRefusedByName) {
    // Home is in the table but has no script name, ESC fails on its case, and the last item has an
    // empty name. The error must quote the whole item, time included.
    for (const char* item : {"1s:home", "1s:ESC", "1s:f13", "1s:press:numpad7", "1s:"}) {
        const std::string error = pc::parse_key_script(item, script());
        EXPECT_NE(error.find("unknown key"), std::string::npos) << item << ": " << error;
        EXPECT_NE(error.find(std::string("\"") + item + "\""), std::string::npos) << error;
    }
}

}  // namespace
