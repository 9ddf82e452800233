// pcrun: starts a machine and runs one program of the show in it, in named stages: the command
// line, the machine, the outputs, the run, the end.
#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/audio_device.h"
#include "host/capture_dir.h"
#include "host/options.h"
#include "host/program_file.h"
#include "host/recorder.h"
#include "host/retrace_watch.h"
#include "host/run.h"
#include "host/seek.h"
#include "host/transport.h"
#include "host/video_stream.h"
#include "host/window.h"
#include "host/window_capture.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/frame_ring.h"
#include "pc/machine.h"
#include "pc/sound_output.h"

namespace host {
namespace {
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

// The window's loop wakes just after each retrace, when the new frame is there, and no more
// often.
constexpr int64_t kFrameSettleNs = 3 * pc::kNsPerMillisecond;
constexpr int64_t kLongestPumpNs = 20 * pc::kNsPerMillisecond;

int pump_timeout_ms() {
    const int64_t ns = std::min(pc::ns_to_next_retrace() + kFrameSettleNs, kLongestPumpNs);
    return static_cast<int>((ns + pc::kNsPerMillisecond - 1) / pc::kNsPerMillisecond);
}

// The program has ended: its screen stays until a key, Ctrl+F9 or closing the window. The
// exit code stays the program's.
void keep_last_screen() {
    host::window_set_title("Korvelta: the show has ended (a key, Ctrl+F9 or closing ends it)");
    host::window_take_key_press();
    while (host::window_pump(50) && !host::window_take_key_press() && signal_caught() == 0) {
    }
}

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
    if (!options.video_file.empty()) {
        const std::string video_error = host::video_check(options.video_file);
        if (!video_error.empty()) {
            std::fprintf(stderr, "pcrun: %s\n", video_error.c_str());
            return kExitUsage;
        }
    }
    if (!options.headless && !options.chapters && !display_present()) {
        std::fprintf(stderr,
                     "pcrun: no display found; run with --headless to render without a window\n");
        return kExitUsage;
    }
    return std::nullopt;
}

StageEnd open_outputs(Run& run) {
    const host::Options& options = run.options;
    if (!options.record_dir.empty() && mkdir(options.record_dir.c_str(), 0755) != 0 &&
        errno != EEXIST) {
        std::fprintf(stderr, "pcrun: cannot create %s: %s\n", options.record_dir.c_str(),
                     std::strerror(errno));
        return kExitHostFailure;
    }
    catch_signals();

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
        host::capture_configure({host::capture_dir(options.capture_dir), options.video_width,
                                 options.video_height,
                                 options.machine.sound.card == pc::SoundCard::none});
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
    settings.record_dir = options.record_dir;
    settings.wav_path = !options.wav_file.empty()    ? options.wav_file
                        : options.record_dir.empty() ? std::string()
                                                     : options.record_dir + "/audio.wav";
    settings.every_frame = options.headless;
    settings.first_frame = run.first_frame;
    settings.video.path = options.video_file;
    settings.video.width = options.video_width;
    settings.video.height = options.video_height;
    settings.video.real_time = !options.headless;
    settings.video.silent = options.machine.sound.card == pc::SoundCard::none;
    settings.video.start_frame = run.first_frame;
    run.progress = options.progress && options.headless && isatty(STDERR_FILENO);
    if (options.headless || !options.frame_log.empty() || !settings.wav_path.empty() ||
        !options.record_dir.empty() || !options.video_file.empty()) {
        run.recorder_settings = settings;
        // A window that starts part-way records from the start it replays to.
        if (options.headless || run.first_frame == 0) {
            host::recorder_start(run.recorder, settings);
            run.recording = true;
        }
    }
    return std::nullopt;
}

// Headless: the screen the program left stays in every output a while longer.
void hold_last_screen(int64_t hold_ns) {
    int64_t until = pc::now_ns() + hold_ns;
    const int64_t limit = pc::m().config.max_machine_ns;
    if (limit > 0) {
        until = std::min(until, limit - 1);
    }
    if (until > pc::now_ns()) {
        pc::advance_to(until);
    }
}

RunResult wait_window(Run& run, pid_t& child) {
    RunResult result;
    if (run.first_frame > 0) {
        const int64_t began = host_ns();
        if (replay_to(run, child, {run.first_frame, -1, 0}, true) == Replayed::reached) {
            announce_seek(run, began);
            if (run.recorder_settings) {
                host::recorder_start(run.recorder, *run.recorder_settings);
                run.recording = true;
            }
        } else {
            std::fprintf(stderr, "pcrun: the start at frame %lld failed\n",
                         static_cast<long long>(run.first_frame));
        }
    }
    for (;;) {
        const pid_t done = waitpid(child, &result.status, WNOHANG);
        if (done == child) {
            keep_last_screen();
            break;
        }
        const bool keep = host::window_pump(pump_timeout_ms());
        const host::Seek how = host::transport_take_seek();
        if (how != host::Seek::none && keep) {
            seek(run, child, how);
            continue;
        }
        const int64_t limit = pc::m().config.max_machine_ns;
        const bool over_time = limit > 0 && pc::now_ns() >= limit;
        if (!keep || signal_caught() != 0 || over_time || pc::m().clock.stop.load()) {
            result.time_limit = over_time || pc::m().clock.stop.load();
            result.interrupted = signal_caught() != 0;
            result.quit = !keep;
            kill(child, SIGKILL);
            waitpid(child, &result.status, 0);
            break;
        }
    }
    host::retrace_watch_stop();
    return result;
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
    pid_t running = child;
    run.result = options.headless ? wait_headless(child, run.progress ? &run.recorder : nullptr)
                                  : wait_window(run, running);
    if (options.headless && !run.result.interrupted && !run.result.time_limit) {
        hold_last_screen(options.hold_ns);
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
                     "%.0f ms of sound dropped, music against the picture %+.1f / %+.1f / "
                     "%+.1f ms at the 1st / 50th / 99th percentiles",
                     audio.underruns, audio.latency_p99_ms, audio.dropped_ms,
                     audio.music_against_picture_ms[0], audio.music_against_picture_ms[1],
                     audio.music_against_picture_ms[2]);
    }
    std::fputc('\n', stderr);
}

