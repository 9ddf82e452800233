/*
 * Lets programs sleep until a shared word changes, its sequence number showing whether a signal
 * came first.
 */
#include "pc/futex.h"

namespace pc {

uint32_t wake_sequence(const WakeWord& word) {
    return word.sequence.load();
}

void signal_wake(WakeWord& word) {
    // Raised before sleepers is read, so a waiter not yet counted sees the change.
    word.sequence.fetch_add(1);
    if (word.sleepers.load() != 0) {
        futex_wake_all(&word.sequence);
    }
}

void wait_wake(WakeWord& word, uint32_t seen, int64_t timeout_ns) {
    word.sleepers.fetch_add(1);
    futex_wait_for(&word.sequence, seen, timeout_ns);
    word.sleepers.fetch_sub(1);
}

}  // namespace pc
