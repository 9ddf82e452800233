/*
 * Runs a thread that keeps raising the ring's consumed count to its written count and wakes those
 * waiting on it, until the destructor stops and joins it.
 */
#include "host/core/frame_drain.h"

#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/time_units.h"

namespace host {

FrameDrain::FrameDrain() : thread_([this] { drain(); }) {}

FrameDrain::~FrameDrain() {
    stop_.store(true);
    pc::signal_wake(pc::m().frames.wake);
    thread_.join();
}

void FrameDrain::drain() {
    pc::FrameRing& frames = pc::m().frames;
    while (!stop_.load()) {
        // Read before the written count, so a frame published after that count is taken cannot be
        // slept through.
        const uint32_t seen = pc::wake_sequence(frames.wake);
        frames.consumed.store(frames.written.load());
        pc::signal_wake(frames.wake);
        pc::wait_wake(frames.wake, seen, pc::kNsPerMillisecond);
    }
}

}  // namespace host
