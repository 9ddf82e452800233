#include "host/video_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/core/chapters.h"
#include "host/video_timing.h"
#include "pc/clock.h"
#include "pc/futex.h"
#include "pc/retrace_times.h"
#include "pc/sound_output.h"

namespace host {
namespace {
// The sound of a machine without a card: the rate the containers carry, so nothing resamples it.
constexpr pc::SoundFormat kSilentFormat{48000, 2, 16};
// ffmpeg takes a frame only once it has sound a little past it (an audio encoder's block,
// about a tenth of a second): silence made up as the picture goes runs this far ahead, and
// ffmpeg cuts what outlasts the picture.
constexpr int64_t kSilenceLeadFrames = 12;
constexpr int64_t kWaitNs = 20 * pc::kNsPerMillisecond;
constexpr size_t kSoundChunkBytes = 64 * 1024;
constexpr int64_t kSilenceChunkFrames = 4096;
constexpr int kResampledChunkFrames = 4096;
constexpr uint8_t kPipeBits = 16;  // the resampler's output

// Bytes of sound the reader takes before the video's first frame: a video that starts
// part-way leaves them out.
int64_t sound_before_start(const VideoStream& v, int64_t start_frame) {
    const pc::SoundRing& ring = pc::m().sound;
    if (ring.format.rate == 0) {
        return 0;
    }
    return sound_frames_before(ring.format.rate, start_frame,
                               std::max(ring.start_ns, v.attached_ns)) *
           static_cast<int64_t>(bytes_per_sample_frame(ring.format));
}

// The first failure stops the stream: from then on frames and sound are taken and dropped, so
// the machine is never held back, and a run recorded headless ends at once.
void fail(VideoStream& v, const std::string& error) {
    {
        const std::lock_guard<std::mutex> hold(v.lock);
        if (v.error.empty()) {
            v.error = error;
        }
    }
    v.failing.store(true);
    pc::Machine& mach = pc::m();
    if (v.settings.ends_run) {
        mach.clock.stop.store(1);
        pc::signal_wake(mach.clock.moved);
    }
    pc::signal_wake(mach.frames.wake);
    pc::signal_wake(mach.sound.wake);
}

bool failed(const VideoStream& v) {
    return v.failing.load();
}

bool running(const VideoStream& v) {
    return v.started.load();
}

// Output frames of the file through the machine's frame `frame` of the current segment.
int64_t outputs_to(const VideoStream& v, int64_t frame) {
    return v.closed_outputs + outputs_through(v.settings.fps, v.first_frame, frame);
}

// Sample frames beside the file's first `outputs` output frames: each segment's own, counted
// on the clock of the machine it came from.
int64_t sound_due(const VideoStream& v, int64_t outputs) {
    int64_t due = 0;
    for (const VideoSegment& s : v.closed) {
        due += sound_frames_for(v.format.rate, v.settings.fps, s.first_frame, s.outputs);
    }
    return due + sound_frames_for(v.format.rate, v.settings.fps, v.first_frame,
                                  outputs - v.closed_outputs);
}

int64_t sound_frames_sent(const VideoStream& v) {
    return v.sound_bytes_sent / static_cast<int64_t>(bytes_per_sample_frame(v.format));
}

bool send_sound(VideoStream& v, const uint8_t* bytes, size_t count) {
    int64_t room = INT64_MAX;
    if (v.settings.end_frame >= 0 && v.first_frame >= 0) {
        // A span's sound ends with its picture, though the machine made a little more.
        const int64_t due = sound_due(v, outputs_to(v, v.settings.end_frame - 1));
        room = due * static_cast<int64_t>(bytes_per_sample_frame(v.format)) - v.sound_bytes_sent;
        count = static_cast<size_t>(std::clamp<int64_t>(room, 0, static_cast<int64_t>(count)));
        if (count == 0) {
            return true;
        }
    }
    if (!encoder_write_sound(v.encoder, bytes, count)) {
        fail(v, "ffmpeg stopped reading the sound");
        return false;
    }
    v.sound_bytes_sent += static_cast<int64_t>(count);
    if (room == static_cast<int64_t>(count)) {
        // The span's sound is whole: ffmpeg takes the last frames only once it has the sound's
        // end, and the machine, held back by those frames, would never reach the span's end.
        encoder_close_sound(v.encoder);
    }
    return true;
}

bool same_format(const pc::SoundFormat& a, const pc::SoundFormat& b) {
    return a.rate == b.rate && a.channels == b.channels && a.bits == b.bits;
}

// Bytes of the card's sound that stand for `frames` sample frames of the pipe.
int64_t card_bytes_for(const VideoStream& v, int64_t frames) {
    const pc::SoundFormat& card = pc::m().sound.format;
    const auto card_frames =
        static_cast<int64_t>(static_cast<__int128>(frames) * card.rate / v.format.rate);
    return card_frames * static_cast<int64_t>(bytes_per_sample_frame(card));
}

// Once the card plays: its samples go through the resampler when the pipe has another format.
void take_card_format(VideoStream& v) {
    const pc::SoundFormat& card = pc::m().sound.format;
    v.resampling = !same_format(card, v.format);
    if (v.resampling) {
        v.resampler.reset(card, static_cast<int>(v.format.rate));
    }
}

bool drain_resampler(VideoStream& v) {
    std::vector<int16_t> out(static_cast<size_t>(kResampledChunkFrames) *
                             AudioResampler::kChannels);
    for (;;) {
        const int made = v.resampler.get(out.data(), kResampledChunkFrames);
        if (made == 0) {
            return true;
        }
        const size_t bytes =
            static_cast<size_t>(made) * AudioResampler::kChannels * sizeof(int16_t);
        if (!send_sound(v, reinterpret_cast<const uint8_t*>(out.data()), bytes)) {
            return false;
        }
    }
}

bool send_card_sound(VideoStream& v, const uint8_t* bytes, size_t count) {
    if (!v.resampling) {
        return send_sound(v, bytes, count);
    }
    v.resampler.put(bytes, count);
    return drain_resampler(v);
}

// The card's last samples, which the filter holds back until it has their lookahead.
void flush_resampler(VideoStream& v) {
    if (v.resampling) {
        v.resampler.put_silence(AudioResampler::kHalfTaps);
        drain_resampler(v);
        v.resampler.clear();
    }
}

bool send_silence(VideoStream& v, int64_t sample_frames) {
    const size_t block = bytes_per_sample_frame(v.format);
    const std::vector<uint8_t> chunk(kSilenceChunkFrames * block, v.format.bits == 8 ? 0x80 : 0x00);
    while (sample_frames > 0) {
        const int64_t n = std::min(sample_frames, kSilenceChunkFrames);
        if (!send_sound(v, chunk.data(), static_cast<size_t>(n) * block)) {
            return false;
        }
        sample_frames -= n;
    }
    return true;
}

// The reader's first sample at the time it played, what it took before the video's start dropped.
void place_sound_at_start(VideoStream& v) {
    const pc::SoundRing& ring = pc::m().sound;
    const int64_t sound_from = v.sound_was_playing ? v.attached_ns : ring.start_ns;
    v.lead_silence = lead_silence_frames(v.format.rate, v.first_frame, sound_from);
    v.skip_bytes = sound_before_start(v, v.first_frame) - v.dropped_bytes;
    take_card_format(v);
}

// Once the first frame is known; only the frame side starts it.
void start_encoder(VideoStream& v, const pc::SoundFormat& format) {
    v.format = format;
    const bool verifying = !v.settings.verify_against.empty();
    // A check reads the file's pictures decoded at the video's size.
    video_picture_init(v.picture, verifying ? VideoPixels::rgb24 : VideoPixels::pal8,
                       v.settings.width, v.settings.height);
    v.encoder.target = v.settings.path;
    v.encoder.on_progress = [&v](int64_t frames) { v.frames_encoded.store(frames); };
    v.encoder.on_gone = [&v] {
        if (!v.closing.load()) {
            fail(v, "ffmpeg ended before the video did");  // encoder_finish says why
        }
    };
    EncodeRequest request;
    request.width = v.settings.width;
    request.height = v.settings.height;
    request.pipe = v.picture.shape;
    request.fps = v.settings.fps;
    request.sound = format;
    request.sound_runs_ahead = !v.reading_sound;
    request.sound_in_file = v.sound_in_file;
    request.metadata = v.settings.metadata;
    const std::string err = verifying ? verifier_start(v.encoder, v.settings.verify_against)
                                      : encoder_start(v.encoder, *v.container, request);
    if (!err.empty()) {
        fail(v, err);
        return;
    }
    if (v.container->sound && v.closed.empty()) {  // after a seek, align_sound does it
        // A card that has not started yet joins once it does (join_card), as does the sound
        // kept in a file, whose format is the card's.
        const bool playing = pc::m().sound.format.rate != 0 && !v.sound_in_file;
        v.joined.store(!v.reading_sound || playing);
        if (v.reading_sound && v.joined.load()) {
            place_sound_at_start(v);
        }
    }
    v.started.store(true);
    pc::signal_wake(pc::m().sound.wake);  // the sound side may go on
}

// Sends the scaled frame `times` times.
bool send_scaled(VideoStream& v, int64_t times) {
    for (int64_t i = 0; i < times; ++i) {
        if (failed(v)) {
            return false;
        }
        if (!encoder_write_picture(v.encoder, v.picture.bytes.data(), v.picture.bytes.size())) {
            fail(v, "ffmpeg stopped reading the picture");
            return false;
        }
        v.frames_sent.fetch_add(1);
        if (!v.reading_sound || !v.joined.load()) {
            pc::signal_wake(pc::m().sound.wake);  // the silence keeps abreast of the picture
        }
    }
    return true;
}

// The format of the sound beside the picture: a lossless container's is the card's, fixed once
// it plays (rate 0 until then).
pc::SoundFormat sound_format_at_start(const VideoStream& v) {
    if (!v.reading_sound || !v.settings.verify_against.empty()) {
        return kSilentFormat;  // a check reads no sound
    }
    if (v.container->sound_rate != 0) {
        return {v.container->sound_rate, AudioResampler::kChannels, kPipeBits};
    }
    return {};
}

void start_when_ready(VideoStream& v) {
    if (running(v) || failed(v) || v.first_frame < 0) {
        return;
    }
    start_encoder(v, sound_format_at_start(v));
}

void pad_sound_to(VideoStream& v, int64_t sample_frames) {
    const int64_t have = sound_frames_sent(v);
    if (sample_frames > have) {
        send_silence(v, sample_frames - have);
    }
}

// The sound runs as long as the picture: silence after the card stopped or never began.
void pad_sound(VideoStream& v, int64_t frames) {
    pad_sound_to(v, sound_due(v, frames));
}

// The sound as long as the picture at the video's end; in a file whose card never played, silence.
void pad_sound_to_the_end(VideoStream& v, int64_t frames) {
    if (v.format.rate == 0) {
        v.format = kSilentFormat;
    }
    pad_sound(v, frames);
}

// ffmpeg ran from the first frame, before the card started: silence keeps abreast of the
// machine's time, before which the card cannot start (the time is read before the format), and
// the card's first sample then takes its place at the time it played.
void join_card(VideoStream& v) {
    const pc::SoundRing& ring = pc::m().sound;
    if (v.sound_in_file) {
        // Nothing is written before the card's format is known: the file is all the card's.
        if (ring.format.rate != 0) {
            v.format = ring.format;
            place_sound_at_start(v);
            v.joined.store(true);
        }
        return;
    }
    const int64_t now = pc::now_ns();
    if (ring.format.rate == 0) {
        pad_sound_to(v, lead_silence_frames(v.format.rate, v.first_frame, now));
        return;
    }
    const int64_t lead = lead_silence_frames(v.format.rate, v.first_frame, ring.start_ns);
    const int64_t sent = sound_frames_sent(v);
    v.lead_silence = std::max<int64_t>(0, lead - sent);
    v.skip_bytes = sound_before_start(v, v.first_frame) - v.dropped_bytes +
                   card_bytes_for(v, std::max<int64_t>(0, sent - lead));
    take_card_format(v);
    v.joined.store(true);
}

// The reader's share, once ffmpeg runs: what falls before the video's start is dropped.
size_t pass_sound(VideoStream& v, std::vector<uint8_t>& chunk, bool& lead_sent) {
    if (!lead_sent) {
        lead_sent = true;
        if (!send_silence(v, v.lead_silence)) {
            return 0;
        }
    }
    size_t most = chunk.size();
    if (v.settings.real_time) {
        // The sound runs ahead of the picture no more than ffmpeg needs: a seek may end the
        // picture after any frame, and the next machine's sound drops what ran past it.
        const int64_t room =
            card_bytes_for(v, sound_due(v, v.picture_outputs.load() + kSilenceLeadFrames) -
                                  sound_frames_sent(v)) +
            v.skip_bytes;
        most = static_cast<size_t>(std::clamp<int64_t>(room, 0, static_cast<int64_t>(most)));
    }
    const size_t n = pc::sound_output_take(v.settings.reader, chunk.data(), most);
    const size_t dropped = static_cast<size_t>(std::min<int64_t>(v.skip_bytes, n));
    v.skip_bytes -= static_cast<int64_t>(dropped);
    if (n > dropped) {
        send_card_sound(v, chunk.data() + dropped, n - dropped);
    }
    return n;
}

// After a seek the new machine's sound joins where its picture starts: silence up to the
// sample the reader stands at, or what it holds before that sample dropped. Until the card
// plays, silence keeps abreast of the picture.
void align_sound(VideoStream& v) {
    const pc::SoundRing& ring = pc::m().sound;
    if (v.format.rate == 0) {
        if (ring.format.rate == 0) {
            return;  // the file's format is still to come: the pieces before are counted then
        }
        v.format = ring.format;
    }
    if (ring.format.rate == 0) {
        pad_sound(v, v.picture_outputs.load());
        return;
    }
    const int64_t at_start = pc::sound_frames_at(v.format.rate, pc::retrace_time_ns(v.first_frame));
    const int64_t reader_ns =
        sound_frame_time_ns(ring.format.rate, pc::sound_output_reader_frame(v.settings.reader));
    const int64_t wanted =
        sound_due(v, v.closed_outputs) + pc::sound_frames_at(v.format.rate, reader_ns) - at_start;
    const int64_t have = sound_frames_sent(v);
    if (wanted > have) {
        send_silence(v, wanted - have);
    } else {
        v.skip_bytes = card_bytes_for(v, have - wanted);
    }
    take_card_format(v);
    v.aligned = true;
}

// ffmpeg waits for the sound when the picture is ahead: the sound never lags, and at the end
// it is padded and closed before the picture's last frames go.
void sound_loop(VideoStream& v) {
    pc::SoundRing& ring = pc::m().sound;
    std::vector<uint8_t> chunk(kSoundChunkBytes);
    bool lead_sent = false;
    for (;;) {
        const uint32_t seen = pc::wake_sequence(ring.wake);
        const bool closing = v.closing.load();
        const bool pausing = v.pausing.load();
        size_t n = 0;
        if (failed(v)) {
            if (v.reading_sound) {
                n = pc::sound_output_take(v.settings.reader, chunk.data(), chunk.size());
            }
        } else if (running(v) && v.reading_sound) {
            if (!v.aligned) {
                align_sound(v);
            } else if (!v.joined.load()) {
                join_card(v);
            }
            if (v.aligned && v.joined.load()) {
                n = pass_sound(v, chunk, lead_sent);
            }
        } else if (running(v)) {
            pad_sound(v, v.frames_sent.load() +
                             kSilenceLeadFrames);  // no card: silence beside each frame
        } else if (v.reading_sound && v.closed.empty()) {
            // Before a start part-way the machine must get there: the sound it makes on the
            // way is dropped as it comes, or the ring would fill and hold the machine back.
            const int64_t room = sound_before_start(v, v.settings.start_frame) - v.dropped_bytes;
            if (room > 0) {
                n = pc::sound_output_take(v.settings.reader, chunk.data(),
                                          std::min<size_t>(chunk.size(), room));
                v.dropped_bytes += static_cast<int64_t>(n);
            }
        }
        if (n > 0) {
            continue;
        }
        if (running(v) && !failed(v) && v.reading_sound && ring.ended.load() != 0 &&
            v.first_frame >= 0 && v.format.rate != 0) {
            // The card has stopped and the picture goes on (the last screen held): silence
            // keeps the sound abreast of it, or ffmpeg would wait for sound that never comes.
            pad_sound(v, outputs_to(v, pc::frame_at(pc::now_ns())));
        }
        if (closing || pausing) {
            break;
        }
        pc::wait_wake(ring.wake, seen, kWaitNs);
    }
    if (!running(v) || failed(v)) {
        return;
    }
    flush_resampler(v);
    if (v.closing.load()) {
        pad_sound_to_the_end(v, v.final_frames.load());
        encoder_close_sound(v.encoder);
    } else if (v.format.rate != 0) {
        pad_sound(v, v.picture_outputs.load());  // a seek: the file goes on after this picture
    }
}
}  // namespace

void video_open(VideoStream& v, const VideoSettings& settings) {
    v.settings = settings;
    v.container = container_of(settings.path);
    v.reading_sound = v.container->sound && !settings.silent;
    v.sound_in_file =
        v.reading_sound && v.container->sound_rate == 0 && settings.verify_against.empty();
    if (v.reading_sound) {
        v.attached_ns = pc::now_ns();
        v.sound_was_playing = pc::m().sound.format.rate != 0;
        pc::sound_output_attach(settings.reader);
    }
    if (v.container->sound) {
        v.sound_thread = std::thread(sound_loop, std::ref(v));
    }
}

void video_frame(VideoStream& v, const pc::FrameSlot& frame) {
    if (failed(v)) {
        return;
    }
    if (v.first_frame < 0) {
        v.first_frame = frame.number;
    }
    const int fps = v.settings.fps;
    // The picture before stays on the screen through the retraces that published nothing.
    const int64_t before = outputs_before(fps, v.first_frame, pc::retrace_time_ns(frame.number));
    const int64_t counted = v.frames_counted - v.closed_outputs;  // of this segment
    const int64_t gap = v.settings.real_time ? std::max<int64_t>(0, before - counted) : 0;
    const int64_t through = outputs_through(fps, v.first_frame, frame.number);
    const int64_t times = std::max<int64_t>(0, through - counted - gap);
    v.frames_counted += gap + times;
    v.picture_outputs.store(v.frames_counted);
    v.last_frame = frame.number;
    start_when_ready(v);
    if (!running(v)) {
        return;
    }
    if (send_scaled(v, gap)) {
        draw_video_picture(v.picture, frame.pixels, frame.palette, frame.width, frame.height);
        send_scaled(v, times);
    }
}

void video_end_sound(VideoStream& v, int64_t last_frame) {
    v.final_frames.store(v.first_frame < 0 ? v.closed_outputs : outputs_to(v, last_frame));
    v.closing.store(true);
    pc::signal_wake(pc::m().sound.wake);
}

namespace {
// The programs this machine started while the segment ran, as its chapters on the file's
// time, named as a person reads them; of programs that start together, the last, and one
// already running at the segment's start begins there.
std::vector<VideoChapter> chapters_of_the_segment(const VideoStream& v) {
    const pc::ProgramStarts& table = pc::m().program_starts;
    const int32_t count = std::min(table.count.load(), pc::kMaxProgramStarts);
    const int64_t origin = pc::retrace_time_ns(v.first_frame);
    const int64_t end_ms = (pc::retrace_time_ns(v.last_frame + 1) - origin) / pc::kNsPerMillisecond;
    std::vector<VideoChapter> chapters;
    for (int32_t i = 0; i < count; ++i) {
        const pc::ProgramStart& start = table.starts[i];
        const std::string file(start.name, strnlen(start.name, sizeof start.name));
        const std::string name = part_name(file);
        const int64_t at_ms = std::max<int64_t>(
            0, (pc::retrace_time_ns(start.frame) - origin) / pc::kNsPerMillisecond);
        if (at_ms >= end_ms) {
            break;
        }
        while (!chapters.empty() && chapters.back().start_ms >= at_ms) {
            chapters.pop_back();
        }
        if (!chapters.empty()) {
            chapters.back().end_ms = at_ms;
        }
        chapters.push_back({at_ms, end_ms, name.empty() ? file : name});
    }
    if (!chapters.empty()) {
        chapters.front().start_ms = 0;  // a player's list begins where the video does
    }
    const auto offset_ms =
        static_cast<int64_t>(seconds_of_outputs(v.settings.fps, v.closed_outputs) * 1000);
    for (VideoChapter& c : chapters) {
        c.start_ms += offset_ms;
        c.end_ms += offset_ms;
    }
    return chapters;
}

// A part the seek left and came back to (or stayed in) goes on as one chapter.
void add_chapters_of_the_segment(VideoStream& v) {
    if (v.first_frame < 0) {
        return;
    }
    std::vector<VideoChapter> chapters = chapters_of_the_segment(v);
    std::vector<VideoChapter>& seen = v.chapters_seen;
    if (!chapters.empty() && !seen.empty() && seen.back().title == chapters.front().title) {
        seen.back().end_ms = chapters.front().end_ms;
        chapters.erase(chapters.begin());
    }
    seen.insert(seen.end(), chapters.begin(), chapters.end());
}
}  // namespace

void video_pause(VideoStream& v) {
    if (v.paused) {
        return;
    }
    start_when_ready(v);
    add_chapters_of_the_segment(v);
    v.pausing.store(true);
    pc::signal_wake(pc::m().sound.wake);
    if (v.sound_thread.joinable()) {
        v.sound_thread.join();
    }
    v.pausing.store(false);
    if (v.reading_sound) {
        pc::sound_output_detach(v.settings.reader);
    }
    if (v.first_frame >= 0) {
        v.closed.push_back({v.first_frame, v.frames_counted - v.closed_outputs});
        v.closed_outputs = v.frames_counted;
    }
    v.paused = true;
}

void video_resume(VideoStream& v, int64_t first_frame) {
    if (!v.paused) {
        return;
    }
    v.paused = false;
    const bool goes_on = !v.closed.empty();  // else nothing was shown yet: a fresh start
    if (goes_on) {
        v.first_frame = first_frame;
        v.last_frame = first_frame;
        v.lead_silence = 0;
        v.skip_bytes = 0;
        v.aligned = false;
        v.joined.store(true);  // align_sound places the new machine's sound
    }
    if (v.reading_sound) {
        v.settings.start_frame = first_frame;
        v.attached_ns = pc::now_ns();
        v.sound_was_playing = pc::m().sound.format.rate != 0;
        v.dropped_bytes = 0;
        if (goes_on) {
            pc::sound_output_attach_at(v.settings.reader, pc::retrace_time_ns(first_frame));
        } else {
            pc::sound_output_attach(v.settings.reader);
        }
    }
    if (v.container->sound) {
        v.sound_thread = std::thread(sound_loop, std::ref(v));
    }
}

std::string video_close(VideoStream& v) {
    if (v.paused) {
        // Between machines: the sound is as long as the picture already.
        v.final_frames.store(v.frames_counted);
        if (running(v) && !failed(v) && v.container->sound) {
            pad_sound_to_the_end(v, v.frames_counted);
            encoder_close_sound(v.encoder);
        }
    } else if (!v.closing.load()) {
        video_end_sound(v, v.last_frame);
    }
    if (v.sound_thread.joinable()) {
        v.sound_thread.join();
    }
    if (v.reading_sound && !v.paused) {
        pc::sound_output_detach(v.settings.reader);
    }
    if (v.first_frame < 0) {
        return "no frame was shown: no video written";
    }
    if (!v.paused) {
        add_chapters_of_the_segment(v);
    }
    v.encoder.chapters = v.chapters_seen;
    v.encoder.sound_format = v.format;
    // ffmpeg's own reason comes before what its end did to the pipes.
    const std::string encoded = encoder_finish(v.encoder, !failed(v));
    v.started.store(false);
    const std::lock_guard<std::mutex> hold(v.lock);
    if (!encoded.empty()) {
        v.error = encoded;
    }
    if (!v.settings.verify_against.empty()) {
        return v.error;  // the check's own words: nothing was to be written
    }
    if (!v.error.empty()) {
        return v.error + " (no video written)";
    }
    return {};
}

double video_seconds(const VideoStream& v) {
    return seconds_of_outputs(v.settings.fps, v.frames_sent.load());
}

// True from a successful start_encoder until video_close has reaped ffmpeg, even if an error was
// noted in between.
bool video_encoder_running(const VideoStream& v) {
    return v.started.load();
}

}  // namespace host
