// The page's tables as JavaScript, from the system's own: its keys (KeyboardEvent.code to
// set-1 scan codes, from pc/scan_codes.h) and the data files of the show directory.
#pragma once

#include <string>
#include <vector>

namespace tools {

// In the page's kScanCodes, a code above 0xFF is an extended key: the E0h prefix goes first.
inline constexpr int kPageExtendedMark = 0x100;

// The script that defines kScanCodes and kShowFiles for host.js.
std::string page_tables_js(const std::vector<std::string>& show_files);

}  // namespace tools
