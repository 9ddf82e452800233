// Waiting on a word of the shared machine across processes, without spinning.
#pragma once

#include <atomic>
#include <cstdint>

namespace pc {

// Sleeps while *word == expected, at most timeout_ns (negative: no limit).
void futex_wait_for(std::atomic<uint32_t>* word, uint32_t expected, int64_t timeout_ns);
void futex_wake_all(std::atomic<uint32_t>* word);

}  // namespace pc
