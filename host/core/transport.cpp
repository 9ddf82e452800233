/*
 * Keeps the viewer's play state and turns it into a clock rate, a notice, a title or a pending
 * seek. Pause, hurry and speed are stored apart, so that ending one uncovers the next: paused
 * gives rate 0, then fast-forward, then the chosen speed. Seeks are only added up here until
 * take_seek hands them over and clears them.
 */
#include "host/core/transport.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "pc/clock.h"

namespace host {
namespace {
constexpr const char* kTitle = "Korvelta";
constexpr const char* kPausedTitle =
    "Korvelta: paused (Pause or Alt+P resumes, Alt+. one frame on)";
}  // namespace

int32_t Transport::running_rate() const {
    return kSpeedSteps[speed_];
}

void Transport::toggle_pause() {
    paused_ = !paused_;
    hurrying_ = false;
    pc::set_clock_rate(paused_ ? 0 : running_rate());
    notices_.post(paused_ ? "Paused" : "Playing");
}

void Transport::step_speed(int direction) {
    const int last = static_cast<int>(std::size(kSpeedSteps)) - 1;
    speed_ = std::clamp(speed_ + direction, 0, last);
    // While paused or hurrying only the index moves; the new speed reaches the clock on resuming
    // or on the key's release.
    if (!paused_ && !hurrying_) {
        pc::set_clock_rate(running_rate());
    }
    char text[32];
    std::snprintf(text, sizeof text, "Speed %gx",
                  static_cast<double>(running_rate()) / pc::kRealTimeRate);
    notices_.post(text);
}

void Transport::toggle_mute() {
    muted_ = !muted_;
    notices_.post(muted_ ? "Sound off" : "Sound on");
}

void Transport::step_volume(int direction) {
    // At 100 a step up stays at 100, but it still ends a mute.
    volume_ = std::clamp(volume_ + direction * kVolumeStepPercent, 0, 100);
    muted_ = false;
    notices_.post("Volume " + std::to_string(volume_) + "%");
}

void Transport::step() {
    if (paused_) {
        pc::step_clock_one_frame();
    }
}

void Transport::hold_fast_forward(bool held) {
    // Repeated calls with held true stop at the hurrying_ test, so the notice comes once.
    if (held && !paused_ && !hurrying_) {
        hurrying_ = true;
        pc::set_clock_rate(kFastForwardRate);
        notices_.post("Fast-forward");
    } else if (!held && hurrying_) {
        hurrying_ = false;
        pc::set_clock_rate(running_rate());
    }
}

void Transport::ask_seek(Seek seek) {
    const bool forward = seek == Seek::forward || seek == Seek::next_part;
    const SeekKind kind = seek == Seek::back || seek == Seek::forward ? SeekKind::time
                          : seek == Seek::none                        ? SeekKind::none
                                                                      : SeekKind::part;
    if (kind == SeekKind::none) {
        return;
    }
    // Two time steps on and then a next part leave one part step, not three steps.
    if (seek_.kind != kind) {
        seek_ = {kind, 0};
    }
    seek_.steps += forward ? 1 : -1;
}

SeekRequest Transport::take_seek() {
    // Back and then forward leaves time with 0 steps, which goes out as kind none.
    const SeekRequest seek = seek_.steps == 0 ? SeekRequest{} : seek_;
    seek_ = {};
    return seek;
}

int32_t Transport::clock_rate_wanted() const {
    return paused_ ? 0 : hurrying_ ? kFastForwardRate : running_rate();
}

void Transport::apply_to_clock() const {
    pc::set_clock_rate(clock_rate_wanted());
}

std::string Transport::title() const {
    if (paused_) {
        return kPausedTitle;
    }
    if (running_rate() != pc::kRealTimeRate) {
        char text[48];
        std::snprintf(text, sizeof text, "%s at %gx", kTitle,
                      static_cast<double>(running_rate()) / pc::kRealTimeRate);
        return text;
    }
    return kTitle;
}

}  // namespace host
