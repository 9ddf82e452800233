#include "host/run.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/clock.h"
#include "pc/console_font.h"
#include "pc/futex.h"
#include "pc/key_script.h"
#include "pc/machine.h"
#include "pc/program_starts.h"

namespace host {
namespace {
constexpr int64_t kProgressIntervalNs = 250 * pc::kNsPerMillisecond;

volatile sig_atomic_t g_signal = 0;

void on_signal(int sig) {
    g_signal = sig;
}

void set_ultrasnd(const pc::SoundCardConfig& sound) {
    if (sound.card != pc::SoundCard::gus) {
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%X,%u,%u,%u,%u", sound.port, sound.dma, sound.dma, sound.irq,
                  7u);
    setenv("ULTRASND", text, 1);
}

}  // namespace

void catch_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

int signal_caught() {
    return g_signal;
}

int64_t host_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * pc::kNsPerSecond + ts.tv_nsec;
}

StageEnd build_machine(Run& run) {
    host::Options& options = run.options;
    options.machine.headless = options.headless ? 1 : 0;
    // On a terminal the programs' text would run into the progress line: a log gets it.
    options.machine.console_echo = options.console || isatty(STDOUT_FILENO) == 0 ? 1 : 0;
    if (pc::create_machine(options.machine) < 0) {
        std::fprintf(stderr, "pcrun: cannot create the machine's memory: %s\n",
                     std::strerror(errno));
        return kExitHostFailure;
    }
    pc::Machine& mach = pc::m();
    std::string font_error =
        pc::load_console_font(pc::kConsoleFont16, 16, mach.font_8x16, pc::kConsoleFont16Fill);
    if (font_error.empty()) {
        font_error =
            pc::load_console_font(pc::kConsoleFont8, 8, mach.font_8x8, pc::kConsoleFont8Fill);
    }
    if (!font_error.empty()) {
        std::fprintf(stderr, "pcrun: %s (the console-setup-linux package has it)\n",
                     font_error.c_str());
        return kExitHostFailure;
    }
    const std::string key_error = pc::parse_key_script(options.keys, mach.script);
    if (!key_error.empty()) {
        std::fprintf(stderr, "pcrun: --keys: %s\n", key_error.c_str());
        return kExitUsage;
    }
    set_ultrasnd(options.machine.sound);
    return std::nullopt;
}

pid_t start_program(const host::Options& options, const std::string& program,
                    const std::string& dir) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t owner = getpid();
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    pc::note_program_start(program);
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "pcrun: cannot enter %s: %s\n", dir.c_str(), std::strerror(errno));
        _exit(kExitUsage);
    }
    pc::m().foreground_pid.store(getpid());
    std::signal(SIGPIPE, SIG_DFL);  // pcrun's own pipes to ffmpeg are no concern of the program
    char parent[16];
    std::snprintf(parent, sizeof parent, "%d", owner);
    setenv("KORVELTA_PARENT_PID", parent, 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : options.program_args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "pcrun: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    _exit(kExitUsage);
}

void print_progress(bool final_line, const host::Recorder* recorder) {
    static int64_t last = 0;
    static const int64_t started = host_ns();
    const int64_t now = host_ns();
    if (!final_line && now - last < kProgressIntervalNs) {
        return;
    }
    last = now;
    const double machine_s = static_cast<double>(pc::now_ns()) / pc::kNsPerSecond;
    const double host_s = static_cast<double>(now - started) / pc::kNsPerSecond;
    std::fprintf(stderr, "\r\033[K  frame %lld  machine %.1f s  speed %.1fx",
                 static_cast<long long>(pc::m().frames.written.load()), machine_s,
                 host_s > 0 ? machine_s / host_s : 0.0);
    if (recorder != nullptr && !recorder->settings.video.path.empty()) {
        std::fprintf(stderr, "  encoded %lld of %lld frames",
                     static_cast<long long>(recorder->video.frames_encoded.load()),
                     static_cast<long long>(recorder->video.frames_counted));
    }
    if (final_line) {
        std::fputc('\n', stderr);
    }
}

RunResult wait_headless(pid_t child, const host::Recorder* progress) {
    RunResult result;
    pc::ClockState& clock = pc::m().clock;
    for (;;) {
        const uint32_t seen = pc::wake_sequence(clock.moved);
        const bool ending = clock.ended_pid.load() == child;
        const pid_t done = waitpid(child, &result.status, ending ? 0 : WNOHANG);
        if (done == child) {
            break;
        }
        if (clock.stop.load() || signal_caught() != 0) {
            result.time_limit = clock.stop.load() != 0;
            result.interrupted = signal_caught() != 0;
            kill(child, SIGKILL);
            waitpid(child, &result.status, 0);
            break;
        }
        if (progress != nullptr) {
            print_progress(false, progress);
        }
        pc::wait_wake(clock.moved, seen, 100 * pc::kNsPerMillisecond);
    }
    // A Ctrl+C to the process group may end the program before pcrun sees its own.
    result.interrupted = result.interrupted || signal_caught() != 0;
    return result;
}

}  // namespace host
