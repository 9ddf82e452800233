// The viewer's transport: pause, one frame on, fast-forward and seeks. The clock's rate does
// the pausing and the hurrying; a seek is asked for here and carried out by the front end,
// which owns the threads a seek must hold.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/notices.h"

namespace host {

enum class Seek : uint8_t { none, back, forward, previous_part, next_part };

// The seeks asked for since the last one was carried out, added up as presses add up: two
// Alt+Right are 20 s on, Alt+PageDown and Alt+PageUp cancel out. A press of the other kind
// starts afresh.
enum class SeekKind : uint8_t { none, time, part };
struct SeekRequest {
    SeekKind kind = SeekKind::none;
    int32_t steps = 0;  // of kSeekStepNs, or parts; forward is positive
};

inline constexpr int32_t kFastForwardRate = 64;  // eighths of real time: 8 times
inline constexpr int64_t kSeekStepNs = 10 * 1000000000LL;
// The speeds a step up or down goes through, in eighths of real time: a quarter to 8 times.
inline constexpr int32_t kSpeedSteps[] = {2, 4, 8, 16, 32, 64};
inline constexpr int kVolumeStepPercent = 10;

class Transport {
  public:
    explicit Transport(Notices& notices) : notices_(notices) {}

    void toggle_pause();
    // One frame on, while paused.
    void step();
    // Fast-forward while held; a pause ends it.
    void hold_fast_forward(bool held);
    // One step slower or faster (kSpeedSteps); real time is the middle.
    void step_speed(int direction);
    // The sound as the device plays it, never as it is recorded.
    void toggle_mute();
    void step_volume(int direction);
    // What the audio device plays at, 0 to 100.
    int volume_percent() const { return muted_ ? 0 : volume_; }
    void ask_seek(Seek seek);
    // The seeks asked for since the last call, added up; kind none when they cancel out.
    SeekRequest take_seek();
    // After a seek's replay: the clock of the new machine takes the transport's state, from the
    // moment it runs in real time (a pause lets no machine time pass).
    void apply_to_clock() const;
    int32_t clock_rate_wanted() const;

    bool paused() const { return paused_; }
    bool hurrying() const { return hurrying_; }
    // What the window's title says of the transport.
    std::string title() const;

  private:
    Notices& notices_;
    int32_t running_rate() const;

    bool paused_ = false;
    bool hurrying_ = false;
    int speed_ = 2;  // the index in kSpeedSteps of the speed the run goes at
    int volume_ = 100;
    bool muted_ = false;
    SeekRequest seek_;
};

}  // namespace host
