// The capture directory: --capture-dir, else the desktop's pictures directory, else
// ~/Pictures, with korvelta/ under it; new names never overwrite.
#include "host/capture_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;

struct Environment {
    const char* pictures;   // XDG_PICTURES_DIR, or null
    const char* user_dirs;  // the line in $XDG_CONFIG_HOME/user-dirs.dirs, or null
    const char* chosen;     // --capture-dir
    bool under_home;        // expected is relative to HOME
    std::string expected;
};

// The cases climb in precedence: Pictures under HOME when nothing is set, then the user-dirs line,
// then the environment variable, then --capture-dir, which is used as it stands with no korvelta
// added.
TEST(CaptureDir, FollowsTheDesktopsPicturesDirectory) {
    const std::string home = ts::fresh_dir("capture-home");
    // HOME and the config directory point into a fresh directory, so the settings of whoever runs
    // the test cannot decide the result.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    for (const Environment& e :
         {Environment{nullptr, nullptr, "", true, "/Pictures/korvelta"},
          Environment{nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "", true, "/Bilder/korvelta"},
          Environment{"/srv/shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "", false,
                      "/srv/shots/korvelta"},
          Environment{"/srv/shots", nullptr, "/x/y", false, "/x/y"}}) {
        SCOPED_TRACE(e.expected);
        if (e.pictures != nullptr) {
            setenv("XDG_PICTURES_DIR", e.pictures, 1);
        } else {
            // Unset for the null cases, or a value from the caller's environment would win.
            unsetenv("XDG_PICTURES_DIR");
        }
        std::filesystem::remove_all(home + "/config");
        if (e.user_dirs != nullptr) {
            std::filesystem::create_directories(home + "/config");
            // $HOME stays literal in the file, so capture_dir has to expand it, and the comment
            // line makes it look past the first line.
            ts::write_file(home + "/config/user-dirs.dirs",
                           std::string("# written by xdg-user-dirs-update\n") + e.user_dirs + "\n");
        }
        const std::string dir = host::capture_dir(e.chosen);
        EXPECT_EQ(dir, e.under_home ? home + e.expected : e.expected);
    }
    unsetenv("XDG_PICTURES_DIR");
}

TEST(CaptureDir, MakesTheDirectoryAndNeverReusesAName) {
    const std::string dir = ts::fresh_dir("capture-names") + "/a/b/korvelta";
    std::string first, second;
    ASSERT_EQ(host::new_capture_path(dir, ".png", first), "");
    // With this file on disk the first name is certainly taken when the second is asked for.
    ts::write_file(first, "x");
    ASSERT_EQ(host::new_capture_path(dir, ".png", second), "");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(dir + "/korvelta-", 0), 0u) << first;
    // A plain file where a parent directory should be makes the creation fail.
    const std::string file = dir + "/plain";
    ts::write_file(file, "x");
    std::string inside;
    EXPECT_EQ(host::new_capture_path(file + "/sub", ".png", inside),
              "cannot create " + file + "/sub: Not a directory");
}

}  // namespace
