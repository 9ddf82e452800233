#include "pc/snapshot.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "pc/dos_handle_offsets.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "pc/time_units.h"

namespace pc {
namespace {
// Longer than any step of the handshake takes; a twin that does not answer by then is gone.
constexpr int64_t kHandshakeNs = 2 * kNsPerSecond;
// A waiting twin looks at its word again this often even unwoken.
constexpr int64_t kHeldSliceNs = kNsPerSecond;

// The parts of the block a snapshot keeps: all up to the frames' slots, and the sound ring's
// fields before its data.
constexpr size_t kHeadBytes = offsetof(Machine, frames) + offsetof(FrameRing, slots);
constexpr size_t kSoundFrom = offsetof(Machine, sound);
constexpr size_t kSoundBytes = offsetof(SoundRing, data);
// And the newest of the sound's data: in real time the card is filled ahead of the clock,
// and what it holds there is played after the snapshot's moment. Far more than the card's
// buffer.
constexpr size_t kSoundTailBytes = 64 * 1024;

struct MachineCopy {
    std::vector<uint8_t> head;
    std::vector<uint8_t> sound;
    std::vector<uint8_t> sound_tail;  // the bytes up to the ring's newest
    std::vector<int64_t> handle_offsets;
};

uint8_t* block_bytes() {
    return reinterpret_cast<uint8_t*>(machine());
}

MachineCopy copy_machine() {
    const uint8_t* block = block_bytes();
    const SoundRing& ring = m().sound;
    const uint64_t written = ring.written.load();
    std::vector<uint8_t> tail(static_cast<size_t>(std::min<uint64_t>(written, kSoundTailBytes)));
    for (size_t i = 0; i < tail.size(); ++i) {
        tail[i] = ring.data[(written - tail.size() + i) % kSoundRingBytes];
    }
    return {{block, block + kHeadBytes},
            {block + kSoundFrom, block + kSoundFrom + kSoundBytes},
            std::move(tail),
            dos_handle_offsets()};
}

SnapshotState state_of(const SnapshotSlot& slot) {
    return static_cast<SnapshotState>(slot.state.load());
}

void set_state(SnapshotSlot& slot, SnapshotState state) {
    slot.state.store(static_cast<uint32_t>(state));
    futex_wake_all(&slot.state);
}

// Sleeps while the slot stands at state, at most limit_ns (negative: no limit); false if it
// still does.
bool wait_while(SnapshotSlot& slot, SnapshotState state, int64_t limit_ns) {
    const int64_t until = platform_monotonic_ns() + limit_ns;
    while (state_of(slot) == state) {
        const int64_t left = limit_ns < 0 ? kHeldSliceNs : until - platform_monotonic_ns();
        if (left <= 0) {
            return false;
        }
        futex_wait_for(&slot.state, static_cast<uint32_t>(state), left);
    }
    return true;
}

void wait_for(SnapshotSlot& slot, SnapshotState state) {
    while (state_of(slot) != state) {
        const auto seen = static_cast<SnapshotState>(slot.state.load());
        if (seen != state) {
            wait_while(slot, seen, kHeldSliceNs);
        }
    }
}

void swap_pid(std::atomic<int32_t>& field, int32_t from, int32_t to) {
    int32_t expected = from;
    field.compare_exchange_strong(expected, to);
}

// The resumed program puts the machine back as the twin saw it, as its own: the fields that
// named the loader name it now. The host's readers are away while a seek resumes, and come
// back at the target; the words others sleep on stay as they are.
void put_back(const MachineCopy& copy, int32_t loader) {
    Machine& mach = m();
    WakeWord* const words[] = {&mach.interrupts_on, &mach.clock.moved, &mach.frames.wake,
                               &mach.sound.wake};
    uint32_t kept[std::size(words)][2];
    for (size_t i = 0; i < std::size(words); ++i) {
        kept[i][0] = words[i]->sequence.load();
        kept[i][1] = words[i]->sleepers.load();
    }
    std::memcpy(block_bytes(), copy.head.data(), copy.head.size());
    std::memcpy(block_bytes() + kSoundFrom, copy.sound.data(), copy.sound.size());
    const uint64_t written = mach.sound.written.load();
    for (size_t i = 0; i < copy.sound_tail.size(); ++i) {
        mach.sound.data[(written - copy.sound_tail.size() + i) % kSoundRingBytes] =
            copy.sound_tail[i];
    }
    for (size_t i = 0; i < std::size(words); ++i) {
        words[i]->sequence.store(kept[i][0]);
        words[i]->sleepers.store(kept[i][1]);
    }
    const int32_t self = self_pid();
    swap_pid(mach.foreground_pid, loader, self);
    swap_pid(mach.interrupts_off_pid, loader, self);
    swap_pid(mach.keyboard.key_wait_pid, loader, self);
    swap_pid(mach.clock.ended_pid, loader, self);
    if (mach.timer.owner_pid == loader) {
        mach.timer.owner_pid = self;
    }
    const int64_t frames = mach.frames.written.load();
    mach.frames.consumed.store(frames);
    // The keys a live run took are in the viewer's journal already; a replay posts none.
    mach.live_keys.posted.store(0);
    mach.live_keys.taken.store(0);
    mach.live_keys.journaled.store(0);
    for (int r = 0; r < kSoundReaders; ++r) {
        mach.sound.reading[r].store(0);
        mach.sound.consumed[r].store(mach.sound.written.load());
    }
    dos_put_back_handle_offsets(copy.handle_offsets);
}

// The twin waits for the owner; each resume is a copy of the twin, which stays held.
void hold(SnapshotSlot& slot, const MachineCopy& copy) {
    for (;;) {
        wait_for(slot, SnapshotState::resume);
        const int32_t resumed = platform_fork_twin();
        if (resumed == 0) {
            slot.resumed_pid = self_pid();
            put_back(copy, slot.loader_pid);
            set_state(slot, SnapshotState::restored);
            wait_for(slot, SnapshotState::go);
            set_state(slot, SnapshotState::held);
            return;
        }
        if (resumed < 0) {
            slot.resumed_pid = 0;
            set_state(slot, SnapshotState::restored);
        }
        wait_while(slot, SnapshotState::resume, -1);
    }
}

bool held_already(const SnapshotTable& table, int32_t start, int64_t time_ns) {
    for (const SnapshotSlot& slot : table.slots) {
        if (state_of(slot) != SnapshotState::free && slot.start_index == start &&
            slot.time_ns == time_ns) {
            return true;
        }
    }
    return false;
}

SnapshotSlot* claim_slot(SnapshotTable& table) {
    for (SnapshotSlot& slot : table.slots) {
        uint32_t free_state = static_cast<uint32_t>(SnapshotState::free);
        if (slot.state.compare_exchange_strong(free_state,
                                               static_cast<uint32_t>(SnapshotState::taking))) {
            return &slot;
        }
    }
    return nullptr;
}
}  // namespace

void take_snapshot_here() {
    Machine& mach = m();
    SnapshotTable& table = mach.snapshots;
    const int32_t start = mach.program_starts.count.load();
    const int64_t time_ns = mach.clock.virtual_ns.load();
    if (table.enabled.load() == 0 || held_already(table, start, time_ns)) {
        return;
    }
    SnapshotSlot* slot = claim_slot(table);
    if (slot == nullptr) {
        return;
    }
    slot->loader_pid = self_pid();
    slot->start_index = start;
    slot->time_ns = time_ns;
    slot->last_frame = mach.clock.last_frame.load();
    slot->resumed_pid = 0;
    const MachineCopy copy = copy_machine();
    const int32_t twin = platform_fork_twin();
    if (twin == 0) {
        hold(*slot, copy);
        return;
    }
    slot->twin_pid = twin;
    set_state(*slot, twin > 0 ? SnapshotState::held : SnapshotState::free);
}

void keep_snapshots() {
    m().snapshots.enabled.store(1);
}

int32_t resume_snapshot(int index) {
    SnapshotSlot& slot = m().snapshots.slots[index];
    if (state_of(slot) != SnapshotState::held) {
        return 0;
    }
    slot.resumed_pid = 0;
    set_state(slot, SnapshotState::resume);
    if (!wait_while(slot, SnapshotState::resume, kHandshakeNs) || slot.resumed_pid == 0) {
        set_state(slot, SnapshotState::held);
        return 0;
    }
    return slot.resumed_pid;
}

void let_resumed_go(int index) {
    set_state(m().snapshots.slots[index], SnapshotState::go);
}

void drop_snapshot(int index) {
    SnapshotSlot& slot = m().snapshots.slots[index];
    if (state_of(slot) == SnapshotState::free) {
        return;
    }
    if (slot.twin_pid > 0) {
        platform_end_twin(slot.twin_pid);
    }
    slot.twin_pid = 0;
    set_state(slot, SnapshotState::free);
}

}  // namespace pc
