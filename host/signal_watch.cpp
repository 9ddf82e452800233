#include "host/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

namespace host {
namespace {
sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}
}  // namespace

SignalWatch::SignalWatch() {
    const sigset_t set = ending_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

// The signals stay blocked: one that came late ends nothing half-way through the exit.
SignalWatch::~SignalWatch() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

int SignalWatch::caught() {
    signalfd_siginfo info{};
    while (caught_.load() == 0 && fd_ >= 0 && read(fd_, &info, sizeof info) == sizeof info) {
        caught_.store(static_cast<int>(info.ssi_signo));
    }
    return caught_.load();
}

}  // namespace host
