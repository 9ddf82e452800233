// Programs as processes: what a child leaves in the machine, and the exit code word.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;

// One binary is copied under both names, so the same program plays parent and child. copy_file
// throws when a target exists, so the directory must start without them.
std::string fixture_dir(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    for (const char* as : {"parent.exe", "CHILD.EXE"}) {
        std::filesystem::copy_file(std::string(KORVELTA_BIN_DIR) + "/process_fixture",
                                   dir + "/" + as);
    }
    return dir;
}

TEST(Processes, ChildLeavesPictureAndPaletteAndItsExitCode) {
    const std::string dir = fixture_dir("process-exit-codes");
    for (int code : {0, 1, 10, 11}) {
        const ts::RunOutput run =
            ts::run_headless(dir, "parent.exe", {"parent", "child", std::to_string(code)});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        char word[32];
        // A normal exit leaves the high byte 00 and the child's code in the low byte: code 10
        // reads as 000A. The parent itself still exits with 0.
        std::snprintf(word, sizeof word, "exec error 0 word %04X", code);
        EXPECT_NE(run.out.find(word), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("pixel 42"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("dac 11 22 33"), std::string::npos) << run.out;
    }
}

TEST(Processes, CrashedChildIsACriticalErrorTermination) {
    const std::string dir = fixture_dir("process-crash");
    const ts::RunOutput run = ts::run_headless(dir, "parent.exe", {"parent", "crash"});
    // The high byte 02 tells the crash from a normal exit, whose high byte is 00.
    EXPECT_NE(run.out.find("exec error 0 word 0200"), std::string::npos) << run.out;
}

TEST(Processes, ExecOfAMissingOrNonExecutableFileReportsTheDosError) {
    const std::string dir = ts::fresh_dir("process-exec-errors");
    std::filesystem::copy_file(std::string(KORVELTA_BIN_DIR) + "/process_fixture",
                               dir + "/parent.exe");
    ts::RunOutput run = ts::run_headless(dir, "parent.exe", {"parent", "child", "0"});
    // No child file exists yet, which is DOS error 2, file not found; the text file written next
    // gives 5, access denied. The space ending the pattern keeps a longer number from matching.
    EXPECT_NE(run.out.find("exec error 2 "), std::string::npos) << run.out;
    ts::write_file(dir + "/child.exe", "not a program");
    run = ts::run_headless(dir, "parent.exe", {"parent", "child", "0"});
    EXPECT_NE(run.out.find("exec error 5 "), std::string::npos) << run.out;
}

TEST(Processes, KeyBeforeAHandlerIsInstalledLandsInTheBiosBuffer) {
    const std::string dir = fixture_dir("process-keys");
    const ts::RunOutput run = ts::run_headless(dir, "parent.exe", {"keys"}, {"--keys", "@3:x"});
    // The key word has the scan code of x, 2Dh, in its high byte and its ASCII code, 78h, in the
    // low one.
    EXPECT_NE(run.out.find("key 1 2D78"), std::string::npos) << run.out;
}

// Compares each process's resolved executable path with dir, so dir must be canonical. Entries
// without a readable exe link set ec and are passed over.
bool process_left_in(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
        if (!ec && exe.string().rfind(dir, 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST(Processes, TimeLimitEndsTheRunAndLeavesNoProcess) {
    const std::string dir = fixture_dir("process-limit");
    const ts::RunOutput run =
        ts::run_headless(dir, "parent.exe", {"parent", "hang"}, {"--max-seconds", "2"});
    EXPECT_EQ(run.exit_code, 124);
    // A grandchild ends with its parent, a moment after it: the kernel's kill comes on its own.
    const std::string where = std::filesystem::canonical(dir).string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls every 10 ms and gives up after two seconds, so a process that stays fails the check
    // below instead of hanging the test.
    while (process_left_in(where) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(process_left_in(where));
}

}  // namespace
