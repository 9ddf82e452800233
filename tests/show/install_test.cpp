// The show installed like real software: a prefix that is only read, and a per-user state
// directory for what the show writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;
namespace fs = std::filesystem;

std::map<std::string, fs::file_time_type> listing(const fs::path& root) {
    std::map<std::string, fs::file_time_type> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        files[entry.path().string()] = entry.last_write_time();
    }
    return files;
}

TEST(Install, KorveltaRunsFromThePrefixAndWritesOnlyToTheStateDirectory) {
    const std::string root = ts::fresh_dir("install");
    const std::string prefix = root + "/prefix";
    const std::string install = std::string(KORVELTA_CMAKE) + " --install " + KORVELTA_BUILD_DIR +
                                " --prefix " + prefix + " > " + root + "/install.log 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ts::read_file(root + "/install.log");
    ASSERT_TRUE(fs::exists(prefix + "/bin/korvelta"));
    ASSERT_TRUE(fs::exists(prefix + "/share/man/man1/pcrun.1"));
    ASSERT_TRUE(fs::exists(prefix + "/share/applications/korvelta.desktop"));
    const auto before = listing(prefix);

    const std::string run = "cd " + root + " && env XDG_STATE_HOME=" + root + "/state " + prefix +
                            "/bin/korvelta --headless --no-progress > " + root + "/run.log 2>&1";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ts::read_file(root + "/run.log");
    EXPECT_EQ(ts::read_file(root + "/state/korvelta/korvelta.cfg").size(), 54u);
    EXPECT_EQ(listing(prefix), before) << "the installed show directory was written";
    EXPECT_NE(ts::read_file(root + "/run.log").find("Running Korvelta"), std::string::npos);

    const std::string version = prefix + "/bin/korvelta --version > " + root + "/version.log";
    EXPECT_EQ(std::system(version.c_str()), 0);
    EXPECT_EQ(ts::read_file(root + "/version.log").rfind("pcrun (Korvelta) ", 0), 0u);
}

}  // namespace
