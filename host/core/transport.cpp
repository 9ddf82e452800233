#include "host/core/transport.h"

#include "pc/clock.h"

namespace host {
namespace {
constexpr const char* kTitle = "Korvelta";
constexpr const char* kPausedTitle =
    "Korvelta: paused (Pause or Alt+P resumes, Alt+. one frame on)";
}  // namespace

void Transport::toggle_pause() {
    paused_ = !paused_;
    hurrying_ = false;
    pc::set_clock_rate(paused_ ? 0 : pc::kRealTimeRate);
    notices_.post(paused_ ? "Paused" : "Playing");
}

void Transport::step() {
    if (paused_) {
        pc::step_clock_one_frame();
    }
}

void Transport::hold_fast_forward(bool held) {
    if (held && !paused_ && !hurrying_) {
        hurrying_ = true;
        pc::set_clock_rate(kFastForwardRate);
        notices_.post("Fast-forward");
    } else if (!held && hurrying_) {
        hurrying_ = false;
        pc::set_clock_rate(pc::kRealTimeRate);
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
    if (seek_.kind != kind) {
        seek_ = {kind, 0};
    }
    seek_.steps += forward ? 1 : -1;
}

SeekRequest Transport::take_seek() {
    const SeekRequest seek = seek_.steps == 0 ? SeekRequest{} : seek_;
    seek_ = {};
    return seek;
}

void Transport::apply_to_clock() const {
    if (paused_) {
        pc::set_clock_rate(0);
    } else if (hurrying_) {
        pc::set_clock_rate(kFastForwardRate);
    }
}

std::string Transport::title() const {
    return paused_ ? kPausedTitle : kTitle;
}

}  // namespace host
