/*
 * Builds the script as one string: a line for each entry of pc::pc_keys(), then the file names in
 * the order given. Names are put between single quotes unescaped, so they must hold no quote,
 * backslash or newline; page_tables_main.cpp refuses such names beforehand.
 */
#include "tools/page_tables.h"

#include <cstdio>

#include "pc/scan_codes.h"

namespace tools {

std::string page_tables_js(const std::vector<std::string>& show_files) {
    std::string js =
        "// Written by the build (tools/page_tables) from pc/scan_codes.cpp and the show's data\n"
        "// files: host.js reads these two tables.\n"
        "'use strict';\n"
        "// KeyboardEvent.code to a set-1 scan code; 0x100 marks the E0-prefixed keys.\n"
        "const kScanCodes = Object.freeze({\n";
    for (const pc::PcKey& key : pc::pc_keys()) {
        char code[16];
        // ArrowUp, 0x48 and extended, becomes 0x148.
        std::snprintf(code, sizeof code, "0x%02X",
                      key.code | (key.extended ? kPageExtendedMark : 0));
        js += "  " + std::string(key.dom) + ": " + code + ",\n";
    }
    js +=
        "});\n// The show directory's data files, fetched beside the programs.\n"
        "const kShowFiles = Object.freeze([";
    for (size_t i = 0; i < show_files.size(); ++i) {
        js += (i ? ", '" : "'") + show_files[i] + "'";
    }
    js += "]);\n";
    return js;
}

}  // namespace tools
