// pcrun: starts a machine and runs one program of the show in it.
#include <SDL.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/audio_device.h"
#include "host/capture_dir.h"
#include "host/chapters.h"
#include "host/frame_image.h"
#include "host/options.h"
#include "host/program_file.h"
#include "host/recorder.h"
#include "host/replay_journal.h"
#include "host/retrace_watch.h"
#include "host/transport.h"
#include "host/video_stream.h"
#include "host/window.h"
#include "host/window_capture.h"
#include "host/window_notice.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/console_font.h"
#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/key_script.h"
#include "pc/machine.h"
#include "pc/program_starts.h"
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

// The progress line, rewritten in place; during an encode that outlasts the run, ffmpeg's own.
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

struct RunResult {
    int status = 0;
    bool time_limit = false;
    bool interrupted = false;
    bool quit = false;  // the user closed the window or pressed Ctrl+F9
};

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
        if (clock.stop.load() || g_signal != 0) {
            result.time_limit = clock.stop.load() != 0;
            result.interrupted = g_signal != 0;
            kill(child, SIGKILL);
            waitpid(child, &result.status, 0);
            break;
        }
        if (progress != nullptr) {
            print_progress(false, progress);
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

// Everything one run of pcrun holds, filled stage by stage.
struct Run {
    host::Options options;
    std::string program;  // the resolved path of the program to start
    std::string dir;      // the DOS current directory
    host::Recorder recorder;
    RunResult result;
    int64_t first_frame = 0;                                  // --start-at: the outputs begin here
    bool recording = false;                                   // the recorder runs
    std::optional<host::RecorderSettings> recorder_settings;  // what it records
    bool progress = false;                                    // the progress line on a terminal
};

// The program has ended: its screen stays until a key, Ctrl+F9 or closing the window. The
// exit code stays the program's.
void keep_last_screen() {
    host::window_set_title("Korvelta: the show has ended (a key, Ctrl+F9 or closing ends it)");
    host::window_take_key_press();
    while (host::window_pump(50) && !host::window_take_key_press() && g_signal == 0) {
    }
}

// Where a seek goes: a frame, or the first frame of the run's start number start_index.
struct SeekTarget {
    int64_t frame = -1;
    int32_t start_index = -1;
    int64_t search_from = 0;  // the frame a search for a start begins at
};

constexpr int64_t kPartSearchNs = 300 * pc::kNsPerSecond;

constexpr int64_t kPreviousPartGraceNs = 2 * pc::kNsPerSecond;  // a second press goes further

SeekTarget seek_target(host::Seek seek) {
    const pc::Machine& mach = pc::m();
    const int64_t now = mach.clock.last_frame.load();
    const int64_t step = pc::frame_at(host::kSeekStepNs);
    switch (seek) {
        case host::Seek::back:
            return {std::max<int64_t>(0, now - step), -1, 0};
        case host::Seek::forward:
            return {now + step, -1, 0};
        case host::Seek::previous_part: {
            const int32_t count = std::min(mach.program_starts.count.load(), pc::kMaxProgramStarts);
            int64_t frame = 0;
            for (int32_t i = 0; i < count; ++i) {
                const int64_t f = mach.program_starts.starts[i].frame;
                if (f + pc::frame_at(kPreviousPartGraceNs) <= now) {
                    frame = f;
                }
            }
            return {frame, -1, 0};
        }
        case host::Seek::next_part:
            return {-1, std::min(mach.program_starts.count.load(), pc::kMaxProgramStarts), now};
        case host::Seek::none:
            break;
    }
    return {};
}

// While a replay runs in virtual time its frames are taken and dropped: only the target is
// shown. Its sound has no reader on the new machine, so nothing holds it back.
struct ReplayDrain {
    std::atomic<bool> stop{false};
    std::thread thread;
    void start() {
        thread = std::thread([this] {
            pc::Machine& mach = pc::m();
            while (!stop.load()) {
                const uint32_t seen = pc::wake_sequence(mach.frames.wake);
                mach.frames.consumed.store(mach.frames.written.load());
                pc::signal_wake(mach.frames.wake);
                pc::wait_wake(mach.frames.wake, seen, pc::kNsPerMillisecond);
            }
        });
    }
    void finish() {
        stop.store(true);
        pc::signal_wake(pc::m().frames.wake);
        thread.join();
    }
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

StageEnd open_outputs(Run& run) {
    const host::Options& options = run.options;
    if (!options.record_dir.empty() && mkdir(options.record_dir.c_str(), 0755) != 0 &&
        errno != EEXIST) {
        std::fprintf(stderr, "pcrun: cannot create %s: %s\n", options.record_dir.c_str(),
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

// A straight headless run of the same program with the same keys, in a process of its own:
// it finds the run's chapters and its last frame. Nothing of it is shown or written.
void survey_child(const Run& run, int report) {
    std::freopen("/dev/null", "w", stdout);
    Run straight;
    straight.options = run.options;
    straight.program = run.program;
    straight.dir = run.dir;
    host::Options& o = straight.options;
    o.headless = true;
    o.progress = false;
    o.record_dir.clear();
    o.video_file.clear();
    o.frame_log.clear();
    o.wav_file.clear();
    if (build_machine(straight)) {
        _exit(kExitHostFailure);
    }
    pc::start_clock();
    pc::bios_set_video_mode(pc::kTextMode3);
    pc::publish_first_frame();
    host::recorder_start(straight.recorder, {});
    const pid_t child = start_program(o, straight.program, straight.dir);
    if (child < 0) {
        _exit(kExitHostFailure);
    }
    wait_headless(child, nullptr);
    host::recorder_finish(straight.recorder);
    const pc::ProgramStarts& starts = pc::m().program_starts;
    const int64_t header[2] = {std::min(starts.count.load(), pc::kMaxProgramStarts),
                               pc::m().clock.last_frame.load()};
    const bool sent = write(report, header, sizeof header) == sizeof header &&
                      write(report, starts.starts, sizeof(pc::ProgramStart) * header[0]) ==
                          static_cast<ssize_t>(sizeof(pc::ProgramStart) * header[0]);
    _exit(sent ? 0 : kExitHostFailure);
}

bool read_all(int fd, void* to, size_t bytes) {
    auto* at = static_cast<char*>(to);
    while (bytes > 0) {
        const ssize_t n = read(fd, at, bytes);
        if (n <= 0) {
            return false;
        }
        at += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

bool survey(const Run& run, host::RunSurvey& out) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        return false;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        survey_child(run, pipe_fds[1]);
    }
    close(pipe_fds[1]);
    int64_t header[2] = {};
    std::vector<pc::ProgramStart> starts;
    bool ok = child > 0 && read_all(pipe_fds[0], header, sizeof header) && header[0] >= 0 &&
              header[0] <= pc::kMaxProgramStarts;
    if (ok) {
        starts.resize(static_cast<size_t>(header[0]));
        ok = read_all(pipe_fds[0], starts.data(), sizeof(pc::ProgramStart) * starts.size());
    }
    close(pipe_fds[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    if (!ok) {
        return false;
    }
    out.chapters = host::chapters_of(starts.data(), starts.size());
    out.last_frame = header[1];
    return true;
}

// --chapters and --start-at: what a straight run does, found before anything is shown.
StageEnd survey_if_asked(Run& run) {
    const host::Options& options = run.options;
    if (!options.chapters && !options.start_at.set) {
        return std::nullopt;
    }
    host::RunSurvey found;
    if (!survey(run, found)) {
        std::fprintf(stderr, "pcrun: the straight run to find the chapters failed\n");
        return kExitHostFailure;
    }
    if (options.chapters) {
        std::fputs(host::chapters_text(found.chapters).c_str(), stdout);
        return 0;
    }
    const std::string error = host::resolve_start_point(options.start_at, found, run.first_frame);
    if (!error.empty()) {
        std::fprintf(stderr, "pcrun: %s\n", error.c_str());
        return kExitUsage;
    }
    return std::nullopt;
}

// Before a seek: a recording taken from the window stops, whole, and says so. Every recording
// the window runs is stopped here.
void stop_recordings_for_seek(Run& run) {
    host::capture_stop_all();
    if (!run.recording) {
        return;
    }
    const std::string error = host::recorder_finish(run.recorder);
    run.recording = false;
    std::fprintf(stderr, "pcrun: seeking: the recording stopped%s%s\n", error.empty() ? "" : ": ",
                 error.c_str());
    host::window_notice("Recording stopped for the seek");
}

// The keys of the command line and the window's journal, in time order, as one script.
void script_the_journal(pc::KeyScript& script, const std::vector<pc::ScriptedKey>& journal) {
    for (const pc::ScriptedKey& key : journal) {
        if (script.count < pc::kMaxScriptedKeys) {
            script.keys[script.count++] = key;
        }
    }
    std::stable_sort(
        script.keys, script.keys + script.count,
        [](const pc::ScriptedKey& a, const pc::ScriptedKey& b) { return a.time_ns < b.time_ns; });
}

enum class Replayed { reached, run_ended, failed };

// Ends the run's programs and starts the program again over a fresh machine in virtual time,
// with the same keys at the same times, up to the target; then the machine goes on in real
// time from there. answer_waits: key waits past the last key are answered as a headless run
// answers them (the road --start-at surveyed).
Replayed replay_to(Run& run, pid_t& child, const SeekTarget& target, bool answer_waits) {
    stop_recordings_for_seek(run);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    host::retrace_watch_stop();  // it watches the machine that is about to go
    host::audio_device_hold(true);
    // The next part: the search ends at a start, or gives up a while past the live frame.
    const int64_t until_ns = target.frame >= 0
                                 ? pc::retrace_time_ns(target.frame)
                                 : pc::retrace_time_ns(target.search_from) + kPartSearchNs;
    const std::vector<pc::ScriptedKey> journal = host::journal_keys_before(until_ns);
    pc::Machine* const old_machine = pc::machine();
    const char* old_fd = std::getenv(pc::kMachineFdVariable);
    const int old_descriptor = old_fd != nullptr ? std::atoi(old_fd) : -1;
    run.options.headless = true;
    const StageEnd built = build_machine(run);
    run.options.headless = false;
    if (built) {
        return Replayed::failed;
    }
    // Nobody maps the old machine any more: its programs are gone, the audio device is held.
    munmap(old_machine, sizeof(pc::Machine));
    if (old_descriptor >= 0) {
        close(old_descriptor);
    }
    pc::Machine& mach = pc::m();
    script_the_journal(mach.script, journal);
    mach.script.answer_waits = answer_waits ? 1 : 0;
    mach.clock.replay_until_ns.store(until_ns);
    mach.program_starts.replay_until_start = target.start_index;
    pc::start_clock();
    pc::bios_set_video_mode(pc::kTextMode3);
    pc::publish_first_frame();
    ReplayDrain drain;
    drain.start();
    child = start_program(run.options, run.program, run.dir);
    Replayed result = child < 0 ? Replayed::failed : Replayed::reached;
    while (result == Replayed::reached) {
        const uint32_t seen = pc::wake_sequence(mach.clock.moved);
        if (mach.clock.virtual_ns.load() >= mach.clock.replay_until_ns.load()) {
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child || g_signal != 0) {
            result = Replayed::run_ended;
            break;
        }
        pc::wait_wake(mach.clock.moved, seen, 10 * pc::kNsPerMillisecond);
    }
    drain.finish();
    if (result == Replayed::reached) {
        host::journal_add(mach.script.answers, mach.script.answered);
        mach.script.answered = 0;
        pc::turn_to_real_time();
        if (host::transport_paused()) {
            pc::set_clock_rate(0);
        }
    }
    host::retrace_watch_start();
    host::audio_device_hold(false);
    return result;
}

// After a replay: the picture at the target must be the one the live run showed there.
void check_replay(int64_t frame) {
    const pc::FrameRing& ring = pc::m().frames;
    auto shown = std::make_unique<pc::FrameSlot>();
    const int64_t written = ring.written.load();
    const std::optional<uint64_t> live = host::journal_frame_hash(frame);
    if (frame == 0 || written == 0 || !live ||
        !pc::read_frame_slot(ring.slots[(written - 1) % pc::kFrameSlots], *shown) ||
        shown->number != frame || host::frame_hash(*shown) == *live) {
        return;
    }
    std::fprintf(stderr,
                 "pcrun: the replay shows frame %lld unlike the live run did; going on live\n",
                 static_cast<long long>(frame));
    host::window_notice("The replay differs from the live run here");
}

void announce_seek(const Run& run, int64_t began);

void seek(Run& run, pid_t& child, host::Seek how) {
    const int64_t began = host_ns();
    const int64_t live_frame = pc::m().clock.last_frame.load();
    SeekTarget target = seek_target(how);
    Replayed done = replay_to(run, child, target, false);
    const bool no_start =
        target.start_index >= 0 && pc::m().program_starts.count.load() <= target.start_index;
    if (done == Replayed::run_ended || (done == Replayed::reached && no_start)) {
        // Nothing there (past the end, no next part): back to where the run was.
        host::window_notice("Nothing there: the run ends before");
        target = {live_frame, -1, 0};
        done = replay_to(run, child, target, false);
    }
    if (done != Replayed::reached) {
        std::fprintf(stderr, "pcrun: the seek failed\n");
        return;
    }
    announce_seek(run, began);
}

// Where a seek went, over the picture (and with --stats how long it took, on standard error).
void announce_seek(const Run& run, int64_t began) {
    const int64_t frame = pc::m().clock.last_frame.load();
    check_replay(frame);
    char text[64];
    const int64_t centis = pc::retrace_time_ns(frame) / (pc::kNsPerSecond / 100);
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld  frame %lld",
                  static_cast<long long>(centis / 6000), static_cast<long long>(centis / 100 % 60),
                  static_cast<long long>(centis % 100), static_cast<long long>(frame));
    host::window_notice(text);
    if (run.options.stats) {
        std::fprintf(stderr, "pcrun: seek to %s in %.1f ms\n", text,
                     static_cast<double>(host_ns() - began) / pc::kNsPerMillisecond);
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
        if (!keep || g_signal != 0 || over_time || pc::m().clock.stop.load()) {
            result.time_limit = over_time || pc::m().clock.stop.load();
            result.interrupted = g_signal != 0;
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
                     "%.0f ms of sound dropped",
                     audio.underruns, audio.latency_p99_ms, audio.dropped_ms);
    }
    std::fputc('\n', stderr);
}

int program_exit_code(const RunResult& result) {
    if (result.quit) {
        return 0;
    }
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

int main(int argc, char** argv) {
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
