#include "host/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/frame_image.h"
#include "host/video_timing.h"
#include "pc/clock.h"
#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/sound_output.h"

namespace host {
namespace {
constexpr uint32_t kSilentRate = 20000;  // the show's replay speed, for a run without sound
constexpr int64_t kWaitNs = 50 * pc::kNsPerMillisecond;
// In real time a slot is written over once the ring comes round: a recorder this far behind
// would soon read torn slots.
constexpr int64_t kMostBehindFrames = pc::kFrameSlots / 2;
constexpr size_t kSoundChunkBytes = 64 * 1024;

// Keeps the first failure only: it is the one that stopped the recording.
void note_error(Recorder& r, const std::string& error) {
    const std::lock_guard<std::mutex> hold(r.error_lock);
    if (r.error.empty()) {
        r.error = error;
    }
}

bool failed(Recorder& r) {
    const std::lock_guard<std::mutex> hold(r.error_lock);
    return !r.error.empty();
}

// Headless: frames up to next are taken. The publisher, when it waits for a slot, is woken
// once half the ring is free, not for each frame: a trip between processes costs more than a
// frame's hash.
void let_go(pc::FrameRing& ring, int64_t next) {
    ring.consumed.store(next);
    if (ring.written.load() - next <= pc::kFrameSlots / 2) {
        pc::signal_wake(ring.wake);
    }
}

void frame_loop(Recorder& r) {
    pc::FrameRing& ring = pc::m().frames;
    std::FILE* log = nullptr;
    if (!r.settings.frame_log.empty()) {
        log = std::fopen(r.settings.frame_log.c_str(), r.settings.log_goes_on ? "a" : "w");
        if (log == nullptr) {
            note_error(r, "cannot create the frame log " + r.settings.frame_log + ": " +
                              std::strerror(errno));
        }
    }
    auto copy = std::make_unique<pc::FrameSlot>();
    // Headless the ring's own count holds the machine back; in real time each recorder keeps
    // its own place, from the picture on the screen now, and takes every frame after it.
    int64_t next = r.settings.every_frame ? ring.consumed.load()
                                          : std::max<int64_t>(0, ring.written.load() - 1);
    for (;;) {
        const uint32_t seen = pc::wake_sequence(ring.wake);
        const int64_t written = ring.written.load();
        if (next >= written) {
            if (r.finishing.load()) {
                break;
            }
            pc::wait_wake(ring.wake, seen, kWaitNs);
            continue;
        }
        if (!r.settings.every_frame && written - next > kMostBehindFrames) {
            next = written - 1;  // a recorder that cannot keep up goes on from the newest
        }
        const pc::FrameSlot& slot = ring.slots[next % pc::kFrameSlots];
        // Headless the publisher never writes a slot before we let it go, so it is read where
        // it lies; in real time it may be written over while we read, and is copied first.
        if (!r.settings.every_frame && !pc::read_frame_slot(slot, *copy)) {
            ++next;
            continue;
        }
        const pc::FrameSlot& frame = r.settings.every_frame ? slot : *copy;
        const bool past_span = r.settings.end_frame >= 0 && frame.number >= r.settings.end_frame;
        if (frame.number < r.settings.first_frame || past_span) {
            ++next;
            if (r.settings.every_frame) {
                let_go(ring, next);
            }
            continue;
        }
        if (log != nullptr) {
            std::fprintf(log, "%06lld %02X %016llx\n", static_cast<long long>(frame.number),
                         frame.video_mode, static_cast<unsigned long long>(frame_hash(frame)));
            if (!r.settings.every_frame) {
                std::fflush(log);  // in real time the log is watched as it grows
            }
        }
        if (!r.settings.record_dir.empty() && !failed(r)) {
            // After a seek the numbers go on from the last file's, never back over one.
            const int64_t number = frame.number + r.png_offset;
            r.next_png = number + 1;
            char name[64];
            std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(number));
            const std::string err = write_frame_png(frame, r.settings.record_dir + name);
            if (!err.empty()) {
                note_error(r, err);
            }
        }
        if (!r.settings.video.path.empty()) {
            video_frame(r.video, frame);
        }
        r.frames_recorded.fetch_add(1);
        r.last_taken.store(frame.number);
        ++next;
        if (r.settings.every_frame) {
            let_go(ring, next);
        }
    }
    if (log != nullptr && std::fclose(log) != 0) {
        note_error(r, "cannot write the frame log " + r.settings.frame_log);
    }
}

uint64_t sample_frames_at(uint32_t rate, int64_t time_ns) {
    return static_cast<uint64_t>(pc::sound_frames_at(rate, time_ns));
}

void open_wav(Recorder& r, const pc::SoundFormat& format, int64_t start_ns) {
    if (r.settings.wav_path.empty() || r.wav.file != nullptr) {
        return;
    }
    const std::string err =
        wav_open(r.wav, r.settings.wav_path, format.rate, format.channels, format.bits);
    if (!err.empty()) {
        note_error(r, err);
        return;
    }
    // Silence until the card started; what the reader took before the file's start is dropped.
    const uint64_t file_start = sample_frames_at(format.rate, r.wav_start_ns);
    const uint64_t card_start = sample_frames_at(format.rate, start_ns);
    wav_write_silence(r.wav, card_start > file_start ? card_start - file_start : 0);
    const uint64_t taken_from =
        r.joined_frame >= 0 ? std::max(card_start, static_cast<uint64_t>(r.joined_frame))
                            : sample_frames_at(format.rate, std::max(start_ns, r.attached_ns));
    const uint64_t block = bytes_per_sample_frame(format);
    r.skip_bytes = taken_from < file_start ? (file_start - taken_from) * block : 0;
}

// Sample frames the WAV holds from the machines before this one.
uint64_t closed_wav_frames(const Recorder& r, uint32_t rate) {
    uint64_t frames = 0;
    for (const Recorder::Span& s : r.wav_closed) {
        frames += sample_frames_at(rate, s.to_ns) - sample_frames_at(rate, s.from_ns);
    }
    return frames;
}

// Sample frames the WAV holds once it reaches this machine's time_ns.
uint64_t wav_frames_at(const Recorder& r, uint32_t rate, int64_t time_ns) {
    return closed_wav_frames(r, rate) + sample_frames_at(rate, std::max(time_ns, r.wav_start_ns)) -
           sample_frames_at(rate, r.wav_start_ns);
}

// On a seek's new machine the sound joins where its first frame starts: silence up to the
// sample the reader stands at, or what it holds before that sample dropped.
void align_wav(Recorder& r, const pc::SoundFormat& format) {
    r.wav_aligned = true;
    if (r.wav.file == nullptr) {
        const std::string err =
            wav_open(r.wav, r.settings.wav_path, format.rate, format.channels, format.bits);
        if (!err.empty()) {
            note_error(r, err);
            return;
        }
    }
    const int64_t wanted = static_cast<int64_t>(closed_wav_frames(r, format.rate)) +
                           pc::sound_output_reader_frame(r.settings.wav_reader) -
                           pc::sound_frames_at(format.rate, r.wav_start_ns);
    const auto have = static_cast<int64_t>(r.wav.data_bytes / bytes_per_sample_frame(format));
    if (wanted > have) {
        wav_write_silence(r.wav, static_cast<uint64_t>(wanted - have));
    } else {
        r.skip_bytes = static_cast<uint64_t>(have - wanted) * bytes_per_sample_frame(format);
    }
}

// In a window the WAV never runs past the picture on the screen, where a seek may end it:
// bytes it may take still.
// The frame whose end the sound may reach: the last one taken, or without pictures the newest.
int64_t sound_beside(const Recorder& r) {
    const int64_t until = r.sound_until.load();
    if (until >= 0) {
        return until;
    }
    return r.frames_taken ? r.last_taken.load() : pc::m().clock.last_frame.load();
}

uint64_t room_beside_picture(const Recorder& r) {
    if (r.settings.every_frame || r.wav.file == nullptr) {
        return UINT64_MAX;
    }
    const int64_t frame = sound_beside(r);
    const uint64_t block = static_cast<uint64_t>(r.wav.channels) * r.wav.bits / 8;
    const uint64_t due = wav_frames_at(r, r.wav.rate, pc::retrace_time_ns(frame + 1));
    const uint64_t have = r.wav.data_bytes / block;
    return (due > have ? (due - have) * block : 0) + r.skip_bytes;
}

// The machine time the WAV ends at: a span's end, in a window the end of the last picture
// beside it, else wherever the run ends.
int64_t wav_end_ns(const Recorder& r, int64_t now_ns) {
    if (r.settings.end_frame >= 0) {
        return std::min(now_ns, pc::retrace_time_ns(r.settings.end_frame));
    }
    if (!r.settings.every_frame && r.frames_taken) {
        return std::min(now_ns, pc::retrace_time_ns(sound_beside(r) + 1));
    }
    return now_ns;
}

// Bytes the WAV still takes before a span's end; no limit without one.
uint64_t wav_room(const Recorder& r, const pc::SoundFormat& format) {
    if (r.settings.end_frame < 0 || r.wav.file == nullptr) {
        return UINT64_MAX;
    }
    const uint64_t block = bytes_per_sample_frame(format);
    const uint64_t end = sample_frames_at(format.rate, pc::retrace_time_ns(r.settings.end_frame));
    const uint64_t start = sample_frames_at(format.rate, r.wav_start_ns);
    const uint64_t frames = end > start ? end - start : 0;
    const uint64_t have = block == 0 ? 0 : r.wav.data_bytes / block;
    return frames > have ? (frames - have) * block : 0;
}

// What the reader has now, into the WAV; false when it had nothing.
bool take_sound(Recorder& r, std::vector<uint8_t>& chunk) {
    const pc::SoundRing& ring = pc::m().sound;
    if (ring.format.rate != 0) {
        if (r.wav_closed.empty()) {
            open_wav(r, ring.format, ring.start_ns);
        } else if (!r.wav_aligned) {
            align_wav(r, ring.format);
        }
    }
    const size_t most =
        static_cast<size_t>(std::min<uint64_t>(chunk.size(), room_beside_picture(r)));
    const size_t n = pc::sound_output_take(r.settings.wav_reader, chunk.data(), most);
    if (n == 0) {
        return false;
    }
    const size_t dropped = static_cast<size_t>(std::min<uint64_t>(r.skip_bytes, n));
    r.skip_bytes -= dropped;
    const uint64_t room = wav_room(r, ring.format);
    wav_write(r.wav, chunk.data() + dropped,
              static_cast<size_t>(std::min<uint64_t>(n - dropped, room)));
    return true;
}

// In virtual time the music's ticks may still owe the samples up to now: a reader that joins
// then starts at the newest sample, which is earlier than now.
int64_t joined_frame(pc::SoundReader reader) {
    const pc::SoundRing& ring = pc::m().sound;
    const auto block = static_cast<int64_t>(bytes_per_sample_frame(ring.format));
    if (ring.format.rate == 0 || block == 0) {
        return -1;
    }
    const auto byte = static_cast<int64_t>(ring.consumed[static_cast<int>(reader)].load());
    return ring.origin_frame.load() + (byte - ring.origin_byte.load()) / block;
}

void sound_loop(Recorder& r) {
    pc::SoundRing& ring = pc::m().sound;
    std::vector<uint8_t> chunk(kSoundChunkBytes);
    for (;;) {
        const uint32_t seen = pc::wake_sequence(ring.wake);
        if (take_sound(r, chunk)) {
            continue;
        }
        if (r.finishing.load()) {
            break;
        }
        pc::wait_wake(ring.wake, seen, kWaitNs);
    }
}
}  // namespace