int program_exit_code(const RunResult& result) {
    if (result.quit) {
        return 0;
    }
    if (result.interrupted) {
        return 128 + signal_caught();
    }
    if (result.time_limit) {
        return kExitTimeLimit;
    }
    if (WIFEXITED(result.status)) {
        return WEXITSTATUS(result.status);
    }
    return 128 + WTERMSIG(result.status);
}

// The recorder's last work (the encode's tail above all) while the progress line goes on.
std::string finish_recording(Run& run) {
    if (!run.progress) {
        return host::recorder_finish(run.recorder);
    }
    std::atomic<bool> done{false};
    std::string error;
    std::thread finishing([&] {
        error = host::recorder_finish(run.recorder);
        done.store(true);
    });
    while (!done.load()) {
        print_progress(false, &run.recorder);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    finishing.join();
    print_progress(true, &run.recorder);
    return error;
}

// What was written where, in one line.
void report_outputs(const Run& run) {
    const host::Options& options = run.options;
    if (!options.video_file.empty()) {
        const double seconds = host::video_seconds(run.recorder.video);
        if (run.result.interrupted) {
            std::fprintf(stderr, "pcrun: partial video: %.1f s written to %s\n", seconds,
                         options.video_file.c_str());
        } else {
            std::fprintf(stderr, "pcrun: video (%.1f s) written to %s\n", seconds,
                         options.video_file.c_str());
        }
    }
    if (!options.record_dir.empty()) {
        std::fprintf(stderr, "pcrun: %lld frames written to %s",
                     static_cast<long long>(run.recorder.frames_recorded.load()),
                     options.record_dir.c_str());
        if (options.wav_file.empty()) {
            std::fprintf(stderr, ", the sound to %s/audio.wav", options.record_dir.c_str());
        }
        std::fputc('\n', stderr);
    }
}

// Closes the outputs and turns what happened into pcrun's exit code.
int finish(Run& run) {
    const host::Options& options = run.options;
    if (!options.headless) {
        host::capture_stop_all();
    }
    const std::string record_error = run.recording ? finish_recording(run) : "";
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
    } else {
        report_outputs(run);
    }
    return exit_code;
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) {
    using namespace host;
    Run run;
    if (StageEnd end = parse_command_line(argc, argv, run)) {
        return *end;
    }
    if (StageEnd end = survey_if_asked(run)) {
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
