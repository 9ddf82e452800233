// pcrun: starts a machine and runs one program of the show in it.
#include <SDL.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/audio_device.h"
#include "host/options.h"
#include "host/program_file.h"
#include "host/recorder.h"
#include "host/retrace_watch.h"
#include "host/video_encoder.h"
#include "host/window.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/console_font.h"
#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/key_script.h"
#include "pc/machine.h"
#include "pc/run_control.h"
#include "pc/sound_output.h"

namespace {
constexpr int kExitUsage = 2;
constexpr int kExitHostFailure = 3;
constexpr int kExitTimeLimit = 124;
constexpr int64_t kProgressIntervalNs = 250 * pc::kNsPerMillisecond;

volatile sig_atomic_t g_signal = 0;

void on_signal(int sig) {
    g_signal = sig;
}

int64_t host_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * pc::kNsPerSecond + ts.tv_nsec;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool display_present() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0') {
        return true;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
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

pid_t start_program(const host::Options& options, const std::string& program,
                    const std::string& dir) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t owner = getpid();
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "pcrun: cannot enter %s: %s\n", dir.c_str(), std::strerror(errno));
        _exit(kExitUsage);
    }
    pc::m().foreground_pid.store(getpid());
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

void print_progress(bool final_line) {
    static int64_t last = 0;
    static const int64_t started = host_ns();
    const int64_t now = host_ns();
    if (!final_line && now - last < kProgressIntervalNs) {
        return;
    }
    last = now;
    const double machine_s = static_cast<double>(pc::now_ns()) / pc::kNsPerSecond;
    const double host_s = static_cast<double>(now - started) / pc::kNsPerSecond;
    std::fprintf(stderr, "\r  frame %lld  machine %.1f s  speed %.1fx   ",
                 static_cast<long long>(pc::m().frames.written.load()), machine_s,
                 host_s > 0 ? machine_s / host_s : 0.0);
    if (final_line) {
        std::fputc('\n', stderr);
    }
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

struct RunResult {
    int status = 0;
    bool time_limit = false;
    bool interrupted = false;
};

RunResult wait_headless(pid_t child, bool progress) {
    RunResult result;
    pc::ClockState& clock = pc::m().clock;
    for (;;) {
        const uint32_t seen = pc::wake_sequence(clock.moved);
        const bool ending = clock.ended_pid.load() == child;
        const pid_t done = waitpid(child, &result.status, ending ? 0 : WNOHANG);
        if (done == child) {
            break;
        }
        if (clock.stop.load() || g_signal != 0) {
            result.time_limit = clock.stop.load() != 0;
            result.interrupted = g_signal != 0;
            kill(child, SIGKILL);
            waitpid(child, &result.status, 0);
            break;
        }
        if (progress) {
            print_progress(false);
        }
        pc::wait_wake(clock.moved, seen, 100 * pc::kNsPerMillisecond);
    }
    return result;
}

// The window's loop wakes just after each retrace, when the new frame is there, and no more
// often.
constexpr int64_t kFrameSettleNs = 3 * pc::kNsPerMillisecond;
constexpr int64_t kLongestPumpNs = 20 * pc::kNsPerMillisecond;

int pump_timeout_ms() {
    const int64_t ns = std::min(pc::ns_to_next_retrace() + kFrameSettleNs, kLongestPumpNs);
    return static_cast<int>((ns + pc::kNsPerMillisecond - 1) / pc::kNsPerMillisecond);
}

RunResult wait_window(pid_t child) {
    RunResult result;
    for (;;) {
        const pid_t done = waitpid(child, &result.status, WNOHANG);
        if (done == child) {
            break;
        }
        const bool keep = host::window_pump(pump_timeout_ms());
        const int64_t limit = pc::m().config.max_machine_ns;
        const bool over_time = limit > 0 && pc::now_ns() >= limit;
        if (!keep || g_signal != 0 || over_time || pc::m().clock.stop.load()) {
            result.time_limit = over_time || pc::m().clock.stop.load();
            result.interrupted = g_signal != 0;
            kill(child, SIGKILL);
            waitpid(child, &result.status, 0);
            break;
        }
    }
    host::retrace_watch_stop();
    return result;
}

// Everything one run of pcrun holds, filled stage by stage.
struct Run {
    host::Options options;
    std::string program;  // the resolved path of the program to start
    std::string dir;      // the DOS current directory
    std::string record_dir;
    bool temporary_record = false;
    host::Recorder recorder;
    RunResult result;
};

// Each stage returns an exit code when the run ends there, nothing when it goes on.
using StageEnd = std::optional<int>;

StageEnd parse_command_line(int argc, char** argv, Run& run) {
    host::Options& options = run.options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string error = host::parse_options(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "pcrun: %s (try pcrun --help)\n", error.c_str());
        return kExitUsage;
    }
    if (options.show_help) {
        std::fputs(host::usage_text().c_str(), stdout);
        return 0;
    }
    if (options.show_version) {
        std::printf("pcrun (Korvelta) %s\n", KORVELTA_VERSION);
        return 0;
    }
    if (options.show_options_with_values) {
        std::fputs(host::options_with_values_text().c_str(), stdout);
        return 0;
    }
    const std::string problem = host::program_file_problem(options.program);
    char resolved[PATH_MAX];
    if (!problem.empty() || realpath(options.program.c_str(), resolved) == nullptr) {
        std::fprintf(stderr, "pcrun: %s\n",
                     !problem.empty() ? problem.c_str() : std::strerror(errno));
        return kExitUsage;
    }
    run.program = resolved;
    run.dir = options.dir.empty() ? directory_of(run.program) : options.dir;
    if (!options.headless && !display_present()) {
        std::fprintf(stderr,
                     "pcrun: no display found; run with --headless to render without a window\n");
        return kExitUsage;
    }
    return std::nullopt;
}

