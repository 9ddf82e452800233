#include "host/viewer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "host/capture_dir.h"
#include "host/core/chapters.h"
#include "host/core/viewer_keys.h"
#include "host/sdl_keys.h"
#include "pc/clock.h"
#include "pc/frame_ring.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/replay.h"
#include "pc/scan_codes.h"
#include "pc/snapshot.h"
#include "pc/sound_output.h"

namespace host {
namespace {
constexpr int kExitDisplayLost = 1;
constexpr auto kDisplayAfterChange = std::chrono::seconds(3);
constexpr int kSeekingPumpMs = 15;
constexpr int kAbandonedReplay = -1;  // the viewer quit while a seek replayed
// The loop wakes just after each retrace, when the new frame is there, and no more often.
constexpr int64_t kFrameSettleNs = 3 * pc::kNsPerMillisecond;
constexpr int64_t kLongestPumpNs = 20 * pc::kNsPerMillisecond;
constexpr int kLastScreenPumpMs = 50;
constexpr const char* kEndedTitle =
    "Korvelta: the show has ended (a key, Ctrl+F9 or closing ends it)";

int pump_timeout_ms() {
    const int64_t ns = std::min(pc::ns_to_next_retrace() + kFrameSettleNs, kLongestPumpNs);
    return static_cast<int>((ns + pc::kNsPerMillisecond - 1) / pc::kNsPerMillisecond);
}

// Every key the viewer keeps, as F1 shows them over the picture.
std::vector<std::string> help_lines() {
    return {"Keys of the viewer (F1 hides this)",
            "",
            "Pause, Alt+P       pause / resume",
            "Alt+.              one frame on, paused",
            "Alt+F12 (held)     fast-forward",
            "Ctrl+F11 / F12     slower / faster",
            "Alt+Left / Right   10 s back / on",
            "Alt+PgUp / PgDn    previous / next part",
            "Alt+O              where the run is",
            "Alt+Up / Down      volume up / down",
            "Ctrl+F8            sound off / on",
            "Ctrl+F5            screenshot",
            "Ctrl+F6 / F7       record a WAV / a video",
            "Alt+Enter          full screen",
            "Ctrl+F9            quit"};
}

bool is_hosts_modifier(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
            return true;
        default:
            return false;
    }
}

bool is_modifier(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
            return true;
        default:
            return false;
    }
}

CaptureSettings capture_settings(const Options& options) {
    return {capture_dir(options.capture_dir), options.video_width, options.video_height,
            options.machine.sound.card == pc::SoundCard::none};
}
}  // namespace

Viewer::Viewer(Run& run, SignalWatch& signals)
    : run_(run), signals_(signals), captures_(capture_settings(run.options), notices_) {}

Viewer::~Viewer() {
    close();
}

std::string Viewer::open() {
    const Options& options = run_.options;
    // It forks: before the window and the device start threads of their own.
    survey_.start(run_.spec);
    pc::keep_snapshots();
    const std::string window_error = window_.open({options.fullscreen, options.scale, "Korvelta"});
    if (!window_error.empty()) {
        return window_error;
    }
    open_ = true;
    title_ = transport_.title();
    window_.when_display_lost([](void* self) { static_cast<Viewer*>(self)->lose_display(); }, this);
    const std::string audio_error = audio_.open();
    if (!audio_error.empty()) {
        std::fprintf(stderr, "pcrun: no audio device (%s): the show plays without sound\n",
                     audio_error.c_str());
        pc::sound_output_set_device(false);
    }
    return {};
}

void Viewer::close() {
    if (!open_) {
        return;
    }
    captures_.stop_all();
    shelf_.drop_all();
    audio_.close();
    window_.close();
    SDL_Quit();
    open_ = false;
}

void Viewer::pass_key(const SDL_KeyboardEvent& key, bool release) {
    const ScanCode sc = pc_scan_code(key.keysym.scancode);
    if (sc.code == 0 || (key.repeat && release)) {
        return;
    }
    // A release whose press the machine never had (the key of a host key, its modifier let
    // go first) is the viewer's too.
    const size_t at = static_cast<size_t>(key.keysym.scancode);
    if (release && !passed_down_.test(at)) {
        return;
    }
    passed_down_.set(at, !release);
    pass_viewer_key(journal_, shelf_, static_cast<uint8_t>(sc.code | (release ? pc::kBreakBit : 0)),
                    sc.extended);
}