std::string recorder_start(Recorder& r, const RecorderSettings& settings) {
    r.settings = settings;
    if (!settings.video.path.empty()) {
        video_open(r.video, settings.video);
    }
    // Headless the machine waits for its frames to be taken, whether they are kept or not.
    r.frames_taken = settings.every_frame || !settings.frame_log.empty() ||
                     !settings.record_dir.empty() || !settings.video.path.empty();
    if (r.frames_taken) {
        r.frame_thread = std::thread(frame_loop, std::ref(r));
    }
    if (!settings.wav_path.empty()) {
        r.attached_ns = pc::now_ns();
        r.wav_start_ns = std::max(r.attached_ns, pc::retrace_time_ns(settings.first_frame));
        pc::sound_output_attach(settings.wav_reader);
        r.joined_frame = joined_frame(settings.wav_reader);
        r.sound_thread = std::thread(sound_loop, std::ref(r));
    }
    return {};
}

namespace {
// A recording between machines: what it holds is whole already.
std::string finish_paused(Recorder& r) {
    if (!r.settings.video.path.empty()) {
        const std::string err = video_close(r.video);
        if (!err.empty()) {
            note_error(r, err);
        }
    }
    if (!r.settings.wav_path.empty()) {
        if (r.wav.file == nullptr) {
            const pc::SoundFormat silent{kSilentRate, 2, 16};
            const std::string err =
                wav_open(r.wav, r.settings.wav_path, silent.rate, silent.channels, silent.bits);
            if (!err.empty()) {
                note_error(r, err);
            }
            wav_write_silence(r.wav, closed_wav_frames(r, silent.rate));
        }
        const std::string err = wav_close(r.wav);
        if (!err.empty()) {
            note_error(r, err);
        }
    }
    return r.error;
}
}  // namespace

