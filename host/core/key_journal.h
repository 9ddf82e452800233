// What a seek replays: the keys passed to the machine, each at its machine time, and the
// frames shown, to check that a replay reached the same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/machine.h"

namespace host {

class KeyJournal {
  public:
    void add(int64_t time_ns, uint8_t scan_code);
    // Keys the machine answered on its own become the run's, so later replays take its road.
    void add_answers(const std::vector<pc::ScriptedKey>& answers);
    // A key of the viewer's own at time_ns: the keys of the old road from there are forgotten.
    // True when there were any (the machine then stops playing them too).
    bool take_new_road(int64_t time_ns);
    // Every key of the road, in time order: after a seek back, those past the target are the
    // road ahead until the viewer takes another.
    const std::vector<pc::ScriptedKey>& keys() const { return keys_; }

    void note_frame(int64_t number, uint64_t hash);
    std::optional<uint64_t> frame_hash(int64_t number) const;

  private:
    std::vector<pc::ScriptedKey> keys_;  // in time order
    std::vector<uint64_t> hashes_;       // by frame number; 0: not shown
};

}  // namespace host