void Viewer::screenshot() {
    const pc::FrameSlot* shown = window_.shown();
    if (shown == nullptr) {
        return;
    }
    int width = 0, height = 0;
    window_.shown_size(width, height);
    captures_.screenshot(*shown, width, height);
}

void Viewer::on_key(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const bool fresh = down && !key.repeat;
    const HostKey what =
        host_key(key.keysym.scancode, key.keysym.sym, key.keysym.mod, down, transport_.hurrying());
    switch (what) {
        case HostKey::machine:
            // Alt and Ctrl are the viewer's own (every host key but Pause and F1 takes one, and
            // no program of the show reads them): pressed on the way to a host key they would
            // end the last screen, or replace the road ahead of a seek.
            if (!is_hosts_modifier(key.keysym.scancode)) {
                key_pressed_ = key_pressed_ || (fresh && !is_modifier(key.keysym.scancode));
                pass_key(key, !down);
            }
            return;
        case HostKey::fast_forward:
            if (!key.repeat) {
                transport_.hold_fast_forward(down);
            }
            return;
        case HostKey::quit:
            quit_ = true;
            return;
        default:
            break;
    }
    // Held down, a step and the volume repeat; every other host key acts once a press.
    const bool repeats =
        what == HostKey::step || what == HostKey::volume_down || what == HostKey::volume_up;
    if (fresh || (down && repeats)) {
        act(what);
    }
}

void Viewer::act(HostKey what) {
    switch (what) {
        case HostKey::fullscreen:
            window_.toggle_fullscreen();
            break;
        case HostKey::screenshot:
            screenshot();
            break;
        case HostKey::wav:
            captures_.toggle_wav();
            break;
        case HostKey::video:
            captures_.toggle_video();
            break;
        case HostKey::mute:
            transport_.toggle_mute();
            audio_.set_volume(transport_.volume_percent());
            break;
        case HostKey::volume_down:
        case HostKey::volume_up:
            transport_.step_volume(what == HostKey::volume_up ? 1 : -1);
            audio_.set_volume(transport_.volume_percent());
            break;
        case HostKey::slower:
        case HostKey::faster:
            transport_.step_speed(what == HostKey::faster ? 1 : -1);
            break;
        case HostKey::help:
            help_ = !help_;
            break;
        case HostKey::display:
            display_held_ = !display_held_;
            break;
        case HostKey::pause:
            transport_.toggle_pause();
            break;
        case HostKey::step:
            transport_.step();
            break;
        case HostKey::seek_back:
        case HostKey::seek_forward:
        case HostKey::previous_part:
        case HostKey::next_part:
            transport_.ask_seek(seek_of(what));
            break;
        default:  // kept from the machine, or handled where the key came
            break;
    }
}

bool Viewer::pump(int timeout_ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout_ms)) {
        do {
            switch (e.type) {
                case SDL_QUIT:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                        window_.redraw();
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    on_key(e.key);
                    break;
                default:
                    break;
            }
        } while (SDL_PollEvent(&e));
    }
    if (const std::string title = ended_ ? kEndedTitle : transport_.title(); title != title_) {
        title_ = title;
        window_.set_title(title);
    }
    show_place();
    journal_taken_keys(journal_);
    shelf_.take_live(journal_);
    const ShownFrame shown = window_.show_newest();
    if (shown.fresh) {
        journal_.note_frame(shown.number, shown.hash);
    }
    return !quit_;
}

RunPlace Viewer::place() const {
    const pc::Machine& mach = pc::m();
    RunPlace place;
    place.frame = std::max<int64_t>(0, mach.clock.last_frame.load());
    const int32_t count = std::min(mach.program_starts.count.load(), pc::kMaxProgramStarts);
    place.part = count - 1;
    if (count > 0) {
        const pc::ProgramStart& start = mach.program_starts.starts[count - 1];
        place.part_file = std::string(start.name, strnlen(start.name, sizeof start.name));
    }
    place.parts = count;
    if (surveyed_) {
        place.parts = std::max(count, static_cast<int32_t>(surveyed_->chapters.size()));
        place.end_frame = surveyed_->last_frame;
        for (const Chapter& c : surveyed_->chapters) {
            place.part_frames.push_back(c.frame);
        }
    }
    place.recording = captures_.recording() || run_.outputs.recording;
    return place;
}

