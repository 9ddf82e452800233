// The recorder: takes the published frames (frame log, PNG files, video) and its own share of
// the sound output (WAV, video), each in a thread of pcrun, while the programs run.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/video_stream.h"
#include "host/wav_writer.h"

namespace host {

struct RecorderSettings {
    std::string frame_log;   // empty: none
    std::string record_dir;  // empty: no PNG files
    std::string wav_path;    // empty: no WAV
    pc::SoundReader wav_reader = pc::SoundReader::wav;
    VideoSettings video;       // empty path: no video
    bool every_frame = true;   // headless: no frame is skipped
    int64_t first_frame = 0;   // a run started later: frames and sound from this frame on
    int64_t end_frame = -1;    // a span: frames and sound up to this frame's retrace, not after
    bool log_goes_on = false;  // the frame log is written on after what it holds (a seek)
};

struct Recorder {
    RecorderSettings settings;
    std::atomic<bool> finishing{false};
    std::atomic<int64_t> frames_recorded{0};
    std::mutex error_lock;  // both threads may fail
    std::string error;      // the first failure, which stops the recording
    std::thread frame_thread;
    std::thread sound_thread;
    WavWriter wav;
    VideoStream video;
    int64_t attached_ns = 0;    // machine time at which the WAV's reader joined the sound
    int64_t joined_frame = -1;  // the sample frame of its first byte (-1: the card had not started)
    int64_t wav_start_ns = 0;   // machine time the first sample of the WAV's segment stands for
    uint64_t skip_bytes = 0;    // what the reader takes before wav_start_ns, still to drop
    // A seek in the window: each machine's piece of the show follows the one before in the
    // same files, on the time the viewer watched.
    struct Span {
        int64_t from_ns = 0;
        int64_t to_ns = 0;
    };
    std::vector<Span> wav_closed;          // the WAV's pieces from earlier machines
    bool wav_aligned = true;               // the piece's first sample is in its place
    bool frames_taken = false;             // a frame thread runs beside the sound
    std::atomic<int64_t> last_taken{-1};   // the machine's frame last taken
    std::atomic<int64_t> sound_until{-1};  // the WAV ends with this frame (a seek), else -1
    int64_t png_offset = 0;                // a PNG's number less the machine's frame number
    int64_t next_png = -1;                 // the number the next PNG takes, once there is one
    bool paused = false;                   // between machines
};

std::string recorder_start(Recorder& recorder, const RecorderSettings& settings);
// Takes what is left, pads the sound with silence to the final machine time, closes files.
// Returns the first error, empty when everything was written.
std::string recorder_finish(Recorder& recorder);
// A seek in the window: the files stay open and end, for now, with the picture on the screen;
// nothing reads the machine until recorder_resume.
void recorder_pause(Recorder& recorder);
// On the seek's new machine, standing at its target: the recording goes on from the target's
// frame, after what it holds.
void recorder_resume(Recorder& recorder);

}  // namespace host
