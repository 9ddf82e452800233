/*
 * Encodes a running show by piping its frames and sound to an ffmpeg child while they are made.
 * video_open starts the sound thread, and video_frame packs frames into memory until the sound
 * format is known; then start_encoder forks ffmpeg, the held frames go first and later ones are
 * written directly. Another thread reads ffmpeg's progress and complaints. The first failure stays
 * in v.error and stops further frames. video_end_sound lets the sound thread pad and finish;
 * video_close calls it if needed, then joins the threads, reaps ffmpeg and gives the result.
 */
#include "host/video_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/frame_image.h"
#include "pc/clock.h"
#include "pc/futex.h"
#include "pc/sound_output.h"

namespace host {
namespace {
constexpr pc::SoundFormat kSilentFormat{20000, 2, 16};  // the show's replay speed
// These two numbers must match pipe:3 and pipe:4 in encoder_arguments.
constexpr int kSoundFd = 3;
constexpr int kProgressFd = 4;
constexpr int64_t kWaitNs = 20 * pc::kNsPerMillisecond;
constexpr int kMaxVideoWidth = 7680;

// A GIF counts its delays in hundredths, and viewers hold a frame of less than two for ten:
// every frame of a GIF stays two hundredths, a little slower than the VGA's 70 a second.
constexpr const char* kGifFrameRate = "50";

// What a file name's ending decides: the pixel format on the pipe, whether there is a sound input,
// the input frame rate and the output options.
struct Container {
    const char* extension;
    VideoPixels pixels;
    bool sound;
    const char* frame_rate;  // null: the VGA's own
    std::vector<std::string> codecs;
};

// The .mkv entry is lossless in picture and sound; .mp4 and .webm take 4:2:0 pictures.
// video_check's message names these endings and has to change with the table.
const Container kContainers[] = {
    {".mp4",
     VideoPixels::yuv420,
     true,
     nullptr,
     {"-c:v", "libx264", "-preset", "ultrafast", "-threads", "8", "-crf", "18", "-c:a", "aac",
      "-b:a", "192k", "-movflags", "+faststart"}},
    {".mkv",
     VideoPixels::rgb24,
     true,
     nullptr,
     {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-pix_fmt", "bgr0", "-c:a", "flac"}},
    {".webm",
     VideoPixels::yuv420,
     true,
     nullptr,
     {"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-deadline", "realtime", "-cpu-used", "8",
      "-row-mt", "1", "-c:a", "libopus", "-b:a", "160k", "-ar", "48000"}},
    // No frame of the machine has more than 256 colours: each frame's own palette is exact.
    {".gif",
     VideoPixels::rgb24,
     false,
     kGifFrameRate,
     {"-filter_complex",
      "[0:v]split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];"
      "[b][p]paletteuse=new=1:dither=none",
      "-c:v", "gif", "-f", "gif"}},
};

// Case counts, and something must come before the extension: "a.mp4" matches, "a.MP4" and a bare
// ".mp4" give null.
const Container* container_of(const std::string& path) {
    for (const Container& c : kContainers) {
        const size_t n = std::strlen(c.extension);
        if (path.size() > n && path.compare(path.size() - n, n, c.extension) == 0) {
            return &c;
        }
    }
    return nullptr;
}

// "out.mp4" gives ".", "/out.mp4" gives "/" and "a/out.mp4" gives "a".
std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool on_path(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path == nullptr ? "/usr/bin" : path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (access((dir + "/" + tool).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// A pipe may take only part of the bytes, so the rest is offered again. The write blocks while the
// pipe is full, which holds the caller to ffmpeg's pace. With SIGPIPE ignored, a reader that has
// gone shows up as false.
bool write_all(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Computed from the frame number each time, so rounding does not build up over a long run. The
// product can outgrow 64 bits before the division, hence __int128.
int64_t frame_time_ns(int64_t frame) {
    return static_cast<int64_t>(static_cast<__int128>(frame) * pc::kRetraceNumerator *
                                pc::kNsPerSecond / pc::kRetraceDenominator);
}

// Bytes of one sample for all channels together: 2 channels of 16 bits make 4.
size_t block_of(const pc::SoundFormat& f) {
    return static_cast<size_t>(f.channels) * f.bits / 8;
}

// Bytes of sound the reader takes before the video's first frame: a video that starts
// part-way leaves them out.
int64_t sound_before_start(const VideoStream& v, int64_t start_frame) {
    const pc::SoundRing& ring = pc::m().sound;
    if (ring.format.rate == 0) {
        return 0;
    }
    // The reader's sound begins when the ring began or when the reader attached, whichever is
    // later.
    const int64_t from = std::max(ring.start_ns, v.attached_ns);
    const int64_t start = frame_time_ns(start_frame);
    if (from >= start) {
        return 0;
    }
    return (pc::sound_frames_at(ring.format.rate, start) -
            pc::sound_frames_at(ring.format.rate, from)) *
           static_cast<int64_t>(block_of(ring.format));
}

// Both the frame side and the sound thread report here. Only the first error is kept, since later
// ones tend to follow from it.
void fail(VideoStream& v, const std::string& error) {
    const std::lock_guard<std::mutex> hold(v.lock);
    if (v.error.empty()) {
        v.error = error;
    }
}

bool failed(VideoStream& v) {
    const std::lock_guard<std::mutex> hold(v.lock);
    return !v.error.empty();
}

bool running(const VideoStream& v) {
    return v.started.load();
}

bool send_silence(VideoStream& v, int64_t sample_frames) {
    const size_t block = block_of(v.format);
    // Unsigned 8-bit samples rest at 0x80, signed 16-bit ones at 0.
    std::vector<uint8_t> chunk(4096 * block, v.format.bits == 8 ? 0x80 : 0x00);
    while (sample_frames > 0) {
        const int64_t n = std::min<int64_t>(sample_frames, 4096);
        if (!write_all(v.sound_fd, chunk.data(), static_cast<size_t>(n) * block)) {
            return false;
        }
        // pad_sound works out what is missing from this count, so silence has to be counted like
        // real sound.
        v.sound_bytes_sent += n * static_cast<int64_t>(block);
        sample_frames -= n;
    }
    return true;
}

// ffmpeg's progress (frame=N lines) and its own complaints, until it closes both.
void watch_encoder(VideoStream& v, int progress_fd, int error_fd) {
    pollfd fds[2] = {{progress_fd, POLLIN, 0}, {error_fd, POLLIN, 0}};
    // A read can end in the middle of a line; the rest waits here, one buffer for each pipe, until
    // its newline comes.
    std::string lines[2];
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // poll passes over negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open;
                continue;
            }
            lines[i].append(buffer, static_cast<size_t>(n));
            size_t end = 0;
            while ((end = lines[i].find('\n')) != std::string::npos) {
                const std::string line = lines[i].substr(0, end);
                lines[i].erase(0, end + 1);
                if (i == 0 && line.rfind("frame=", 0) == 0) {
                    v.frames_encoded.store(std::atoll(line.c_str() + 6));
                } else if (i == 1 && !line.empty()) {
                    const std::lock_guard<std::mutex> hold(v.lock);
                    // Only the latest line is kept; video_close adds it to its error text.
                    v.encoder_said = line;
                }
            }
        }
    }
}

// The order matters to ffmpeg: options before an -i describe that input, those after the last -i
// the output. The picture is input 0 and the sound input 1, which the -map options rely on.
std::vector<std::string> encoder_arguments(const VideoStream& v, const Container& c) {
    const VideoSettings& s = v.settings;
    std::vector<std::string> args = {
        "ffmpeg",
        "-nostdin",
        "-hide_banner",
        "-loglevel",
        "error",
        "-nostats",
        "-progress",
        "pipe:4",
        "-y",
        "-f",
        "rawvideo",
        "-pix_fmt",
        c.pixels == VideoPixels::rgb24 ? "rgb24" : "yuv420p",
        "-video_size",
        std::to_string(s.width) + "x" + std::to_string(s.height),
        "-framerate",
        c.frame_rate != nullptr
            ? std::string(c.frame_rate)
            : std::to_string(pc::kRetraceDenominator) + "/" + std::to_string(pc::kRetraceNumerator),
        "-thread_queue_size",
        "8",
        "-i",
        "pipe:0"};
    if (c.sound) {
        // The formats are given: ffmpeg must not read seconds of sound ahead to learn them,
        // for the machine makes the sound only as fast as ffmpeg takes the picture.
        const std::vector<std::string> sound = {"-probesize",
                                                "32",
                                                "-analyzeduration",
                                                "0",
                                                "-f",
                                                v.format.bits == 8 ? "u8" : "s16le",
                                                "-ar",
                                                std::to_string(v.format.rate),
                                                "-ac",
                                                std::to_string(v.format.channels),
                                                "-thread_queue_size",
                                                "512",
                                                "-i",
                                                "pipe:3",
                                                "-map",
                                                "0:v",
                                                "-map",
                                                "1:a"};
        args.insert(args.end(), sound.begin(), sound.end());
    }
    args.insert(args.end(), c.codecs.begin(), c.codecs.end());
    // The file: prefix keeps ffmpeg from reading a path with a colon as a protocol, or one with a
    // leading dash as an option.
    args.insert(args.end(), {"-max_muxing_queue_size", "4096", "file:" + s.path});
    return args;
}

// Once the sound's format and the first frame are known; only the frame side starts it.
void start_encoder(VideoStream& v, const pc::SoundFormat& format) {
    const Container* c = container_of(v.settings.path);
    v.format = format;
    video_picture_init(v.picture, c->pixels, v.settings.width, v.settings.height);
    int video[2], sound[2], progress[2], errors[2];
    // Close-on-exec keeps this process's ends out of ffmpeg. If ffmpeg held a write end of its own
    // input, it would not see that input end.
    if (pipe2(video, O_CLOEXEC) != 0 || pipe2(sound, O_CLOEXEC) != 0 ||
        pipe2(progress, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) {
        fail(v, std::string("cannot start ffmpeg: ") + std::strerror(errno));
        return;
    }
    // A larger pipe means fewer switches between the two processes; a 1600 x 1200 frame in 4:2:0
    // is 2880000 bytes. A refusal only leaves the pipe smaller, so the result is not looked at.
    fcntl(video[1], F_SETPIPE_SZ, 1 << 20);
    // The arguments are built before the fork: other threads may be running, and a child forked
    // from such a process should not allocate memory before its exec.
    const std::vector<std::string> args = encoder_arguments(v, *c);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // Ctrl+C is pcrun's to handle: it ends the encode with what was captured
        // video_open ignores SIGPIPE, and an ignored signal stays ignored across exec, so ffmpeg
        // gets the default back.
        signal(SIGPIPE, SIG_DFL);
        dup2(video[0], STDIN_FILENO);
        dup2(sound[0], kSoundFd);
        dup2(progress[1], kProgressFd);
        dup2(errors[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        // video_close reads 127 as ffmpeg not having started.
        _exit(127);
    }
    // The child's ends must be closed here. Otherwise writes to a dead ffmpeg would block instead
    // of failing, and watch_encoder would not reach the end of its pipes.
    close(video[0]);
    close(sound[0]);
    close(progress[1]);
    close(errors[1]);
    if (child < 0) {
        fail(v, std::string("cannot start ffmpeg: ") + std::strerror(errno));
        close(video[1]);
        close(sound[1]);
        close(progress[0]);
        close(errors[0]);
        return;
    }
    v.encoder = child;
    v.video_fd = video[1];
    v.sound_fd = sound[1];
    // For a container without sound, -1 also tells the later steps that there is no sound to pad
    // or close.
    if (!c->sound) {
        close(v.sound_fd);
        v.sound_fd = -1;
    }
    v.progress_thread = std::thread(watch_encoder, std::ref(v), progress[0], errors[0]);
    pc::signal_wake(pc::m().sound.wake);  // the sound side may go on
    if (v.sound_fd >= 0) {
        const int64_t video_start = frame_time_ns(v.first_frame);
        const int64_t sound_from = v.sound_was_playing ? v.attached_ns : pc::m().sound.start_ns;
        // Sound that begins after the first frame gets silence in front; sound that began earlier
        // loses its start through skip_bytes. At 20000 Hz, 16-bit stereo, with the video starting
        // at 2 s: sound from 2.5 s needs 10000 sample frames of silence, and sound from 1.5 s has
        // 40000 bytes to leave out, less those already dropped.
        v.lead_silence =
            pc::sound_frames_at(format.rate, std::max<int64_t>(0, sound_from - video_start));
        v.skip_bytes = sound_before_start(v, v.first_frame) - v.dropped_bytes;
    }
    // Stored last: a sound thread that sees started also sees the format, the descriptor, the lead
    // and the skip set above.
    v.started.store(true);
}

// Sends the scaled frame `times` times.
void send_scaled(VideoStream& v, int64_t times) {
    for (int64_t i = 0; i < times; ++i) {
        if (!write_all(v.video_fd, v.picture.bytes.data(), v.picture.bytes.size())) {
            fail(v, "ffmpeg stopped reading the picture");
            return;
        }
        ++v.frames_sent;
    }
}

void send_held(VideoStream& v) {
    // Room for a text screen's pixels and the 768 palette bytes that hold_frame puts right after
    // them. A larger frame would not unpack and would end the video with an error.
    std::vector<uint8_t> unpacked(static_cast<size_t>(pc::kTextWidth) * pc::kTextHeight + 768);
    for (const HeldFrame& h : v.held) {
        uLongf size = static_cast<uLongf>(unpacked.size());
        const size_t pixels = static_cast<size_t>(h.width) * h.height;
        if (uncompress(unpacked.data(), &size, h.packed.data(), h.packed.size()) != Z_OK) {
            fail(v, "a held frame does not unpack");
            break;
        }
        draw_video_picture(v.picture, unpacked.data(), unpacked.data() + pixels, h.width, h.height);
        send_scaled(v, h.repeats);
    }
    v.held.clear();
    // Nothing is held again once the encoder runs, so the memory is given back.
    v.held.shrink_to_fit();
}

// Keeps a frame for send_held. A frame that hashes the same as the one before it only raises that
// one's repeat count, so a still screen takes no more memory however long it lasts.
void hold_frame(VideoStream& v, const pc::FrameSlot& frame) {
    const uint64_t hash = frame_hash(frame);
    if (!v.held.empty() && v.held.back().hash == hash) {
        ++v.held.back().repeats;
        return;
    }
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    std::vector<uint8_t> raw(pixels + sizeof frame.palette);
    std::memcpy(raw.data(), frame.pixels, pixels);
    std::memcpy(raw.data() + pixels, frame.palette, sizeof frame.palette);
    HeldFrame h{frame.number, frame.width, frame.height, 1, hash, {}};
    // The buffer starts at zlib's worst case, so the result fits, and is then cut to the real
    // size. Level 1 favours speed, as this runs while the show does.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    h.packed.resize(size);
    compress2(h.packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1);
    h.packed.resize(size);
    v.held.push_back(std::move(h));
}

// The format the sound pipe will carry, once it is known.
bool sound_format_known(const VideoStream& v, pc::SoundFormat& format) {
    if (v.settings.silent || !v.has_sound) {
        format = kSilentFormat;
        return true;
    }
    format = pc::m().sound.format;
    return format.rate != 0;
}

// Tried at each frame until it succeeds. The held frames go out before the caller sends its own,
// which keeps the picture in order.
void start_when_ready(VideoStream& v) {
    pc::SoundFormat format;
    if (running(v) || failed(v) || v.first_frame < 0 || !sound_format_known(v, format)) {
        return;
    }
    start_encoder(v, format);
    if (running(v)) {
        send_held(v);
    }
}

// The sound runs as long as the picture: silence after the card stopped or never began.
void pad_sound(VideoStream& v, int64_t frames) {
    const int64_t due = pc::sound_frames_at(v.format.rate, frame_time_ns(frames));
    const int64_t have = v.sound_bytes_sent / static_cast<int64_t>(block_of(v.format));
    if (due > have && !send_silence(v, due - have)) {
        fail(v, "ffmpeg stopped reading the sound");
    }
}

void end_sound(VideoStream& v) {
    if (v.sound_fd >= 0) {
        // Closing the pipe is how ffmpeg learns that the sound is over; -1 keeps video_close from
        // closing it twice.
        close(v.sound_fd);
        v.sound_fd = -1;
    }
}

// ffmpeg waits for the sound when the picture is ahead: the sound never lags, and at the end
// it is padded and closed before the picture's last frames go.
void sound_loop(VideoStream& v) {
    pc::SoundRing& ring = pc::m().sound;
    std::vector<uint8_t> chunk(64 * 1024);
    bool lead_sent = false;
    for (;;) {
        // Read before the state is looked at: a wake that comes during this pass changes the
        // sequence, so the wait below does not sleep through it.
        const uint32_t seen = pc::wake_sequence(ring.wake);
        // Also read ahead of the ring. The loop ends only after a pass that began with closing set
        // and found nothing more to take, so the last sound is not lost.
        const bool closing = v.closing.load();
        size_t n = 0;
        if (running(v) && !failed(v)) {
            if (!lead_sent) {
                lead_sent = true;
                if (!send_silence(v, v.lead_silence)) {
                    fail(v, "ffmpeg stopped reading the sound");
                    continue;
                }
            }
            n = pc::sound_output_take(v.settings.reader, chunk.data(), chunk.size());
            // The skip may span several chunks: with 100000 bytes to skip and full chunks of
            // 65536, the first is dropped whole, and the second loses 34464 bytes and sends 31072.
            const size_t dropped = static_cast<size_t>(std::min<int64_t>(v.skip_bytes, n));
            v.skip_bytes -= static_cast<int64_t>(dropped);
            if (n > dropped && !write_all(v.sound_fd, chunk.data() + dropped, n - dropped)) {
                fail(v, "ffmpeg stopped reading the sound");
            }
            v.sound_bytes_sent += static_cast<int64_t>(n - dropped);
        } else if (!running(v)) {
            // Before a start part-way the machine must get there: the sound it makes on the
            // way is dropped as it comes, or the ring would fill and hold the machine back.
            const int64_t room = sound_before_start(v, v.settings.start_frame) - v.dropped_bytes;
            // Once everything before the start frame is dropped, the sound stays in the ring until
            // the encoder runs.
            if (room > 0) {
                n = pc::sound_output_take(v.settings.reader, chunk.data(),
                                          std::min<size_t>(chunk.size(), room));
                v.dropped_bytes += static_cast<int64_t>(n);
            }
        }
        // While sound keeps coming, the loop neither waits nor pads, so silence cannot land in
        // front of sound still in the ring.
        if (n > 0) {
            continue;
        }
        if (running(v) && !failed(v) && ring.ended.load() != 0 && v.first_frame >= 0) {
            // The card has stopped and the picture goes on (the last screen held): silence
            // keeps the sound abreast of it, or ffmpeg would wait for sound that never comes.
            pad_sound(v, pc::frame_at(pc::now_ns()) - v.first_frame + 1);
        }
        if (closing) {
            break;
        }
        pc::wait_wake(ring.wake, seen, kWaitNs);
    }
    if (running(v) && !failed(v)) {
        // The padding must come before the close, as nothing can follow on the pipe.
        pad_sound(v, v.final_frames.load());
        end_sound(v);
    }
}
}  // namespace

std::string parse_video_size(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char tail = 0;
    // The %c catches trailing text: "1600x1200" fills two fields and passes, "1600x1200p" fills
    // three and is refused. The ratio is tested without division: 1600 * 3 = 1200 * 4. Even sides
    // are needed for the halved chroma planes. The outputs are written only on success.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 ||
        w > kMaxVideoWidth || w * 3 != h * 4 || w % 2 != 0 || h % 2 != 0) {
        return "--video-size: expected WIDTHxHEIGHT at 4:3, even, at most 7680x5760 (e.g. "
               "1600x1200)";
    }
    width = w;
    height = h;
    return {};
}

// Gives an empty string if a video can be started at this path. Call it before video_open, which
// uses the container without a test for null. Nothing is created; only the directory is tested for
// writing.
std::string video_check(const std::string& path) {
    if (container_of(path) == nullptr) {
        return "cannot write the video " + path +
               ": the name must end in .mp4, .mkv, .webm or .gif";
    }
    const std::string dir = directory_of(path);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
        return "cannot write the video " + path + ": " + dir + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        // stat succeeded here, so errno holds no reason and ENOTDIR is named directly.
        return "cannot write the video " + path + ": " + dir + ": " + std::strerror(ENOTDIR);
    }
    if (access(dir.c_str(), W_OK) != 0) {
        return "cannot write the video " + path + ": " + dir + ": " + std::strerror(errno);
    }
    if (!on_path("ffmpeg")) {
        return "cannot write the video " + path + ": ffmpeg is not installed";
    }
    return {};
}

void video_open(VideoStream& v, const VideoSettings& settings) {
    v.settings = settings;
    v.has_sound = container_of(settings.path)->sound;
    std::signal(SIGPIPE, SIG_IGN);  // an encoder that ends early is an error to report
    if (v.has_sound && !settings.silent) {
        // Both values must be set before the thread starts, as it measures sound against
        // attached_ns. If a format is already set, the card is taken to be playing and the reader
        // joins part-way, so its sound counts from this moment and not from the ring's start.
        v.attached_ns = pc::now_ns();
        v.sound_was_playing = pc::m().sound.format.rate != 0;
        pc::sound_output_attach(settings.reader);
        v.sound_thread = std::thread(sound_loop, std::ref(v));
    }
}

void video_frame(VideoStream& v, const pc::FrameSlot& frame) {
    if (failed(v)) {
        return;
    }
    int64_t gap = 0;
    if (v.first_frame < 0) {
        v.first_frame = frame.number;
    } else if (v.settings.real_time) {
        // The picture before stays on the screen through the retraces that published nothing.
        gap = std::max<int64_t>(0, frame.number - v.first_frame - v.frames_counted);
    }
    v.frames_counted += gap + 1;
    start_when_ready(v);
    if (!running(v)) {
        if (!v.held.empty()) {
            // The gap belongs to the frame before, so it is added while that one is still last in
            // the list.
            v.held.back().repeats += gap;
        }
        hold_frame(v, frame);
        return;
    }
    // The picture still holds the previous frame, or the last held one if the encoder has just
    // started, so the gap must be sent before the new frame is drawn over it.
    send_scaled(v, gap);
    draw_video_picture(v.picture, frame.pixels, frame.palette, frame.width, frame.height);
    send_scaled(v, 1);
}

void video_end_sound(VideoStream& v, int64_t last_frame) {
    // Both ends count: frames 100 to 109 make 10. The total is stored before closing, because
    // sound_loop reads it once it has seen closing.
    v.final_frames.store(v.first_frame < 0 ? 0 : last_frame - v.first_frame + 1);
    v.closing.store(true);
    pc::signal_wake(pc::m().sound.wake);
}

std::string video_close(VideoStream& v) {
    if (!v.closing.load()) {
        // If the caller has not ended the sound, the length is taken from the frames counted so
        // far.
        video_end_sound(v, v.first_frame + v.frames_counted - 1);
    }
    if (v.sound_thread.joinable()) {
        // The thread uses the reader and the sound pipe until it ends, so the join comes before
        // the detach and before the pipes are closed.
        v.sound_thread.join();
        pc::sound_output_detach(v.settings.reader);
    }
    // The encoder starts only after a first frame, so there is no child or pipe to clean up here.
    if (v.first_frame < 0) {
        return "no frame was shown: no video written";
    }
    if (!running(v) && !failed(v)) {
        // The run ended before the sound's format was known: all of it is silence, sent beside
        // the held frames, as ffmpeg reads the two streams side by side.
        pc::SoundFormat format;
        if (!sound_format_known(v, format)) {
            format = kSilentFormat;
        }
        start_encoder(v, format);
        if (running(v)) {
            // A single thread writing both could block on one full pipe while ffmpeg waited for
            // the other.
            std::thread silence([&v] {
                if (v.sound_fd >= 0) {
                    pad_sound(v, v.frames_counted);
                    end_sound(v);
                }
            });
            send_held(v);
            silence.join();
        }
    }
    // The end of its inputs is what lets ffmpeg finish the file. Waiting for the child with a pipe
    // still open would not end.
    for (int* fd : {&v.video_fd, &v.sound_fd}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    int status = 0;
    if (v.encoder > 0) {
        while (waitpid(v.encoder, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (v.progress_thread.joinable()) {
        // The watcher ends when ffmpeg's side of both pipes is closed. After the join its last
        // line is in encoder_said, which can then be read without the lock.
        v.progress_thread.join();
    }
    const bool encoded = v.encoder > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (v.encoder > 0 && !encoded) {
        const std::string said = v.encoder_said.empty() ? std::string() : ": " + v.encoder_said;
        // If a broken pipe was reported earlier, fail keeps that text and this one is not used.
        fail(v, WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "cannot start ffmpeg"
                    : "ffmpeg could not encode " + v.settings.path + said);
    }
    v.encoder = -1;
    v.started.store(false);
    if (failed(v)) {
        std::remove(v.settings.path.c_str());  // no half-written file stays behind
        return v.error + " (no video written)";
    }
    return {};
}

// Length of the frames sent, repeats included, at the VGA's rate. A GIF plays at 50 a second, so
// its file lasts longer: 700 frames are about 10 seconds here and 14 in the GIF.
double video_seconds(const VideoStream& v) {
    return static_cast<double>(frame_time_ns(v.frames_sent)) / pc::kNsPerSecond;
}

// True from a successful start_encoder until video_close has reaped ffmpeg, even if an error was
// noted in between.
bool video_encoder_running(const VideoStream& v) {
    return v.started.load();
}

}  // namespace host
