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

// Maps the path of each entry below root, directories included, to its last write time. Two
// listings compared with == therefore differ when a file was added, removed or rewritten, and a
// file created and deleted again still shows through the changed time of its subdirectory.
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
    // Both output streams go to a log outside the prefix, so a failed install can be explained in
    // the assertion message.
    const std::string install = std::string(KORVELTA_CMAKE) + " --install " + KORVELTA_BUILD_DIR +
                                " --prefix " + prefix + " > " + root + "/install.log 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ts::read_file(root + "/install.log");
    ASSERT_TRUE(fs::exists(prefix + "/bin/korvelta"));
    ASSERT_TRUE(fs::exists(prefix + "/share/man/man1/pcrun.1"));
    ASSERT_TRUE(fs::exists(prefix + "/share/applications/korvelta.desktop"));
    // The newlines on both sides make this match a whole line: an entry such as Icon=korvelta.png
    // would not pass.
    EXPECT_NE(
        ts::read_file(prefix + "/share/applications/korvelta.desktop").find("\nIcon=korvelta\n"),
        std::string::npos);
    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
        EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/" + size + "/apps/korvelta.png"))
            << size;
    }
    // Must be taken after the install and before the program runs, since it is the state that the
    // later comparison expects to find unchanged.
    const auto before = listing(prefix);

    // XDG_STATE_HOME points below the test's own root, so the run does not touch the state of the
    // user running the tests. The log and the working directory also lie outside the prefix and
    // cannot disturb its listing.
    const std::string run = "cd " + root + " && env XDG_STATE_HOME=" + root + "/state " + prefix +
                            "/bin/korvelta --headless --no-progress > " + root + "/run.log 2>&1";
    const int status = std::system(run.c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only once
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ts::read_file(root + "/run.log");
    // The test does not create the state directory itself, so finding the record here also shows
    // that the run made the directories above it.
    EXPECT_EQ(ts::read_file(root + "/state/korvelta/korvelta.cfg").size(), 54u);
    EXPECT_EQ(listing(prefix), before) << "the installed show directory was written";
    EXPECT_NE(ts::read_file(root + "/run.log").find("Running Korvelta"), std::string::npos);

    const std::string version = prefix + "/bin/korvelta --version > " + root + "/version.log";
    EXPECT_EQ(std::system(version.c_str()), 0);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the version line free.
    EXPECT_EQ(ts::read_file(root + "/version.log").rfind("pcrun (Korvelta) ", 0), 0u);
}

// The redirection is appended to the command, so in a "cd ... && program" list it applies to the
// last part only. Each call overwrites the log. A status that is not a normal exit gives -1, which
// equals none of the codes the tests expect.
std::string run_and_read(const std::string& command, const std::string& log, int& exit_code) {
    const int status = std::system((command + " > " + log + " 2>&1").c_str());
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ts::read_file(log);
}