StageEnd build_machine(Run& run) {
    host::Options& options = run.options;
    options.machine.headless = options.headless ? 1 : 0;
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

StageEnd open_outputs(Run& run) {
    const host::Options& options = run.options;
    run.record_dir = options.record_dir;
    if (!options.video_file.empty() && run.record_dir.empty()) {
        char pattern[] = "/tmp/korvelta-video-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::fprintf(stderr, "pcrun: cannot make a directory for the video's frames\n");
            return kExitHostFailure;
        }
        run.record_dir = pattern;
        run.temporary_record = true;
    }
    if (!run.record_dir.empty() && mkdir(run.record_dir.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "pcrun: cannot create %s: %s\n", run.record_dir.c_str(),
                     std::strerror(errno));
        return kExitHostFailure;
    }
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);

    // The window and the audio device open before the clock starts: no retrace passes
    // unseen while they take their time.
    if (!options.headless) {
        const std::string window_error =
            host::window_open({options.fullscreen, options.scale, "Korvelta"});
        if (!window_error.empty()) {
            std::fprintf(
                stderr,
                "pcrun: cannot open a window (%s); run with --headless to render without one\n",
                window_error.c_str());
            return kExitUsage;
        }
        const std::string audio_error = host::audio_device_open();
        if (!audio_error.empty()) {
            std::fprintf(stderr, "pcrun: no audio device (%s): the show plays without sound\n",
                         audio_error.c_str());
            pc::sound_output_set_device(false);
        }
    }
    pc::start_clock();
    pc::bios_set_video_mode(pc::kTextMode3);
    if (options.headless) {
        pc::publish_first_frame();
    } else {
        host::retrace_watch_start();
    }
    host::RecorderSettings settings;
    settings.frame_log = options.frame_log;
    settings.record_dir = run.record_dir;
    settings.wav_path = !options.wav_file.empty() ? options.wav_file
                        : run.record_dir.empty()  ? std::string()
                                                  : run.record_dir + "/audio.wav";
    settings.every_frame = options.headless;
    settings.drain_sound = options.headless;
    if (options.headless || !options.frame_log.empty() || !settings.wav_path.empty() ||
        !run.record_dir.empty()) {
        host::recorder_start(run.recorder, settings);
    }
    return std::nullopt;
}

StageEnd run_program(Run& run) {
    const host::Options& options = run.options;
    const pid_t child = start_program(options, run.program, run.dir);
    if (child < 0) {
        host::retrace_watch_stop();
        std::fprintf(stderr, "pcrun: cannot start %s: %s\n", run.program.c_str(),
                     std::strerror(errno));
        return kExitHostFailure;
    }
    const bool progress = options.progress && options.headless && isatty(STDERR_FILENO);
    run.result = options.headless ? wait_headless(child, progress) : wait_window(child);
    if (progress) {
        print_progress(true);
    }
    return std::nullopt;
}

void print_stats(const Run& run) {
    const pc::Machine& mach = pc::m();
    const int64_t frames = mach.frames.written.load();
    std::fprintf(stderr, "pcrun: %lld frames published, %lld missed, %.1f s of machine time",
                 static_cast<long long>(frames),
                 static_cast<long long>(mach.clock.frames_missed.load()),
                 static_cast<double>(pc::now_ns()) / pc::kNsPerSecond);
    if (!run.options.headless) {
        const host::AudioFigures audio = host::audio_device_figures();
        std::fprintf(stderr,
                     ", %d audio underruns, audio latency %.1f ms at the 99th percentile, "
                     "%.0f ms of sound dropped",
                     audio.underruns, audio.latency_p99_ms, audio.dropped_ms);
    }
    std::fputc('\n', stderr);
}

int program_exit_code(const RunResult& result) {
    if (result.interrupted) {
        return 128 + g_signal;
    }
    if (result.time_limit) {
        return kExitTimeLimit;
    }
    if (WIFEXITED(result.status)) {
        return WEXITSTATUS(result.status);
    }
    return 128 + WTERMSIG(result.status);
}

// Closes the outputs and turns what happened into pcrun's exit code.
int finish(Run& run) {
    const host::Options& options = run.options;
    const std::string record_error = host::recorder_finish(run.recorder);
    if (options.stats) {
        print_stats(run);
    }
    if (!options.headless) {
        host::audio_device_close();
        host::window_close();
        SDL_Quit();
    }
    int exit_code = program_exit_code(run.result);
    if (!record_error.empty()) {
        std::fprintf(stderr, "pcrun: %s\n", record_error.c_str());
        exit_code = kExitHostFailure;
    } else if (!options.video_file.empty()) {
        const std::string video_error = host::encode_video(run.record_dir, options.video_file);
        if (!video_error.empty()) {
            std::fprintf(stderr, "pcrun: %s\n", video_error.c_str());
            exit_code = kExitHostFailure;
        } else {
            std::fprintf(stderr, "pcrun: video written to %s\n", options.video_file.c_str());
            if (run.temporary_record) {
                nftw(run.record_dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
            }
        }
    } else if (!run.record_dir.empty()) {
        std::fprintf(stderr, "pcrun: %lld frames and audio.wav written to %s\n",
                     static_cast<long long>(run.recorder.frames_recorded.load()),
                     run.record_dir.c_str());
    }
    return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    if (StageEnd end = parse_command_line(argc, argv, run)) {
        return *end;
    }
    if (StageEnd end = build_machine(run)) {
        return *end;
    }
    if (StageEnd end = open_outputs(run)) {
        return *end;
    }
    if (StageEnd end = run_program(run)) {
        return *end;
    }
    return finish(run);
}