// The keys' help when asked for; else where the run is, held by Alt+O or for a while after a
// seek or a new part.
void Viewer::show_place() {
    if (!surveyed_ && survey_.running()) {
        surveyed_ = survey_.result(false);
    }
    const auto now = std::chrono::steady_clock::now();
    const int32_t starts = pc::m().program_starts.count.load();
    if (starts != starts_seen_) {
        starts_seen_ = starts;
        display_until_ = now + kDisplayAfterChange;
    }
    if (help_) {
        window_.set_overlay(help_lines());
    } else if (display_held_ || now < display_until_) {
        window_.set_overlay(on_screen_display(place()));
    } else {
        window_.set_overlay({});
    }
}

// Inside Xlib, on the window's thread: nothing of the display may be touched any more. The
// recordings are closed whole, the program ends, and so does pcrun.
void Viewer::lose_display() {
    std::fprintf(stderr, "pcrun: the display went away: the run ends\n");
    captures_.stop_all();
    if (run_.outputs.recording) {
        const std::string error = recorder_finish(run_.outputs.recorder);
        if (!error.empty()) {
            std::fprintf(stderr, "pcrun: %s\n", error.c_str());
        }
    }
    run_.program.stop();
    survey_.stop();
    std::fflush(stderr);
    _exit(kExitDisplayLost);
}

// A seek: every recording from the window waits while the machine is replaced, its files
// open, and goes on after it with the target's picture and sound.
void Viewer::pause_recordings() {
    captures_.pause_all();
    if (run_.outputs.recording) {
        recorder_pause(run_.outputs.recorder);
    }
}

// On the new machine, still standing at the target: nothing of it is missed.
void Viewer::resume_recordings() {
    captures_.resume_all();
    if (run_.outputs.recording) {
        recorder_resume(run_.outputs.recorder);
    }
}

Viewer::FrameFigures Viewer::frame_figures() const {
    const pc::Machine& mach = pc::m();
    return {earlier_machines_.published + mach.frames.written.load() - live_from_,
            earlier_machines_.late + mach.clock.frames_missed.load(),
            std::max(earlier_machines_.most_behind_ns, mach.clock.most_behind_ns.load())};
}

// The replay runs on a thread of its own while the window goes on: it shows the picture it
// has with "Seeking", takes more seeks (they add up), full screen and quit, and passes nothing
// to the machine, which is being replaced.
ReplayOutcome Viewer::replay_while_showing(const SeekTarget& target, bool answer_waits) {
    Replay replay;
    const std::string error =
        replay.start(run_.spec, run_.program, journal_, target, answer_waits, &shelf_);
    if (!error.empty()) {
        return {Replayed::failed, error};
    }
    std::atomic<bool> done{false};
    std::atomic<bool> abandoned{false};
    Replayed how = Replayed::failed;
    std::thread replaying([&] {
        how = replay.wait(run_.program, [&] {
            const int signal = signals_.caught();
            return signal != 0 ? signal : abandoned.load() ? kAbandonedReplay : 0;
        });
        done.store(true);
    });
    notices_.post("Seeking");
    while (!done.load()) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, kSeekingPumpMs)) {
            do {
                if (e.type == SDL_QUIT) {
                    quit_ = true;
                } else if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
                    const HostKey what = host_key(e.key.keysym.scancode, e.key.keysym.sym,
                                                  e.key.keysym.mod, true, false);
                    if (what == HostKey::quit) {
                        quit_ = true;
                    } else if (what == HostKey::fullscreen) {
                        window_.toggle_fullscreen();
                    } else if (seek_of(what) != Seek::none) {
                        transport_.ask_seek(seek_of(what));
                    }
                } else if (e.type == SDL_WINDOWEVENT) {
                    window_.redraw();
                }
            } while (SDL_PollEvent(&e));
        }
        abandoned.store(quit_);
        if (notices_.due()) {
            window_.redraw();
        }
    }
    replaying.join();
    if (how == Replayed::reached) {
        journal_.add_answers(pc::replay_answers());
    }
    shelf_.settle(how == Replayed::reached, journal_);
    return {how, {}};
}

