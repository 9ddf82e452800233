// A video encoded while the machine runs: ffmpeg reads palette-indexed frames with their
// palettes on its standard input, and scales them nearest-neighbour to the video's size, and
// the card's samples as they come on a second pipe. The container and the codecs follow the file's
// name (host/video_container.h). ffmpeg starts with the first frame. A container that re-encodes
// the sound takes it at a rate fixed when the video opens: silence until the card starts and the
// card's samples resampled after. A lossless one keeps the card's own format, the programs'
// choice and unknown to the host until the card plays: its sound goes to a file beside the
// target, copied into the video at the end.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "host/audio_resampler.h"
#include "host/video_container.h"
#include "host/video_encoder.h"
#include "host/video_picture.h"
#include "pc/machine.h"

namespace host {

struct VideoSettings {
    std::string path;
    int width = kDefaultVideoWidth;
    int height = kDefaultVideoHeight;
    int fps = 0;  // 0: the VGA's own rate; else each frame is the picture on screen at its time
    pc::SoundReader reader = pc::SoundReader::video;
    bool real_time = false;   // frames the machine skipped repeat the one before
    bool silent = false;      // the machine has no sound card: no sound will ever start
    int64_t start_frame = 0;  // a run started part-way: the video begins at this frame
    bool ends_run = true;     // a failed encode ends the run (not so for a capture in a window)
    int64_t end_frame = -1;   // a span: the video ends before this frame, its sound with it
    std::vector<std::pair<std::string, std::string>> metadata;  // how the video was made
    // Instead of writing the video, check that this file holds exactly its pictures.
    std::string verify_against;
};

// A piece of the video shown from one machine: a seek in the window starts the next.
struct VideoSegment {
    int64_t first_frame = 0;  // the machine's frame at the segment's start
    int64_t outputs = 0;      // output frames it holds
};

struct VideoStream {
    VideoSettings settings;
    const Container* container = nullptr;
    std::mutex lock;                   // guards error, which every thread may set
    std::string error;                 // the first failure; the stream stops there
    std::atomic<bool> failing{false};  // error is set: frames and sound are dropped
    std::atomic<bool> started{false};  // ffmpeg runs: the frame side started it
    Encoder encoder;
    pc::SoundFormat format{};    // of the sound beside the picture; rate 0 until it is known
    bool sound_in_file = false;  // the card's own samples, kept beside the target
    int64_t lead_silence = 0;    // sample frames before the first one the reader takes
    int64_t skip_bytes = 0;      // what the reader takes before the video's start, to drop
    int64_t dropped_bytes = 0;   // of that, dropped before the encoder started
    int64_t attached_ns = 0;     // machine time the reader attached
    bool sound_was_playing = false;
    bool reading_sound = false;           // the reader is attached
    int64_t first_frame = -1;             // the machine's frame at the video's time 0
    int64_t last_frame = -1;              // the machine's frame last taken
    std::atomic<int64_t> frames_sent{0};  // output frames, here and below
    int64_t frames_counted = 0;           // sent or held
    int64_t sound_bytes_sent = 0;
    std::atomic<int64_t> frames_encoded{0};  // as ffmpeg reports
    std::atomic<bool> closing{false};
    std::atomic<int64_t> final_frames{0};     // the picture's length once the run has ended
    std::vector<VideoSegment> closed;         // the segments before a seek, in the file's order
    int64_t closed_outputs = 0;               // their output frames
    std::vector<VideoChapter> chapters_seen;  // theirs, on the file's time
    std::atomic<int64_t> picture_outputs{0};  // frames_counted, for the sound beside it
    std::atomic<bool> pausing{false};  // a seek: the sound ends with the picture, not the file
    bool paused = false;               // between machines: nothing reads the machine
    bool aligned = true;               // the segment's sound is in place beside its picture
    std::atomic<bool> joined{true};    // the card's first sample has its place, or none will come
    bool resampling = false;           // the card's format is not the pipe's
    AudioResampler resampler;
    VideoPicture picture;  // the frame last drawn at the video's size
    std::thread sound_thread;
};

// Attaches the stream's sound reader; ffmpeg starts with the first frame.
void video_open(VideoStream& video, const VideoSettings& settings);
void video_frame(VideoStream& video, const pc::FrameSlot& frame);
// The run has ended at frame last_frame: the sound is padded to the picture's end and closed,
// so that ffmpeg takes the last frames.
void video_end_sound(VideoStream& video, int64_t last_frame);
// A seek in the window: the frame side has taken its last frame of this machine. The sound is
// made as long as the picture and the reader lets go of the machine; the encode goes on.
void video_pause(VideoStream& video);
// The new machine stands at the seek's target, frame first_frame: picture and sound go on
// from there in the same file.
void video_resume(VideoStream& video, int64_t first_frame);
// Ends the encode with what was captured (the sound padded to the picture's length) and waits
// for ffmpeg. Returns the first error, empty when the file was written whole.
std::string video_close(VideoStream& video);
// Seconds of picture handed to the encoder.
double video_seconds(const VideoStream& video);
bool video_encoder_running(const VideoStream& video);

}  // namespace host
