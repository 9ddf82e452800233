// The snapshots a window run keeps (pc/snapshot.h), each with the road it was taken on: the
// keys of the journal up to its moment. A seek resumes the nearest one before its target whose
// road is still the journal's; a new road (a key after a seek back) drops those past its key.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/key_journal.h"

namespace host {

struct SeekTarget;

class SnapshotShelf {
  public:
    SnapshotShelf() = default;
    ~SnapshotShelf();
    SnapshotShelf(const SnapshotShelf&) = delete;
    SnapshotShelf& operator=(const SnapshotShelf&) = delete;

    // After a replay: one that reached its target took its snapshots on the journal's road
    // (its answers in it now); those of one that did not are ended.
    void settle(bool reached, const KeyJournal& journal);
    // The live run takes snapshots too, on the journal's road (its keys up to now in it).
    void take_live(const KeyJournal& journal) { take_new(journal); }
    // The road changed at time_ns: the snapshots from there on are of the old one.
    void drop_from(int64_t time_ns);
    // The slot of the nearest snapshot before target on the journal's road; -1 for none.
    int nearest(const SeekTarget& target, const KeyJournal& journal) const;
    // Every twin is ended (the run is over).
    void drop_all();
    size_t size() const { return kept_.size(); }

  private:
    struct Kept {
        int slot;
        int64_t time_ns;
        uint64_t road;
    };
    bool known(int slot) const;
    void take_new(const KeyJournal& journal);
    void drop_new();
    std::vector<Kept> kept_;
};

}  // namespace host
