// The viewer: one run of the show in a window, as mpv keeps one player context. It owns what
// a window run is made of (the window, the audio device, the captures, the snapshots, the
// transport, the key journal and the notices) over the run's machine and program, and a seek
// is one of its operations: it holds the threads that read the machine, has the host core
// replay the run (host/core/seeking.h) and lets them go again.
#pragma once

#include <SDL.h>

#include <bitset>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/audio_device.h"
#include "host/core/key_journal.h"
#include "host/core/notices.h"
#include "host/core/on_screen_display.h"
#include "host/core/snapshot_shelf.h"
#include "host/core/survey.h"
#include "host/core/transport.h"
#include "host/host_keys.h"
#include "host/run.h"
#include "host/signal_watch.h"
#include "host/window.h"
#include "host/window_capture.h"

namespace host {

class Viewer {
  public:
    Viewer(Run& run, SignalWatch& signals);
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The window and the audio device, before the clock starts: no retrace passes unseen while
    // they take their time. An error text when there can be no window.
    std::string open();
    // Until the program ends (its last screen then stays until a key), the viewer quits, a
    // signal or the time limit.
    RunResult run();
    // Captures closed whole, the device and the window gone.
    void close();
    AudioFigures audio_figures() { return audio_.figures(); }
    // Frames shown live and retraces missed, over every machine of the run (a seek makes one).
    struct FrameFigures {
        int64_t published = 0;
        int64_t late = 0;            // retraces reached a frame or more after the host's clock
        int64_t most_behind_ns = 0;  // the furthest the machine fell behind it
    };
    FrameFigures frame_figures() const;

  private:
    bool pump(int timeout_ms);
    void on_key(const SDL_KeyboardEvent& key);
    void act(HostKey what);
    void pass_key(const SDL_KeyboardEvent& key, bool release);
    void screenshot();
    void seek(const SeekRequest& how);
    Replayed replay(const SeekTarget& target, bool answer_waits);
    ReplayOutcome replay_while_showing(const SeekTarget& target, bool answer_waits);
    void pause_recordings();
    void resume_recordings();
    void check_replay(int64_t frame);
    [[noreturn]] void lose_display();
    void show_place();
    RunPlace place() const;
    void announce_seek(int64_t began);

    Run& run_;
    SignalWatch& signals_;
    Notices notices_;
    Transport transport_{notices_};
    KeyJournal journal_;
    SnapshotShelf shelf_;  // the replays' program starts, so a seek need not replay them
    Window window_{notices_};
    AudioDevice audio_;
    WindowCaptures captures_;
    std::string title_;
    bool key_pressed_ = false;                    // a key meant for the machine went down
    std::bitset<SDL_NUM_SCANCODES> passed_down_;  // keys whose press the machine has had
    bool quit_ = false;                           // closed, or Ctrl+F9
    bool ended_ = false;                          // the program has ended: its last screen stays
    bool help_ = false;                           // the keys are shown over the picture
    bool display_held_ = false;                   // where the run is stays shown (Alt+O)
    std::chrono::steady_clock::time_point display_until_;  // shown a while after a change
    int32_t starts_seen_ = 0;                              // program starts the display knows
    FrameFigures earlier_machines_;  // what the machines before this one counted
    int64_t live_from_ = 0;          // frames this machine published before it went live
    Survey survey_;                  // the straight run, for the show's length and its parts
    std::optional<RunSurvey> surveyed_;
    int64_t end_frame_ = -1;  // the run's last frame, once a run or a replay has shown it
    bool open_ = false;
};

}  // namespace host
