/*
 * Holds the keys sorted by time through every change, and the picture hashes in a vector indexed
 * by frame number.
 */
#include "host/core/key_journal.h"

#include <algorithm>

namespace host {
namespace {
bool earlier(const pc::ScriptedKey& a, const pc::ScriptedKey& b) {
    return a.time_ns < b.time_ns;
}
}  // namespace

void KeyJournal::add(int64_t time_ns, uint8_t scan_code) {
    const pc::ScriptedKey key{time_ns, scan_code};
    // The upper bound puts a key behind those of the same time, so equal times keep the order of
    // the calls.
    keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key, earlier), key);
}

void KeyJournal::add_answers(const std::vector<pc::ScriptedKey>& answers) {
    keys_.insert(keys_.end(), answers.begin(), answers.end());
    std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

bool KeyJournal::take_new_road(int64_t time_ns) {
    // Keys at exactly time_ns go too: with keys at 10, 20 and 30, a new road at 20 leaves only 10.
    // The viewer's new key must therefore be added after this call, not before.
    const auto from =
        std::lower_bound(keys_.begin(), keys_.end(), pc::ScriptedKey{time_ns, 0}, earlier);
    const bool dropped = from != keys_.end();
    keys_.erase(from, keys_.end());
    return dropped;
}

void KeyJournal::note_frame(int64_t number, uint64_t hash) {
    if (number < 0) {
        return;
    }
    if (static_cast<size_t>(number) >= hashes_.size()) {
        // Frames skipped on the way get 0, which frame_hash reports as no hash.
        hashes_.resize(static_cast<size_t>(number) + 1, 0);
    }
    hashes_[static_cast<size_t>(number)] = hash;
}

std::optional<uint64_t> KeyJournal::frame_hash(int64_t number) const {
    if (number < 0 || static_cast<size_t>(number) >= hashes_.size() ||
        hashes_[static_cast<size_t>(number)] == 0) {
        return std::nullopt;
    }
    return hashes_[static_cast<size_t>(number)];
}

}  // namespace host
