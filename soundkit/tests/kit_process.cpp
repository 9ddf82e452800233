/*
 * Runs each test body in a forked child, so what it changes in static state ends with it.
 * start_child creates the machine there and runs the body. wait_for turns the child's end into one
 * number, which InFreshProcess expects to be 0 and ExitStatusOf returns.
 */
#include "soundkit/tests/kit_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace soundkit_testing {
namespace {

constexpr int kChildFailed = 99;

pid_t start_child(const pc::SoundCardConfig& card, const std::string& dir,
                  const std::function<void()>& body, bool report_failures) {
    // Text still buffered here would be copied by the fork and printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    pc::MachineConfig config;
    config.virtual_time = 1;
    config.sound = card;
    if (pc::create_machine(config) < 0 || (!dir.empty() && chdir(dir.c_str()) != 0)) {
        _exit(kChildFailed);
    }
    body();
    std::fflush(stdout);
    // _exit skips the exit handlers inherited from the test runner.
    _exit(report_failures && ::testing::Test::HasFailure() ? kChildFailed : 0);
}

int wait_for(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by signal 11 gives 139, apart from its own exit codes below 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

void InFreshProcess(const pc::SoundCardConfig& card, const std::string& dir,
                    const std::function<void()>& body) {
    EXPECT_EQ(wait_for(start_child(card, dir, body, true)), 0)
        << "the scenario failed in its own process";
}

int ExitStatusOf(const pc::SoundCardConfig& card, const std::string& dir,
                 const std::function<void()>& body) {
    return wait_for(start_child(card, dir, body, false));
}

pc::SoundCardConfig Card(pc::SoundCard card, uint16_t port, uint8_t irq, uint8_t dma) {
    pc::SoundCardConfig c;
    c.card = card;
    c.port = port;
    c.irq = irq;
    c.dma = dma;
    return c;
}

}  // namespace soundkit_testing
