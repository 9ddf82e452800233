#include "host/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/frame_image.h"
#include "pc/clock.h"
#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/sound_output.h"

namespace host {
namespace {
constexpr uint32_t kSilentRate = 20000;  // the show's replay speed, for a run without sound
constexpr int64_t kWaitNs = 50 * pc::kNsPerMillisecond;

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
    auto frame = std::make_unique<pc::FrameSlot>();
    // Headless the ring's own count holds the machine back; in real time each recorder keeps
    // its own place, from the picture on the screen now.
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
        if (!r.settings.every_frame && written - next > 1) {
            next = written - 1;  // in real time only the newest frame matters
        }
        const pc::FrameSlot& slot = ring.slots[next % pc::kFrameSlots];
        if (!pc::read_frame_slot(slot, *frame)) {
            if (!r.settings.every_frame) {
                ++next;
            }
            continue;
        }
        const bool past_span = r.settings.end_frame >= 0 && frame->number >= r.settings.end_frame;
        if (frame->number < r.settings.first_frame || past_span) {
            ++next;
            if (r.settings.every_frame) {
                ring.consumed.store(next);
                pc::signal_wake(ring.wake);
            }
            continue;
        }
        if (log != nullptr) {
            std::fprintf(log, "%06lld %02X %016llx\n", static_cast<long long>(frame->number),
                         frame->video_mode, static_cast<unsigned long long>(frame_hash(*frame)));
            if (!r.settings.every_frame) {
                std::fflush(log);  // in real time the log is watched as it grows
            }
        }
        if (!r.settings.record_dir.empty() && !failed(r)) {
            char name[64];
            std::snprintf(name, sizeof name, "/frame-%06lld.png",
                          static_cast<long long>(frame->number));
            const std::string err = write_frame_png(*frame, r.settings.record_dir + name);
            if (!err.empty()) {
                note_error(r, err);
            }
        }
        if (!r.settings.video.path.empty()) {
            video_frame(r.video, *frame);
        }
        r.frames_recorded.fetch_add(1);
        ++next;
        if (r.settings.every_frame) {
            ring.consumed.store(next);
            pc::signal_wake(ring.wake);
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
    const uint64_t block = static_cast<uint64_t>(format.channels) * format.bits / 8;
    r.skip_bytes = taken_from < file_start ? (file_start - taken_from) * block : 0;
}

// The machine time the WAV ends at: a span's end, else wherever the run ends.
int64_t wav_end_ns(const Recorder& r, int64_t now_ns) {
    return r.settings.end_frame >= 0 ? std::min(now_ns, pc::retrace_time_ns(r.settings.end_frame))
                                     : now_ns;
}

// Bytes the WAV still takes before a span's end; no limit without one.
uint64_t wav_room(const Recorder& r, const pc::SoundFormat& format) {
    if (r.settings.end_frame < 0 || r.wav.file == nullptr) {
        return UINT64_MAX;
    }
    const uint64_t block = static_cast<uint64_t>(format.channels) * format.bits / 8;
    const uint64_t end = sample_frames_at(format.rate, pc::retrace_time_ns(r.settings.end_frame));
    const uint64_t start = sample_frames_at(format.rate, r.wav_start_ns);
    const uint64_t frames = end > start ? end - start : 0;
    const uint64_t have = block == 0 ? 0 : r.wav.data_bytes / block;
    return frames > have ? (frames - have) * block : 0;
}

// In virtual time the music's ticks may still owe the samples up to now: a reader that joins
// then starts at the newest sample, which is earlier than now.
int64_t joined_frame(pc::SoundReader reader) {
    const pc::SoundRing& ring = pc::m().sound;
    const int64_t block = static_cast<int64_t>(ring.format.channels) * ring.format.bits / 8;
    if (ring.format.rate == 0 || block == 0) {
        return -1;
    }
    const auto byte = static_cast<int64_t>(ring.consumed[static_cast<int>(reader)].load());
    return ring.origin_frame.load() + (byte - ring.origin_byte.load()) / block;
}

void sound_loop(Recorder& r) {
    pc::SoundRing& ring = pc::m().sound;
    std::vector<uint8_t> chunk(64 * 1024);
    for (;;) {
        const uint32_t seen = pc::wake_sequence(ring.wake);
        if (ring.format.rate != 0) {
            open_wav(r, ring.format, ring.start_ns);
        }
        const size_t n = pc::sound_output_take(r.settings.wav_reader, chunk.data(), chunk.size());
        if (n > 0) {
            const size_t dropped = static_cast<size_t>(std::min<uint64_t>(r.skip_bytes, n));
            r.skip_bytes -= dropped;
            const uint64_t room = wav_room(r, ring.format);
            wav_write(r.wav, chunk.data() + dropped,
                      static_cast<size_t>(std::min<uint64_t>(n - dropped, room)));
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
    if (settings.every_frame || !settings.frame_log.empty() || !settings.record_dir.empty() ||
        !settings.video.path.empty()) {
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

std::string recorder_finish(Recorder& r) {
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
        open_wav(r, format, mach.sound.start_ns);
        // The sound runs as long as the show: silence after the card stopped or never started.
        const uint64_t frames_due =
            sample_frames_at(format.rate, std::max(wav_end_ns(r, pc::now_ns()), r.wav_start_ns)) -
            sample_frames_at(format.rate, r.wav_start_ns);
        const uint64_t block = static_cast<uint64_t>(format.channels) * format.bits / 8;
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

}  // namespace host
