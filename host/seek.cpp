/*
 * Moves a running program to another frame by killing it and running it again from the start. seek
 * turns a key press into a target, replay_to swaps the shared machine for a new one, feeds it the
 * journal's keys and waits for its clock to get there, and announce_seek compares and reports the
 * picture. survey_if_asked works apart from this: it forks a process that runs the program through
 * and sends its starts and last frame back over a pipe. In replay_to the order matters, since the
 * old machine may be unmapped only after its users have let go.
 */
#include "host/seek.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "host/audio_device.h"
#include "host/chapters.h"
#include "host/frame_image.h"
#include "host/replay_journal.h"
#include "host/retrace_watch.h"
#include "host/start_point.h"
#include "host/window_capture.h"
#include "host/window_notice.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/program_starts.h"

namespace host {
namespace {
// The next part: the search ends at a start, or gives up this far past the live frame.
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
                // The last start at least two seconds old wins. With starts at 0 s and 60 s, a
                // press at 61 s goes to 0 s and one at 63 s goes to 60 s; with no match, frame
                // stays 0.
                if (f + pc::frame_at(kPreviousPartGraceNs) <= now) {
                    frame = f;
                }
            }
            return {frame, -1, 0};
        }
        case host::Seek::next_part:
            // Starts are numbered from 0, so the count so far is the number of the next one: after
            // three starts the search is for number 3.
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
                // Read before the drain, so that a signal sent between here and the wait changes
                // the sequence and is not slept through.
                const uint32_t seen = pc::wake_sequence(mach.frames.wake);
                mach.frames.consumed.store(mach.frames.written.load());
                pc::signal_wake(mach.frames.wake);
                pc::wait_wake(mach.frames.wake, seen, pc::kNsPerMillisecond);
            }
        });
    }
    void finish() {
        // The flag is set before the signal, so the thread wakes to see it. replay_to calls this
        // before the clock turns real, or the thread would go on dropping frames meant to be
        // shown.
        stop.store(true);
        pc::signal_wake(pc::m().frames.wake);
        thread.join();
    }
};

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
        // _exit, because this is a forked copy: exit would also run the handlers inherited from
        // the parent.
        _exit(kExitHostFailure);
    }
    // The same order as in replay_to. The frame numbers found here hold for a later replay only if
    // both runs begin alike.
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

// A pipe may hand over less than was asked for, hence the loop. End of file or an error before the
// last byte gives false.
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
    // The child's freopen flushes what stdout still holds, so text left in the buffer here would
    // come out twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        survey_child(run, pipe_fds[1]);
    }
    // With the parent's own write end open, a child that died early would never show as end of
    // file and read_all would hang.
    close(pipe_fds[1]);
    int64_t header[2] = {};
    std::vector<pc::ProgramStart> starts;
    bool ok = child > 0 && read_all(pipe_fds[0], header, sizeof header) && header[0] >= 0 &&
              header[0] <= pc::kMaxProgramStarts;
    if (ok) {
        starts.resize(static_cast<size_t>(header[0]));
        ok = read_all(pipe_fds[0], starts.data(), sizeof(pc::ProgramStart) * starts.size());
    }
    // Closed before the wait, so that a child still writing fails instead of blocking on a full
    // pipe with nobody reading.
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

// After a replay: the picture at the target must be the one the live run showed there.
void check_replay(int64_t frame) {
    const pc::FrameRing& ring = pc::m().frames;
    auto shown = std::make_unique<pc::FrameSlot>();
    const int64_t written = ring.written.load();
    const std::optional<uint64_t> live = host::journal_frame_hash(frame);
    // Stays silent when there is nothing to compare: frame 0, an empty ring, no hash in the
    // journal, or a newest slot that is unreadable or holds another frame.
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

}  // namespace

// nullopt lets the run go on, and a number ends it with that exit code. --chapters is handled
// first, so with both options the chapters are printed and no start point is resolved.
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
    // Noted now, because after build_machine pc::machine() and the environment variable stand for
    // the new machine.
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
    // Script, clock target and start number go in before start_program, as the program runs
    // against them from its first moment.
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
        // Read before the clock, so a move between the check and the wait is not missed. The 10 ms
        // limit is for a clock that has stopped moving: the exit of the child or a signal must
        // still be noticed.
        const uint32_t seen = pc::wake_sequence(mach.clock.moved);
        if (mach.clock.virtual_ns.load() >= mach.clock.replay_until_ns.load()) {
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child || signal_caught() != 0) {
            result = Replayed::run_ended;
            break;
        }
        pc::wait_wake(mach.clock.moved, seen, 10 * pc::kNsPerMillisecond);
    }
    drain.finish();
    if (result == Replayed::reached) {
        // The answers given to key waits join the journal, so that the next seek replays them too;
        // the count goes back to 0 so none is added twice.
        host::journal_add(mach.script.answers, mach.script.answered);
        mach.script.answered = 0;
        pc::turn_to_real_time();
        // A seek made while paused must stand still at its target, so the rate goes back to 0
        // after the turn to real time.
        if (host::transport_paused()) {
            pc::set_clock_rate(0);
        }
    }
    host::retrace_watch_start();
    host::audio_device_hold(false);
    return result;
}

void seek(Run& run, pid_t& child, host::Seek how) {
    const int64_t began = host_ns();
    // Taken before replay_to replaces the machine and its clock; it is the way back if the target
    // does not exist.
    const int64_t live_frame = pc::m().clock.last_frame.load();
    SeekTarget target = seek_target(how);
    Replayed done = replay_to(run, child, target, false);
    // A search that ran out of time also ends as reached, so the count decides: number 3 exists
    // only when the count is at least 4.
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

void announce_seek(const Run& run, int64_t began) {
    const int64_t frame = pc::m().clock.last_frame.load();
    check_replay(frame);
    char text[64];
    // Hundredths of a second: 83.5 s is 8350, which gives 8350 / 6000 = 1 minute, 83 % 60 = 23
    // seconds and 50 hundredths, printed as 1:23.50.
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

}  // namespace host
