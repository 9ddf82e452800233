/*
 * Holds two process-wide tables, the keys in time order and one hash per frame number.
 * journal_keys_before stops at the first key that is too late, so it relies on journal_add sorting
 * what it merges. No lock guards the tables.
 */
#include "host/replay_journal.h"

#include <algorithm>

#include "pc/clock.h"

namespace host {
namespace {
std::vector<pc::ScriptedKey> g_keys;
std::vector<uint64_t> g_hashes;  // by frame number; 0: not shown
}  // namespace

void journal_key(uint8_t scan_code) {
    g_keys.push_back({pc::now_ns(), scan_code});
}

void journal_add(const pc::ScriptedKey* keys, int count) {
    g_keys.insert(g_keys.end(), keys, keys + count);
    // Stable, so keys with the same time keep the order in which they were added.
    std::stable_sort(
        g_keys.begin(), g_keys.end(),
        [](const pc::ScriptedKey& a, const pc::ScriptedKey& b) { return a.time_ns < b.time_ns; });
}

std::vector<pc::ScriptedKey> journal_keys_before(int64_t time_ns) {
    size_t keep = 0;
    while (keep < g_keys.size() && g_keys[keep].time_ns < time_ns) {
        ++keep;
    }
    g_keys.resize(keep);
    return g_keys;
}

void journal_frame(int64_t number, uint64_t hash) {
    if (number < 0) {
        return;
    }
    // Frame 5 in an empty table makes six entries, with 0 to 4 marked as not shown.
    if (static_cast<size_t>(number) >= g_hashes.size()) {
        g_hashes.resize(static_cast<size_t>(number) + 1, 0);
    }
    g_hashes[static_cast<size_t>(number)] = hash;
}

std::optional<uint64_t> journal_frame_hash(int64_t number) {
    if (number < 0 || static_cast<size_t>(number) >= g_hashes.size() ||
        g_hashes[static_cast<size_t>(number)] == 0) {
        return std::nullopt;
    }
    return g_hashes[static_cast<size_t>(number)];
}

}  // namespace host
