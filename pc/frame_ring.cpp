/*
 * Passes displayed pictures from the program that moves the clock to readers in other processes
 * through a ring of slots in the shared machine. A slot's sequence is odd while it is being
 * filled, which lets a reader detect a torn copy and drop it. In virtual time the writer waits for
 * the consumed count; otherwise it overwrites old slots.
 */
#include "pc/frame_ring.h"

#include <cstring>

#include "pc/futex.h"
#include "pc/replay.h"
#include "pc/run_control.h"
#include "pc/vga_scanout.h"

namespace pc {

void publish_frame(int64_t number) {
    FrameRing& ring = m().frames;
    // Only the program that moves the clock publishes; readers check the slot's sequence.
    const int64_t index = ring.written.load();
    if (in_virtual_time()) {
        for (;;) {
            // Taken before the consumed count is read, so a wake between the check and the sleep
            // is not lost. The timeout of 0.1 s brings the loop back to the stop check.
            const uint32_t seen = wake_sequence(ring.wake);
            if (index - ring.consumed.load() < kFrameSlots) {
                break;
            }
            if (run_stopping()) {
                end_run();
            }
            wait_wake(ring.wake, seen, 100 * 1000000);
        }
    }
    FrameSlot& slot = ring.slots[index % kFrameSlots];
    slot.sequence.fetch_add(1, std::memory_order_acq_rel);
    slot.number = number;
    if (!replay_frame_unseen(number)) {
        render_display(slot);
    }
    slot.sequence.fetch_add(1, std::memory_order_acq_rel);
    // Stored after the slot is complete, so newest_frame_slot does not point at a frame still to
    // be filled.
    ring.written.store(index + 1);
    // The recorder is woken for a batch of frames, not each one: fewer trips between processes.
    if (!in_virtual_time() || index + 1 - ring.consumed.load() >= kFrameSlots / 2) {
        signal_wake(ring.wake);
    }
}

const FrameSlot* newest_frame_slot() {
    const FrameRing& ring = m().frames;
    const int64_t written = ring.written.load();
    return written == 0 ? nullptr : &ring.slots[(written - 1) % kFrameSlots];
}

bool read_frame_slot(const FrameSlot& slot, FrameSlot& out) {
    const uint32_t before = slot.sequence.load(std::memory_order_acquire);
    if (before & 1) {
        return false;
    }
    out.number = slot.number;
    out.kind = slot.kind;
    out.video_mode = slot.video_mode;
    out.width = slot.width;
    out.height = slot.height;
    std::memcpy(out.palette, slot.palette, sizeof out.palette);
    std::memcpy(out.pixels, slot.pixels, static_cast<size_t>(slot.width) * slot.height);
    return slot.sequence.load(std::memory_order_acquire) == before;
}

}  // namespace pc
