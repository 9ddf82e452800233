// Waiting on a word of the shared machine across processes, without spinning.
#pragma once

#include <atomic>
#include <cstdint>

#include "pc/platform.h"

namespace pc {

// A word others sleep on. Signalling costs a system call only when somebody sleeps, so a
// producer may signal on every item.
struct WakeWord {
    std::atomic<uint32_t> sequence{0};
    std::atomic<uint32_t> sleepers{0};
};

uint32_t wake_sequence(const WakeWord& word);
void signal_wake(WakeWord& word);
// Sleeps unless the word moved on from seen (read before the caller checked its condition).
void wait_wake(WakeWord& word, uint32_t seen, int64_t timeout_ns);

}  // namespace pc