// korvelta before pcrun: every option goes on with its value (pcrun says which take one), and
// only a bare number is the start slot. A stand-in pcrun shows what it was given.
TEST(Korvelta, PassesOptionsWithTheirValuesAndTakesOnlyABareNumberAsTheSlot) {
    const std::string root = ts::fresh_dir("korvelta-words");
    fs::create_directories(root + "/bin");
    fs::copy_file(std::string(KORVELTA_BUILD_DIR) + "/korvelta", root + "/bin/korvelta");
    fs::permissions(root + "/bin/korvelta", fs::perms::owner_all);
    // The script hands the question about options with values to the built pcrun, so the answer is
    // the real one. Otherwise it prints each argument on a line of its own in brackets, which
    // keeps word borders visible: the quoted value of --keys must arrive as one word.
    ts::write_file(root + "/bin/pcrun",
                   "#!/bin/sh\n"
                   "[ \"$1\" = --options-with-values ] && exec " +
                       std::string(KORVELTA_BIN_DIR) +
                       "/pcrun --options-with-values\n"
                       "for word in \"$@\"; do echo \"[$word]\"; done\n");
    // The script needs the execute bit to be started through its #! line.
    fs::permissions(root + "/bin/pcrun", fs::perms::owner_all);
    const std::string korvelta = "env XDG_STATE_HOME=" + root + "/state " + root + "/bin/korvelta";
    struct Case {
        std::string words;
        int exit_code;
        std::string given;  // what pcrun saw, the show's path left out
    };
    // The words pass through the shell, hence the quotes around the --keys value. In
    // "--max-seconds 5 3" the 5 belongs to the option and the 3 is the slot; in "--headless 3
    // --scale 2" the 3 is the slot because --headless takes no value, and it moves behind the
    // program's name.
    const Case cases[] = {
        {"--cpu 386", 0, "[--cpu][386][korvelta.exe]"},
        {"--max-seconds 5 3", 0, "[--max-seconds][5][korvelta.exe][3]"},
        {"--headless 3 --scale 2", 0, "[--headless][--scale][2][korvelta.exe][3]"},
        {"--keys '2s:esc 4s:f10' --headless", 0,
         "[--keys][2s:esc 4s:f10][--headless][korvelta.exe]"},
        {"", 0, "[korvelta.exe]"},
    };
    for (const Case& c : cases) {
        int exit_code = 0;
        std::string out = run_and_read(korvelta + " " + c.words, root + "/words.log", exit_code);
        EXPECT_EQ(exit_code, c.exit_code) << c.words << ": " << out;
        std::string given;
        for (size_t at = 0; at < out.size();) {
            // For a last line without a newline, end is npos: substr then stops at the end of the
            // text, and at is set to the size, which ends the loop.
            const size_t end = out.find('\n', at);
            std::string line = out.substr(at, end - at);
            at = end == std::string::npos ? out.size() : end + 1;
            const size_t slash = line.rfind('/');
            if (slash != std::string::npos) {
                // Removes the characters from index 1 up to and including the last slash: in
                // "[/a/korvelta.exe]" that slash is at index 3, so three characters go and
                // "[korvelta.exe]" is left.
                line.erase(1, slash);  // "[" stays
            }
            given += line;
        }
        EXPECT_EQ(given, c.given) << c.words;
    }
    int exit_code = 0;
    const std::string abc = run_and_read(korvelta + " abc", root + "/abc.log", exit_code);
    EXPECT_EQ(exit_code, 2);
    EXPECT_NE(abc.find("korvelta: \"abc\" is not a start slot (a number) nor an option"),
              std::string::npos)
        << abc;
    const std::string dangling = run_and_read(korvelta + " --cpu", root + "/cpu.log", exit_code);
    EXPECT_EQ(exit_code, 2);
    EXPECT_NE(dangling.find("korvelta: --cpu needs a value"), std::string::npos) << dangling;
}

// A program of the show started directly finds pcrun beside itself, without PATH, in the
// build tree and in an installed tree; pcrun then says there is no display.
TEST(Install, AProgramStartedDirectlyFindsPcrunWithoutPath) {
    const std::string root = ts::fresh_dir("direct");
    const std::string prefix = root + "/prefix";
    const std::string install = std::string(KORVELTA_CMAKE) + " --install " + KORVELTA_BUILD_DIR +
                                " --prefix " + prefix + " > " + root + "/install.log 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ts::read_file(root + "/install.log");
    for (const std::string& program : {std::string(KORVELTA_SHOW_DIR) + "/korvel11.dat",
                                       prefix + "/lib/korvelta/show/korvel11.dat"}) {
        int exit_code = 0;
        // env -i empties the environment except for HOME, so neither PATH nor a display setting
        // reaches the program. The message expected below comes from pcrun itself, which proves
        // that it was found and started.
        const std::string out =
            run_and_read("cd " + root + " && env -i HOME=" + root + " " + program,
                         root + "/direct.log", exit_code);
        EXPECT_EQ(exit_code, 2) << program << ": " << out;
        EXPECT_NE(out.find("pcrun: no display found"), std::string::npos) << program << ": " << out;
    }
}

}  // namespace
