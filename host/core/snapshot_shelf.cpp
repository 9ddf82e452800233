/*
 * Keeps a list of the machine's snapshots, each with a hash of the journal keys up to its moment,
 * and picks the one a replay can resume from. After a replay, settle lists the newly held slots or
 * drops the unlisted ones. For a seek, nearest hashes the present journal again, so a snapshot
 * taken with other keys is passed over.
 */
#include "host/core/snapshot_shelf.h"

#include <algorithm>

#include "host/core/seeking.h"
#include "pc/machine.h"
#include "pc/snapshot.h"

namespace host {
namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;

// The keys the machine had by time_ns (a key due at a moment is queued at it).
uint64_t road_to(const KeyJournal& journal, int64_t time_ns) {
    // The journal has to be in time order, since the loop stops at the first later key. With keys
    // at 100 and 200, time 150 takes in just the first, and time 200 takes in both.
    uint64_t hash = kFnvOffset;
    for (const pc::ScriptedKey& key : journal.keys()) {
        if (key.time_ns > time_ns) {
            break;
        }
        for (const uint64_t part : {static_cast<uint64_t>(key.time_ns), uint64_t{key.scan_code}}) {
            hash = (hash ^ part) * kFnvPrime;
        }
    }
    return hash;
}

bool held(const pc::SnapshotSlot& slot) {
    return slot.state.load() == static_cast<uint32_t>(pc::SnapshotState::held);
}
}  // namespace

SnapshotShelf::~SnapshotShelf() {
    drop_all();
}

bool SnapshotShelf::known(int slot) const {
    return std::any_of(kept_.begin(), kept_.end(),
                       [slot](const Kept& k) { return k.slot == slot; });
}

void SnapshotShelf::settle(bool reached, const KeyJournal& journal) {
    if (reached) {
        take_new(journal);
    } else {
        drop_new();
    }
}

void SnapshotShelf::take_new(const KeyJournal& journal) {
    const pc::SnapshotTable& table = pc::m().snapshots;
    for (int slot = 0; slot < pc::kMaxSnapshots; ++slot) {
        // A slot already listed keeps its first hash; hashing it again from a changed journal
        // would pass an old snapshot off as one of the new road.
        if (held(table.slots[slot]) && !known(slot)) {
            const int64_t time_ns = table.slots[slot].time_ns;
            kept_.push_back({slot, time_ns, road_to(journal, time_ns)});
        }
    }
}

void SnapshotShelf::drop_new() {
    if (pc::machine() == nullptr) {
        return;
    }
    for (int slot = 0; slot < pc::kMaxSnapshots; ++slot) {
        if (!known(slot)) {
            pc::drop_snapshot(slot);
        }
    }
}

void SnapshotShelf::drop_from(int64_t time_ns) {
    const auto from = std::remove_if(kept_.begin(), kept_.end(),
                                     [time_ns](const Kept& k) { return k.time_ns >= time_ns; });
    for (auto k = from; k != kept_.end(); ++k) {
        pc::drop_snapshot(k->slot);
    }
    kept_.erase(from, kept_.end());
}

int SnapshotShelf::nearest(const SeekTarget& target, const KeyJournal& journal) const {
    const pc::SnapshotTable& table = pc::m().snapshots;
    const Kept* best = nullptr;
    for (const Kept& k : kept_) {
        const pc::SnapshotSlot& slot = table.slots[k.slot];
        // At the snapshot the run's next frame is still to come, and so is the program start.
        const bool before = target.frame >= 0 ? slot.last_frame < target.frame
                                              : slot.start_index <= target.start_index;
        // For target frame 500 a snapshot with last_frame 499 will do, one with 500 will not. The
        // hash is compared last because it walks the journal.
        if (held(slot) && before && (best == nullptr || k.time_ns > best->time_ns) &&
            road_to(journal, k.time_ns) == k.road) {
            best = &k;
        }
    }
    return best != nullptr ? best->slot : -1;
}

void SnapshotShelf::drop_all() {
    // Without a machine there is no table to drop from, but the list is still cleared.
    if (pc::machine() != nullptr) {
        for (int slot = 0; slot < pc::kMaxSnapshots; ++slot) {
            pc::drop_snapshot(slot);
        }
    }
    kept_.clear();
}

}  // namespace host