// Every thread that reads the machine is held while the core replaces it.
Replayed Viewer::replay(const SeekTarget& target, bool answer_waits) {
    earlier_machines_ = frame_figures();
    journal_taken_keys(journal_);
    pause_recordings();
    audio_.hold(true);
    const ReplayOutcome outcome = replay_while_showing(target, answer_waits);
    live_from_ = pc::machine() != nullptr ? pc::m().frames.written.load() : 0;
    if (outcome.how == Replayed::reached) {
        resume_recordings();
        pc::turn_to_real_time(transport_.clock_rate_wanted());
    } else if (!outcome.error.empty()) {
        std::fprintf(stderr, "pcrun: the replay failed: %s\n", outcome.error.c_str());
    }
    if (pc::machine() != nullptr) {
        audio_.hold(false);
    }
    return outcome.how;
}

// After a replay: the picture at the target must be the one the live run showed there.
void Viewer::check_replay(int64_t frame) {
    if (replay_differs(journal_, frame)) {
        std::fprintf(stderr,
                     "pcrun: the replay shows frame %lld unlike the live run did; going on live\n",
                     static_cast<long long>(frame));
        notices_.post("The replay differs from the live run here");
    }
}

void Viewer::announce_seek(int64_t began) {
    const int64_t frame = pc::m().clock.last_frame.load();
    check_replay(frame);
    const std::string place = seek_place_text(frame);
    notices_.post(place);
    display_until_ = std::chrono::steady_clock::now() + kDisplayAfterChange;
    if (run_.options.stats) {
        std::fprintf(stderr, "pcrun: seek to %s in %.1f ms\n", place.c_str(),
                     static_cast<double>(host_ns() - began) / pc::kNsPerMillisecond);
    }
}

void Viewer::seek(const SeekRequest& how) {
    const int64_t began = host_ns();
    const SeekSteps steps{notices_,
                          [this](const SeekTarget& target) { return replay(target, false); },
                          [this] { return quit_; }};
    const std::optional<Replayed> done = carry_out_seek(how, end_frame_, steps);
    if (!done || quit_) {
        return;  // nothing moved, or quit: no way back to where the run was
    }
    // A seek may land on the program's end (the held last screen), or leave it.
    ended_ = !run_.program.running();
    if (ended_) {
        key_pressed_ = false;
    }
    if (*done == Replayed::failed) {
        std::fprintf(stderr, "pcrun: the seek failed\n");
        return;
    }
    announce_seek(began);
}

// Until the program ends and then, its last screen held, until a key that is not the viewer's,
// Ctrl+F9 or closing the window; on the way, the viewer quits, a signal or the time limit. On
// the last screen the exit code stays the program's, and seeks, pause and a step still work.
RunResult Viewer::run() {
    RunResult result;
    if (run_.first_frame > 0) {
        const int64_t began = host_ns();
        if (replay({run_.first_frame, -1, 0}, true) == Replayed::reached) {
            announce_seek(began);
            if (run_.outputs.settings) {
                recorder_start(run_.outputs.recorder, *run_.outputs.settings);
                run_.outputs.recording = true;
            }
        } else {
            std::fprintf(stderr, "pcrun: the start at frame %lld failed\n",
                         static_cast<long long>(run_.first_frame));
        }
    }
    for (;;) {
        if (!ended_ && !run_.program.running()) {
            ended_ = true;
            key_pressed_ = false;
            end_frame_ = pc::m().clock.last_frame.load();
        }
        if (!ended_ && run_.program.poll().has_value()) {
            continue;
        }
        const bool keep = pump(ended_ ? kLastScreenPumpMs : pump_timeout_ms());
        const SeekRequest asked = transport_.take_seek();
        if (asked.kind != SeekKind::none && keep) {
            seek(asked);
            continue;
        }
        if (ended_) {
            if (!keep || key_pressed_ || signals_.caught() != 0) {
                result.end = *run_.program.poll();
                break;
            }
            continue;
        }
        const int64_t limit = pc::m().config.max_machine_ns;
        const bool over_time = limit > 0 && pc::now_ns() >= limit;
        result.signal = signals_.caught();
        if (!keep || result.signal != 0 || over_time || pc::m().clock.stop.load()) {
            result.time_limit = over_time || pc::m().clock.stop.load();
            result.quit = !keep;
            result.end = run_.program.stop();
            break;
        }
    }
    return result;
}

}  // namespace host
