// What a seek replays: the keys the window passed to the machine, each at its machine time,
// and the live run's frame hashes, to check that the replay reached the same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/machine.h"

namespace host {

void journal_key(uint8_t scan_code);
// Keys a replay answered on its own become the live run's, so later replays take its road.
void journal_add(const pc::ScriptedKey* keys, int count);
// The keys passed before time_ns; the rest is forgotten (from there the road is new).
std::vector<pc::ScriptedKey> journal_keys_before(int64_t time_ns);

void journal_frame(int64_t number, uint64_t hash);
std::optional<uint64_t> journal_frame_hash(int64_t number);

}  // namespace host
