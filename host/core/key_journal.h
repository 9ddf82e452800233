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
    // The keys passed before time_ns; the rest is forgotten (from there the road is new).
    std::vector<pc::ScriptedKey> keys_before(int64_t time_ns);
    const std::vector<pc::ScriptedKey>& keys() const { return keys_; }

    void note_frame(int64_t number, uint64_t hash);
    std::optional<uint64_t> frame_hash(int64_t number) const;

  private:
    std::vector<pc::ScriptedKey> keys_;  // in time order
    std::vector<uint64_t> hashes_;       // by frame number; 0: not shown
};

}  // namespace host
