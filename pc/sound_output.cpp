/*
 * Carries the card's samples from one writer to several readers through a shared byte ring. The
 * written count and each reader's consumed count are running totals; only the index into the data
 * wraps. sound_output_start ties a byte position to a frame of the sample clock, and the
 * conversions between bytes and machine time all work from that pair of origins. Writer and
 * readers wake each other through the ring's one wake word.
 */
#include "pc/sound_output.h"

#include <algorithm>
#include <cstring>

#include "pc/clock.h"
#include "pc/futex.h"
#include "pc/run_control.h"

namespace pc {
namespace {
// A reader joins at most this far behind the newest sample: the ring's bytes there are still
// whole, and far more than the card fills ahead.
constexpr int64_t kMostRewindBytes = kSoundRingBytes / 4;

int index_of(SoundReader reader) {
    return static_cast<int>(reader);
}

// A 16-bit stereo format gives 2 * 16 / 8 = 4. Callers that divide by this need a format already
// set.
int64_t frame_bytes(const SoundFormat& f) {
    return static_cast<int64_t>(f.channels) * f.bits / 8;
}

// Bytes the slowest attached reader has still to take; nothing holds the ring without readers.
size_t backlog(const SoundRing& ring, uint64_t written) {
    // With no reader attached this stays 0, so the writer sees the whole ring as free and
    // overwrites old samples.
    size_t most = 0;
    for (int r = 0; r < kSoundReaders; ++r) {
        if (ring.reading[r].load() != 0) {
            most = std::max(most, static_cast<size_t>(written - ring.consumed[r].load()));
        }
    }
    return most;
}
}  // namespace

// The product is taken in 128 bits: at 44100 Hz a 64-bit one would overflow after about 58 hours
// of machine time. 1.5 s at that rate gives frame 66150.
int64_t sound_frames_at(uint32_t rate, int64_t time_ns) {
    return static_cast<int64_t>(static_cast<__int128>(time_ns) * rate / kNsPerSecond);
}

int64_t sound_output_start(const SoundFormat& format) {
    SoundRing& ring = m().sound;
    ring.start_ns = now_ns();
    const int64_t start_frame = sound_frames_at(format.rate, ring.start_ns);
    ring.origin_byte.store(static_cast<int64_t>(ring.written.load()));
    ring.origin_frame.store(start_frame);
    ring.format = format;
    signal_wake(ring.wake);
    return start_frame;
}

void sound_output_write(const uint8_t* bytes, size_t count) {
    SoundRing& ring = m().sound;
    while (count > 0) {
        // Read before the space is measured, so a reader that takes bytes between the measure and
        // the wait has already moved the sequence on from seen.
        const uint32_t seen = wake_sequence(ring.wake);
        const uint64_t written = ring.written.load();
        const size_t space = kSoundRingBytes - backlog(ring, written);
        if (space == 0) {
            if (!in_virtual_time()) {
                // Dropped bytes get no ring position, so the origin moves back by as many to keep
                // later samples at their time. Dropping 400 bytes of 4-byte frames makes the next
                // byte written stand for a frame 100 later.
                ring.origin_byte.fetch_sub(static_cast<int64_t>(count));
                return;
            }
            if (run_stopping()) {
                end_run();
            }
            signal_wake(ring.wake);  // full: the recorder must take some
            // The wait is bounded so that a stopping run is noticed even when no reader wakes the
            // writer.
            wait_wake(ring.wake, seen, 100 * kNsPerMillisecond);
            continue;
        }
        const size_t n = std::min(count, space);
        for (size_t i = 0; i < n; ++i) {
            ring.data[(written + i) % kSoundRingBytes] = bytes[i];
        }
        // Published only after the copy, so a reader that sees the new total finds the bytes in
        // place.
        ring.written.store(written + n);
        // Headless the recorder takes the samples in large batches.
        if (!in_virtual_time() || backlog(ring, written + n) >= kSoundRingBytes / 4) {
            signal_wake(ring.wake);
        }
        bytes += n;
        count -= n;
    }
}

void sound_output_stop() {
    SoundRing& ring = m().sound;
    ring.ended.store(1);
    signal_wake(ring.wake);
}

bool sound_output_has_device() {
    return m().config.audio_device != 0;
}

void sound_output_set_device(bool present) {
    m().config.audio_device = present ? 1 : 0;
}

// A time before the origin gives a position before origin_byte, which can be negative; attaching
// clamps the result.
int64_t sound_output_byte_at(int64_t time_ns) {
    const SoundRing& ring = m().sound;
    return ring.origin_byte.load() +
           (sound_frames_at(ring.format.rate, time_ns) - ring.origin_frame.load()) *
               frame_bytes(ring.format);
}

int64_t sound_output_time_of(int64_t byte) {
    const SoundRing& ring = m().sound;
    const int64_t frame =
        ring.origin_frame.load() + (byte - ring.origin_byte.load()) / frame_bytes(ring.format);
    return static_cast<int64_t>(static_cast<__int128>(frame) * kNsPerSecond / ring.format.rate);
}

void sound_output_attach(SoundReader reader) {
    sound_output_attach_at(reader, now_ns());
}

void sound_output_attach_at(SoundReader reader, int64_t time_ns) {
    SoundRing& ring = m().sound;
    const int r = index_of(reader);
    // In real time the card's buffer is filled ahead of the clock: the reader starts at now.
    const auto written = static_cast<int64_t>(ring.written.load());
    int64_t from = written;
    // Without a format the rate is 0 and no time can be converted, so the reader starts at the
    // newest byte.
    if (ring.format.rate != 0) {
        from = std::clamp(sound_output_byte_at(time_ns), written - kMostRewindBytes, written);
    }
    // Early in a run the lower clamp bound is negative, hence the floor of 0. The position is
    // stored before the reading flag, or the writer could measure its backlog from a stale
    // position.
    ring.consumed[r].store(static_cast<uint64_t>(std::max<int64_t>(from, 0)));
    ring.reading[r].store(1);
}

int64_t sound_output_reader_frame(SoundReader reader) {
    const SoundRing& ring = m().sound;
    const auto at = static_cast<int64_t>(ring.consumed[index_of(reader)].load());
    return ring.origin_frame.load() + (at - ring.origin_byte.load()) / frame_bytes(ring.format);
}

void sound_output_detach(SoundReader reader) {
    SoundRing& ring = m().sound;
    ring.reading[index_of(reader)].store(0);
    signal_wake(ring.wake);  // a writer waiting for this reader goes on
}

size_t sound_output_available(SoundReader reader) {
    const SoundRing& ring = m().sound;
    return static_cast<size_t>(ring.written.load() - ring.consumed[index_of(reader)].load());
}

size_t sound_output_take(SoundReader reader, uint8_t* out, size_t max) {
    SoundRing& ring = m().sound;
    std::atomic<uint64_t>& consumed = ring.consumed[index_of(reader)];
    const uint64_t from = consumed.load();
    const size_t n = std::min(max, static_cast<size_t>(ring.written.load() - from));
    for (size_t i = 0; i < n; ++i) {
        out[i] = ring.data[(from + i) % kSoundRingBytes];
    }
    if (n > 0) {
        // Stored after the copy, because it hands the space back to the writer.
        consumed.store(from + n);
        signal_wake(ring.wake);
    }
    return n;
}

}  // namespace pc
