/*
 * Reads the generated script back as text and compares it with its sources: the key table is
 * parsed into a map and held against pc::pc_keys() in both size and content, while the file list
 * is looked for literally.
 */
#include "tools/page_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "pc/scan_codes.h"

namespace {

// The page's kScanCodes as written: one "  Code: 0xNN," line per key.
std::map<std::string, int> scan_codes_of(const std::string& js) {
    std::map<std::string, int> codes;
    // Lines of another form are passed over, so a key written wrongly shows up as a missing entry
    // in the size check.
    const std::regex entry("^  ([A-Za-z0-9]+): 0x([0-9A-F]+),$");
    std::istringstream in(js);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, entry)) {
            // emplace reports false for a name already present, which catches a key listed twice.
            EXPECT_TRUE(codes.emplace(m[1], std::stoi(m[2], nullptr, 16)).second) << line;
        }
    }
    return codes;
}

TEST(PageTables, EveryKeyOfTheTableIsInThePagesTableUnderItsCode) {
    const std::map<std::string, int> codes = scan_codes_of(tools::page_tables_js({}));
    ASSERT_EQ(codes.size(), pc::pc_keys().size());
    for (const pc::PcKey& key : pc::pc_keys()) {
        const auto found = codes.find(std::string(key.dom));
        ASSERT_NE(found, codes.end()) << key.dom;
        EXPECT_EQ(found->second & 0xFF, key.code) << key.dom;
        EXPECT_EQ((found->second & tools::kPageExtendedMark) != 0, key.extended) << key.dom;
        // No bit may be set beyond the code byte and the mark.
        EXPECT_EQ(found->second & ~(0xFF | tools::kPageExtendedMark), 0) << key.dom;
    }
    // These two share the byte 0x48 and differ only by the mark.
    EXPECT_EQ(codes.at("ArrowUp"), 0x148);
    EXPECT_EQ(codes.at("Numpad8"), 0x48);
}

TEST(PageTables, TheShowFilesAreListedInTheirOrder) {
    const std::string js = tools::page_tables_js({"KORVELT1.DAT", "KORVELT1.TBL", "korvelta.mod"});
    EXPECT_NE(js.find("const kShowFiles = Object.freeze(['KORVELT1.DAT', 'KORVELT1.TBL', "
                      "'korvelta.mod']);"),
              std::string::npos)
        << js;
    EXPECT_NE(tools::page_tables_js({}).find("const kShowFiles = Object.freeze([]);"),
              std::string::npos);
}

}  // namespace