std::string recorder_finish(Recorder& r) {
    if (r.paused) {
        return finish_paused(r);
    }
    pc::Machine& mach = pc::m();
    if (!r.settings.video.path.empty()) {
        int64_t last =
            r.settings.every_frame ? mach.frames.written.load() - 1 : mach.clock.last_frame.load();
        if (r.settings.end_frame >= 0) {
            last = std::min(last, r.settings.end_frame - 1);
        }
        video_end_sound(r.video, last);
    }
    r.finishing.store(true);
    pc::signal_wake(mach.frames.wake);
    pc::signal_wake(mach.sound.wake);
    if (r.frame_thread.joinable()) {
        r.frame_thread.join();
    }
    if (r.sound_thread.joinable()) {
        r.sound_thread.join();
        pc::sound_output_detach(r.settings.wav_reader);
    }
    if (!r.settings.video.path.empty()) {
        const std::string err = video_close(r.video);
        if (!err.empty()) {
            note_error(r, err);
        }
    }
    if (!r.settings.wav_path.empty()) {
        pc::SoundFormat format = mach.sound.format;
        if (format.rate == 0) {
            format = pc::SoundFormat{kSilentRate, 2, 16};
        }
        if (r.wav_closed.empty()) {
            open_wav(r, format, mach.sound.start_ns);
        } else if (r.wav.file == nullptr) {
            const std::string err =
                wav_open(r.wav, r.settings.wav_path, format.rate, format.channels, format.bits);
            if (!err.empty()) {
                note_error(r, err);
            }
        }
        // The sound runs as long as the show: silence after the card stopped or never started.
        const uint64_t frames_due = wav_frames_at(r, format.rate, wav_end_ns(r, pc::now_ns()));
        const uint64_t block = bytes_per_sample_frame(format);
        const uint64_t frames_have = block == 0 ? 0 : r.wav.data_bytes / block;
        if (frames_due > frames_have) {
            wav_write_silence(r.wav, frames_due - frames_have);
        }
        const std::string err = wav_close(r.wav);
        if (!err.empty()) {
            note_error(r, err);
        }
    }
    return r.error;  // both threads have ended
}

