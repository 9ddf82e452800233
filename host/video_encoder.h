// The ffmpeg process of a video: started with the picture on its standard input, the sound and
// its progress on descriptors of their own; what it says on its standard error is kept, so that
// a failure is reported in ffmpeg's own words. It writes under a temporary name beside the
// target, which takes the target's name only once ffmpeg has finished the file. A lossless
// video's sound, whose format is the card's and known only once it plays, goes to a raw file of
// its own beside the target instead, copied into the video when the picture is whole.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/video_container.h"

namespace host {

struct Encoder {
    pid_t pid = 0;
    int picture_fd = -1;
    int sound_fd = -1;  // -1: the container has no sound, or it was closed
    std::string target;
    std::string partial;             // the name ffmpeg writes under
    std::string sound_file;          // the sound kept beside the target, when ffmpeg takes no sound
    pc::SoundFormat sound_format{};  // of sound_file, known once the card plays
    std::function<void(int64_t)> on_progress;  // frames encoded, as ffmpeg reports
    std::function<void()> on_gone;             // ffmpeg has closed its output: it has ended
    std::mutex lock;                           // guards said
    std::deque<std::string> said;              // the last lines of ffmpeg's standard error
    std::thread watcher;
    const Container* container = nullptr;
    std::vector<VideoChapter> chapters;  // written into the file once it is encoded
    // Checking a file instead: its decoded pictures, read beside the ones the run makes.
    int decoded_fd = -1;
    int64_t pictures = 0;          // the run's pictures so far
    int64_t first_different = -1;  // the first that the file does not hold as made
    std::string verdict;           // what the check found, once finished
};

// Starts ffmpeg decoding `file`'s pictures to compare with the run's. Returns an error text.
std::string verifier_start(Encoder& encoder, const std::string& file);

// Starts ffmpeg for `target` (request.output is filled in). Returns an error text.
std::string encoder_start(Encoder& encoder, const Container& container, EncodeRequest request);
// False once ffmpeg no longer reads.
bool encoder_write_picture(Encoder& encoder, const uint8_t* bytes, size_t count);
bool encoder_write_sound(Encoder& encoder, const uint8_t* bytes, size_t count);
void encoder_close_sound(Encoder& encoder);
// Ends the input, waits for ffmpeg and gives the file its name when `keep`, else removes it.
// Returns an error text in ffmpeg's words when ffmpeg failed (the partial file is removed).
std::string encoder_finish(Encoder& encoder, bool keep);

}  // namespace host
