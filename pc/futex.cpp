#include "pc/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace pc {

void futex_wait_for(std::atomic<uint32_t>* word, uint32_t expected, int64_t timeout_ns) {
    timespec ts{};
    timespec* limit = nullptr;
    if (timeout_ns >= 0) {
        ts.tv_sec = timeout_ns / 1000000000;
        ts.tv_nsec = timeout_ns % 1000000000;
        limit = &ts;
    }
    // Not FUTEX_PRIVATE: the word lives in memory shared between processes.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT, expected, limit, nullptr, 0);
}

void futex_wake_all(std::atomic<uint32_t>* word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE, 0x7FFFFFFF, nullptr, nullptr,
            0);
}

uint32_t wake_sequence(const WakeWord& word) {
    return word.sequence.load();
}

void signal_wake(WakeWord& word) {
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