void recorder_pause(Recorder& r) {
    if (r.paused) {
        return;
    }
    pc::Machine& mach = pc::m();
    // The frame side first: its last frame is where the picture, and so the sound, ends.
    r.finishing.store(true);
    pc::signal_wake(mach.frames.wake);
    pc::signal_wake(mach.sound.wake);
    if (r.frame_thread.joinable()) {
        r.frame_thread.join();
    }
    if (!r.settings.video.path.empty()) {
        video_pause(r.video);
    }
    if (r.sound_thread.joinable()) {
        r.sound_thread.join();
        const int64_t last = sound_beside(r);
        r.sound_until.store(last);
        std::vector<uint8_t> chunk(kSoundChunkBytes);
        while (take_sound(r, chunk)) {
        }
        pc::sound_output_detach(r.settings.wav_reader);
        const int64_t end_ns = std::max(r.wav_start_ns, pc::retrace_time_ns(last + 1));
        if (r.wav.file != nullptr) {
            const uint64_t block = static_cast<uint64_t>(r.wav.channels) * r.wav.bits / 8;
            const uint64_t have = r.wav.data_bytes / block;
            const uint64_t due = wav_frames_at(r, r.wav.rate, end_ns);
            wav_write_silence(r.wav, due > have ? due - have : 0);
        }
        r.wav_closed.push_back({r.wav_start_ns, end_ns});
        r.sound_until.store(-1);
    }
    r.finishing.store(false);
    r.paused = true;
}

void recorder_resume(Recorder& r) {
    if (!r.paused) {
        return;
    }
    r.paused = false;
    const int64_t first = std::max<int64_t>(0, pc::m().clock.last_frame.load());
    r.settings.first_frame = first;
    r.settings.log_goes_on = true;
    if (r.next_png >= 0) {
        r.png_offset = r.next_png - first;
    }
    if (!r.settings.video.path.empty()) {
        video_resume(r.video, first);
    }
    if (r.frames_taken) {
        r.frame_thread = std::thread(frame_loop, std::ref(r));
    }
    if (!r.settings.wav_path.empty()) {
        r.wav_start_ns = pc::retrace_time_ns(first);
        r.skip_bytes = 0;
        r.wav_aligned = false;
        pc::sound_output_attach_at(r.settings.wav_reader, r.wav_start_ns);
        r.sound_thread = std::thread(sound_loop, std::ref(r));
    }
}

}  // namespace host
