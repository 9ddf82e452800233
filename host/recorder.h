// The headless recorder: takes every published frame (frame log, PNG files) and drains the
// sound ring (WAV), each in a thread of pcrun, while the programs run.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "host/wav_writer.h"

namespace host {

struct RecorderSettings {
    std::string frame_log;    // empty: none
    std::string record_dir;   // empty: no PNG files
    std::string wav_path;     // empty: no WAV
    bool every_frame = true;  // headless: no frame is skipped
    bool drain_sound = true;  // headless: the sound ring has no other reader
    int64_t first_frame = 0;  // a run started later: frames and sound from this frame on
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
    uint64_t skip_frames = 0;  // sample frames before the first frame's time
    uint64_t skip_bytes = 0;   // of the sound ring, still to drop
};

std::string recorder_start(Recorder& recorder, const RecorderSettings& settings);
// Takes what is left, pads the sound with silence to the final machine time, closes files.
// Returns the first error, empty when everything was written.
std::string recorder_finish(Recorder& recorder);

}  // namespace host
