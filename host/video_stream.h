// A video encoded while the machine runs: ffmpeg reads palette-indexed frames, scaled
// nearest-neighbour to the video's size, on its standard input and the card's samples as they
// come on a second pipe. The container and the codecs follow the file's name.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/video_picture.h"
#include "pc/machine.h"

namespace host {

inline constexpr int kDefaultVideoWidth = 1600;
inline constexpr int kDefaultVideoHeight = 1200;

struct VideoSettings {
    std::string path;
    int width = kDefaultVideoWidth;
    int height = kDefaultVideoHeight;
    pc::SoundReader reader = pc::SoundReader::video;
    bool real_time = false;   // frames the machine skipped repeat the one before
    bool silent = false;      // the machine has no sound card: no sound will ever start
    int64_t start_frame = 0;  // a run started part-way: the video begins at this frame
};

// What is checked before anything runs: a known container, an existing directory, ffmpeg.
// Returns an error text.
std::string video_check(const std::string& path);
// Parses "WxH" (4:3, even, at most 7680x5760); returns an error text.
std::string parse_video_size(const std::string& text, int& width, int& height);

// A frame kept, compressed, until the sound's format is known and ffmpeg can start.
struct HeldFrame {
    int64_t number = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int64_t repeats = 1;  // the same picture, frame after frame
    uint64_t hash = 0;
    std::vector<uint8_t> packed;  // pixels then palette, deflated
};

struct VideoStream {
    VideoSettings settings;
    std::mutex lock;                   // guards error and encoder_said, which every thread may set
    std::atomic<bool> started{false};  // ffmpeg runs: the frame side started it
    pid_t encoder = -1;
    int video_fd = -1;
    int sound_fd = -1;
    int progress_fd = -1;
    pc::SoundFormat format{};   // of the sound pipe
    bool has_sound = true;      // the container carries sound
    int64_t lead_silence = 0;   // sample frames before the first one the reader takes
    int64_t skip_bytes = 0;     // what the reader takes before the video's start, to drop
    int64_t dropped_bytes = 0;  // of that, dropped before the encoder started
    int64_t attached_ns = 0;    // machine time the reader attached
    bool sound_was_playing = false;
    std::string encoder_said;  // ffmpeg's last line on its standard error
    int64_t first_frame = -1;  // the video's time 0
    int64_t frames_sent = 0;
    int64_t frames_counted = 0;  // sent or held
    int64_t sound_bytes_sent = 0;
    std::atomic<int64_t> frames_encoded{0};  // as ffmpeg reports
    std::atomic<bool> closing{false};
    std::atomic<int64_t> final_frames{0};  // the picture's length once the run has ended
    std::string error;                     // the first failure; the stream stops there
    std::vector<HeldFrame> held;
    VideoPicture picture;  // the frame last drawn at the video's size
    std::thread sound_thread;
    std::thread progress_thread;
};

// Attaches the stream's sound reader; ffmpeg starts once the sound's format is known.
void video_open(VideoStream& video, const VideoSettings& settings);
void video_frame(VideoStream& video, const pc::FrameSlot& frame);
// The run has ended at frame last_frame: the sound is padded to the picture's end and closed,
// so that ffmpeg takes the last frames.
void video_end_sound(VideoStream& video, int64_t last_frame);
// Ends the encode with what was captured (the sound padded to the picture's length) and waits
// for ffmpeg. Returns the first error, empty when the file was written whole.
std::string video_close(VideoStream& video);
// Seconds of picture handed to the encoder.
double video_seconds(const VideoStream& video);
bool video_encoder_running(const VideoStream& video);

}  // namespace host
