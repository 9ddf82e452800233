// Where screenshots and captures from the window go: --capture-dir, else the desktop's
// pictures directory ($XDG_PICTURES_DIR, or as ~/.config/user-dirs.dirs names it) or
// ~/Pictures, with korvelta/ under it.
#pragma once

#include <string>

namespace host {

// The capture directory for a run; chosen is --capture-dir (empty: none given).
std::string capture_dir(const std::string& chosen);
// A new file name in dir, made on the way: dir/korvelta-YYYYMMDD-HHMMSS-N<suffix>. Returns an
// error text (with the system's reason) or empty, the name in path.
std::string new_capture_path(const std::string& dir, const std::string& suffix, std::string& path);

}  // namespace host
