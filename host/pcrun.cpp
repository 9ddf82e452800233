// pcrun: starts a machine and runs one program of the show in it, in named stages: the command
// line, the machine, the outputs, the run, the end.
#include <sys/stat.h>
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

#include "host/capture_record.h"
#include "host/core/chapters.h"
#include "host/core/machine_bringup.h"
#include "host/core/survey.h"
#include "host/options.h"
#include "host/program_file.h"
#include "host/recorder.h"
#include "host/run.h"
#include "host/signal_watch.h"
#include "host/video_stream.h"
#include "host/viewer.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/replay.h"
#include "pc/sound_output.h"

namespace host {
namespace {
// Carries one Run through its stages, from the command line to the exit code. A stage returns an
// empty StageEnd to go on, or an exit code that main hands back at once, so a 0 from --help ends
// pcrun just as an error does. Parsing fills run.options and run.spec, the survey sets the first
// and end frames, and the machine, outputs and program start from those in that order. A headless
// run waits in virtual time, a windowed one inside the Viewer. Both leave their outcome in
// run.result, which finish turns into the exit code.
constexpr auto kProgressRefresh = std::chrono::milliseconds(50);
constexpr int kExitCheckFailed = 1;  // --verify: the capture is not the run's pictures
// Longer than the batches the music's ticks are rendered in, headless.
constexpr int64_t kSpanTailNs = 250 * pc::kNsPerMillisecond;

// Works on the text alone: "a/b/show" gives "a/b", "/show" gives "/", and "show" gives ".".
std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads the environment and opens nothing, so a display that is named but cannot be reached passes
// here and shows up later, when open_outputs opens the window. A variable set to an empty string
// counts as unset.
bool display_present() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0') {
        return true;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The first option given that --chapters would leave unused, or nullptr.
const char* chapters_ignores(const Options& options) {
    if (!options.chapters) {
        return nullptr;
    }
    // The tests run in this fixed order, not in the order typed: with --wav and then --until on
    // the command line, --until is the one named.
    if (options.start_at.set) {
        return "--start-at";
    }
    if (options.until.set) {
        return "--until";
    }
    if (!options.record_dir.empty()) {
        return "--record";
    }
    if (!options.video_file.empty()) {
        return "--video";
    }
    if (!options.wav_file.empty()) {
        return "--wav";
    }
    if (!options.frame_log.empty()) {
        return "--frame-log";
    }
    return nullptr;
}

// The order of the checks matters: the options that only print are answered before the program's
// path or a display is looked at, and run.spec is filled last, from options that have passed every
// check.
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
    if (!options.verify_file.empty()) {
        // The capture's own record of its run takes the place of the command line.
        const std::string dir = options.dir.empty() ? "." : options.dir;
        // dir falls back to the current directory here, not to the program's as it does below,
        // because the program's path is resolved only after this call may have changed options.
        const std::string error = options_to_verify(options.verify_file, dir, options);
        if (!error.empty()) {
            std::fprintf(stderr, "pcrun: %s\n", error.c_str());
            return kExitUsage;
        }
    } else {
        // open_outputs passes these tags on as the video's metadata. A --verify run skips this
        // line, so its tags stay as Run made them.
        run.tags = capture_tags(run_words(args), KORVELTA_VERSION);
    }
    // From here on the checks see the final options, whether they were typed or came out of the
    // capture, so they must stay below the --verify step.
    if (options.until.set && !options.headless) {
        std::fprintf(stderr, "pcrun: --until ends the outputs of a headless run: add --headless\n");
        return kExitUsage;
    }
    if (const char* ignored = chapters_ignores(options)) {
        std::fprintf(stderr,
                     "pcrun: --chapters lists the parts of a straight run and writes nothing "
                     "else: %s is not for it\n",
                     ignored);
        return kExitUsage;
    }
    const std::string problem = host::program_file_problem(options.program);
    char resolved[PATH_MAX];
    // realpath runs only when problem is empty, so the message below has either problem's text or
    // an errno that realpath has just set. On success resolved holds an absolute path with its
    // links followed.
    if (!problem.empty() || realpath(options.program.c_str(), resolved) == nullptr) {
        std::fprintf(stderr, "pcrun: %s\n",
                     !problem.empty() ? problem.c_str() : std::strerror(errno));
        return kExitUsage;
    }
    const std::string program = resolved;
    // The default comes from the resolved path: a link /bin/show that points to /opt/show/main
    // gives /opt/show, where the program really lies, not /bin.
    const std::string dir = options.dir.empty() ? directory_of(program) : options.dir;
    // Asked before a survey or a machine exists, so an unusable --video ends pcrun before that
    // work is done.
    if (!options.video_file.empty() && options.verify_file.empty()) {
        const std::string video_error = host::video_check(options.video_file);
        if (!video_error.empty()) {
            std::fprintf(stderr, "pcrun: %s\n", video_error.c_str());
            return kExitUsage;
        }
    }
    // --chapters needs no display: survey_if_asked prints its list and ends the run before a
    // Viewer is made.
    if (!options.headless && !options.chapters && !display_present()) {
        std::fprintf(stderr,
                     "pcrun: no display found; run with --headless to render without a window\n");
        return kExitUsage;
    }
    pc::MachineConfig& machine = run.spec.machine;
    // The copy has to come first, as it would overwrite the fields set below. Virtual time and the
    // window are opposites: a headless run has the first, a windowed run the second.
    machine = options.machine;
    machine.virtual_time = options.headless ? 1 : 0;
    machine.window = options.headless ? 0 : 1;
    // On a terminal the programs' text would run into the progress line: a log gets it.
    machine.console_echo = options.console || isatty(STDOUT_FILENO) == 0 ? 1 : 0;
    run.spec.keys = options.keys;
    run.spec.program = {program, options.program_args, dir};
    return std::nullopt;
}

// --chapters and --start-at: what a straight run does, found before anything is shown.
StageEnd survey_if_asked(Run& run, SignalWatch& signals) {
    const Options& options = run.options;
    // --until needs the survey as much as the other two: its point has to be turned into a frame
    // number as well.
    if (!options.chapters && !options.start_at.set && !options.until.set) {
        return std::nullopt;
    }
    // The survey works from run.spec, so the command line stage must have filled it. The callback
    // lets it see a signal while it runs.
    const std::optional<RunSurvey> found =
        survey_run(run.spec, [&signals] { return signals.caught(); });
    // Asked before found is looked at, so that a survey cut short by a signal ends with the
    // signal's exit code and not as a failed run.
    if (const int signal = signals.caught(); signal != 0) {
        return kExitBySignal + signal;
    }
    if (!found) {
        std::fprintf(stderr, "pcrun: the straight run to find the chapters failed\n");
        return kExitHostFailure;
    }
    if (options.chapters) {
        const std::string text = options.chapter_list
                                     ? chapter_list_text(found->chapters)
                                     : chapters_text(found->chapters, found->last_frame);
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::string error;
    // The start goes first, because the end point is resolved and then checked against
    // run.first_frame.
    if (options.start_at.set) {
        error = resolve_start_point(options.start_at, *found, run.first_frame);
    }
    if (error.empty() && options.until.set) {
        error =
            resolve_start_point(options.until, *found, run.end_frame, "--until", run.first_frame);
        // The end frame is not part of the span, so an equal start and end would leave the outputs
        // empty: from 700 to 700 holds no frame, from 700 to 701 holds one.
        if (error.empty() && run.end_frame <= run.first_frame) {
            error = "--until: " + frame_time_text(run.end_frame) + " (frame " +
                    std::to_string(run.end_frame) + ") is not after the start at " +
                    frame_time_text(run.first_frame) + " (frame " +
                    std::to_string(run.first_frame) + ")";
        }
    }
    if (!error.empty()) {
        std::fprintf(stderr, "pcrun: %s\n", error.c_str());
        return kExitUsage;
    }
    return std::nullopt;
}

StageEnd build_machine(Run& run) {
    const BringUpFailure failure = create_run_machine(run.spec.machine, run.spec.keys);
    if (failure.exit_code != 0) {
        std::fprintf(stderr, "pcrun: %s\n", failure.message.c_str());
        return failure.exit_code;
    }
    // end_frame is set from --until, which the command line stage allows only with --headless. The
    // extra time adds no frames and no WAV sound: the recorder skips frames numbered end_frame or
    // higher and stops the WAV at that frame's retrace.
    if (run.end_frame > 0) {
        // The machine runs a little past the span's end, so the music's ticks due by then
        // are rendered; the outputs end at the end frame's retrace.
        pc::begin_replay({pc::retrace_time_ns(run.end_frame) + kSpanTailNs, -1, true});
    }
    return std::nullopt;
}

// The steps that can fail for want of a directory or a window come before the power goes on. The
// recorder starts after it, since recorder_start reads the machine's clock and frame counts.
StageEnd open_outputs(Run& run, Viewer* viewer) {
    const host::Options& options = run.options;
    // A directory that is there already is fine. Only the last part of the path is made, so for
    // "a/b" the directory "a" must exist.
    if (!options.record_dir.empty() && mkdir(options.record_dir.c_str(), 0755) != 0 &&
        errno != EEXIST) {
        std::fprintf(stderr, "pcrun: cannot create %s: %s\n", options.record_dir.c_str(),
                     std::strerror(errno));
        return kExitHostFailure;
    }
    if (viewer != nullptr) {
        const std::string window_error = viewer->open();
        if (!window_error.empty()) {
            std::fprintf(
                stderr,
                "pcrun: cannot open a window (%s); run with --headless to render without one\n",
                window_error.c_str());
            return kExitUsage;
        }
    }
    power_on_machine();
    host::RecorderSettings settings;
    settings.frame_log = options.frame_log;
    settings.record_dir = options.record_dir;
    // An explicit --wav wins over the audio.wav that --record implies. With neither, the path
    // stays empty and the recorder starts no sound thread.
    settings.wav_path = !options.wav_file.empty()    ? options.wav_file
                        : options.record_dir.empty() ? std::string()
                                                     : options.record_dir + "/audio.wav";
    // Headless, the machine waits for the recorder to free ring slots, so no frame is lost. In
    // real time a recorder that falls too far behind jumps to the newest frame.
    settings.every_frame = options.headless;
    settings.first_frame = run.first_frame;
    settings.end_frame = run.end_frame;
    settings.video.end_frame = run.end_frame;
    settings.video.metadata = run.tags;
    settings.video.verify_against = options.verify_file;
    settings.video.path = options.video_file;
    settings.video.width = options.video_width;
    settings.video.height = options.video_height;
    settings.video.fps = options.video_fps;
    settings.video.real_time = !options.headless;
    settings.video.silent = options.machine.sound.card == pc::SoundCard::none;
    settings.video.start_frame = run.first_frame;
    // The line is meant for a person watching, so it needs a terminal on stderr; a redirected
    // stderr gets none.
    run.progress = options.progress && options.headless && isatty(STDERR_FILENO);
    // A headless run starts the recorder even when no output was asked for: something has to take
    // the frames out of the ring, or the machine would stop once it is full.
    if (options.headless || !options.frame_log.empty() || !settings.wav_path.empty() ||
        !options.record_dir.empty() || !options.video_file.empty()) {
        run.outputs.settings = settings;
        // A window that starts part-way records from the start it replays to.
        if (options.headless || run.first_frame == 0) {
            host::recorder_start(run.outputs.recorder, settings);
            run.outputs.recording = true;
        }
    }
    return std::nullopt;
}

// Headless: the screen the program left stays in every output a while longer.
void hold_last_screen(int64_t hold_ns) {
    // With a limit of 10 s, a hold of 5 s begun at 8 s stops one nanosecond short of 10 s, so the
    // hold itself does not reach the limit. A limit of 0 means none, and a hold that would end at
    // or before now does nothing.
    int64_t until = pc::now_ns() + hold_ns;
    const int64_t limit = pc::m().config.max_machine_ns;
    if (limit > 0) {
        until = std::min(until, limit - 1);
    }
    if (until > pc::now_ns()) {
        pc::advance_to(until);
    }
}

StageEnd run_program(Run& run, Viewer* viewer, SignalWatch& signals) {
    const host::Options& options = run.options;
    const std::string error = run.program.start(run.spec.program);
    if (!error.empty()) {
        std::fprintf(stderr, "pcrun: cannot start %s: %s\n", run.spec.program.path.c_str(),
                     error.c_str());
        return kExitHostFailure;
    }
    // The Viewer does its own waiting; the progress line, the sound stop and the hold below belong
    // to headless runs.
    if (viewer != nullptr) {
        run.result = viewer->run();
        return std::nullopt;
    }
    // Stays empty when no progress is wanted, and the callback below tests for that, so the wait
    // is the same call either way.
    std::optional<ProgressLine> progress;
    if (run.progress) {
        progress.emplace(run.outputs.recorder);
    }
    run.result = wait_in_virtual_time(
        run.program, [&signals] { return signals.caught(); },
        [&progress] {
            if (progress) {
                progress->print(false);
            }
        });
    // After a signal or at the time limit both steps are skipped, so the run goes straight to
    // closing its outputs.
    if (run.result.signal == 0 && !run.result.time_limit) {
        // A program that died, or a span's end, left the card silent, not stopped.
        pc::sound_output_stop();
        // When the span has ended, the clock is already past the end frame, and a hold would only
        // make frames that the recorder drops.
        if (!run.result.span_ended) {
            hold_last_screen(options.hold_ns);
        }
    }
    return std::nullopt;
}

// Builds one line in pieces, with the newline last. It must run before the viewer is closed, as
// finish does, because the late and audio figures are asked of it.
void print_stats(Viewer* viewer) {
    const pc::Machine& mach = pc::m();
    Viewer::FrameFigures frames{mach.frames.written.load(), 0, 0};
    if (viewer != nullptr) {
        frames = viewer->frame_figures();
    }
    std::fprintf(stderr, "pcrun: %lld frames published, %.1f s of machine time",
                 static_cast<long long>(frames.published),
                 static_cast<double>(pc::now_ns()) / pc::kNsPerSecond);
    if (viewer != nullptr) {
        std::fprintf(stderr, ", %lld retraces a frame late, at most %.1f ms behind the clock",
                     static_cast<long long>(frames.late),
                     static_cast<double>(frames.most_behind_ns) / pc::kNsPerMillisecond);
        const host::AudioFigures audio = viewer->audio_figures();
        std::fprintf(stderr,
                     ", %d audio underruns, audio latency %.1f ms median and %.1f ms at the 99th "
                     "percentile, %.0f ms of sound dropped, music against the picture %+.1f / "
                     "%+.1f / %+.1f ms at the 1st / 50th / 99th percentiles",
                     audio.underruns, audio.latency_p50_ms, audio.latency_p99_ms, audio.dropped_ms,
                     audio.music_against_picture_ms[0], audio.music_against_picture_ms[1],
                     audio.music_against_picture_ms[2]);
    }
    std::fputc('\n', stderr);
}

// The recorder's last work (the encode's tail above all) while the progress line goes on.
std::string finish_recording(Run& run) {
    Recorder& recorder = run.outputs.recorder;
    if (!run.progress) {
        return host::recorder_finish(recorder);
    }
    ProgressLine progress(recorder);
    std::atomic<bool> done{false};
    std::string error;
    // recorder_finish blocks until the recorder's threads have ended, so it gets a thread of its
    // own while this one draws. error is written before done is set and read after the join, so it
    // needs no lock.
    std::thread finishing([&] {
        error = host::recorder_finish(recorder);
        done.store(true);
    });
    while (!done.load()) {
        progress.print(false);
        std::this_thread::sleep_for(kProgressRefresh);
    }
    finishing.join();
    // Drawn once more after the join, so the last line shows the finished state and not one up to
    // 50 ms old.
    progress.print(true);
    return error;
}

// What was written where, in one line.
void report_outputs(const Run& run) {
    const host::Options& options = run.options;
    if (!options.video_file.empty()) {
        const double seconds = host::video_seconds(run.outputs.recorder.video);
        // A signal ends the program early but the video is still closed properly, so its length is
        // reported as partial.
        if (run.result.signal != 0) {
            std::fprintf(stderr, "pcrun: partial video: %.1f s written to %s\n", seconds,
                         options.video_file.c_str());
        } else {
            std::fprintf(stderr, "pcrun: video (%.1f s) written to %s\n", seconds,
                         options.video_file.c_str());
        }
    }
    if (!options.record_dir.empty()) {
        std::fprintf(stderr, "pcrun: %lld frames written to %s",
                     static_cast<long long>(run.outputs.recorder.frames_recorded.load()),
                     options.record_dir.c_str());
        // Follows the choice of wav_path in open_outputs: audio.wav is written there only when
        // --wav names no other file. Change the two together.
        if (options.wav_file.empty()) {
            std::fprintf(stderr, ", the sound to %s/audio.wav", options.record_dir.c_str());
        }
        std::fputc('\n', stderr);
    }
}

// Closes the outputs and turns what happened into pcrun's exit code.
int finish(Run& run, Viewer* viewer) {
    // Comes before the statistics and the viewer's close, because the recorder still reads the
    // machine's clock and rings while it finishes. If no recorder was started there is nothing to
    // join and no error.
    const std::string record_error = run.outputs.recording ? finish_recording(run) : "";
    if (run.options.stats) {
        print_stats(viewer);
    }
    if (viewer != nullptr) {
        viewer->close();
    }
    int exit_code = run_exit_code(run.result);
    if (!run.options.verify_file.empty()) {
        // The check's verdict, in its own words: the run is the road, the pictures the point.
        const std::string& verdict = run.outputs.recorder.video.encoder.verdict;
        std::fprintf(stderr, "pcrun: %s\n",
                     !verdict.empty() ? verdict.c_str() : record_error.c_str());
        // The program's own exit code plays no part here. Success takes both a verdict and a
        // recording without error, so a run that ends before any verdict was reached fails the
        // check too.
        return record_error.empty() && !verdict.empty() ? 0 : kExitCheckFailed;
    }
    if (!record_error.empty()) {
        std::fprintf(stderr, "pcrun: %s\n", record_error.c_str());
        // A failed recording replaces the program's exit code, even a 0, so a script does not take
        // missing outputs for a good run.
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
    // Before any thread starts: every thread of pcrun leaves the ending signals to it, and a
    // signal during the survey ends it with what it wrote.
    SignalWatch signals;
    if (StageEnd end = survey_if_asked(run, signals)) {
        return *end;
    }
    if (StageEnd end = build_machine(run)) {
        return *end;
    }
    // Declared after run and signals, which it is given, so it is destroyed before them. It stays
    // empty in a headless run, and the stages below tell the two kinds of run apart by the null
    // pointer.
    std::optional<Viewer> viewer;
    if (!run.options.headless) {
        viewer.emplace(run, signals);
    }
    Viewer* const window = viewer ? &*viewer : nullptr;
    if (StageEnd end = open_outputs(run, window)) {
        return *end;
    }
    if (StageEnd end = run_program(run, window, signals)) {
        return *end;
    }
    return finish(run, window);
}
