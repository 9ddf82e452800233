#include "pc/sound_output.h"

#include <algorithm>
#include <cstring>

#include "pc/clock.h"
#include "pc/futex.h"
#include "pc/run_control.h"

namespace pc {

void sound_output_start(const SoundFormat& format) {
    SoundRing& ring = m().sound;
    ring.start_ns = now_ns();
    ring.format = format;
    ring.wake.fetch_add(1);
    futex_wake_all(&ring.wake);
}

void sound_output_write(const uint8_t* bytes, size_t count) {
    SoundRing& ring = m().sound;
    while (count > 0) {
        const uint32_t seen = ring.wake.load();
        const uint64_t written = ring.written.load();
        const size_t space = kSoundRingBytes - static_cast<size_t>(written - ring.consumed.load());
        if (space == 0) {
            if (!is_headless()) {
                return;
            }
            if (run_stopping()) {
                end_run();
            }
            futex_wait_for(&ring.wake, seen, 100 * kNsPerMillisecond);
            continue;
        }
        const size_t n = std::min(count, space);
        for (size_t i = 0; i < n; ++i) {
            ring.data[(written + i) % kSoundRingBytes] = bytes[i];
        }
        ring.written.store(written + n);
        ring.wake.fetch_add(1);
        futex_wake_all(&ring.wake);
        bytes += n;
        count -= n;
    }
}

void sound_output_stop() {
    SoundRing& ring = m().sound;
    ring.ended.store(1);
    ring.wake.fetch_add(1);
    futex_wake_all(&ring.wake);
}

size_t sound_output_available() {
    const SoundRing& ring = m().sound;
    return static_cast<size_t>(ring.written.load() - ring.consumed.load());
}

size_t sound_output_take(uint8_t* out, size_t max) {
    SoundRing& ring = m().sound;
    const uint64_t consumed = ring.consumed.load();
    const size_t n = std::min(max, static_cast<size_t>(ring.written.load() - consumed));
    for (size_t i = 0; i < n; ++i) {
        out[i] = ring.data[(consumed + i) % kSoundRingBytes];
    }
    ring.consumed.store(consumed + n);
    ring.wake.fetch_add(1);
    futex_wake_all(&ring.wake);
    return n;
}

}  // namespace pc
