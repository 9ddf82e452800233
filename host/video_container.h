// The containers a video can be written in, by the file's name: .mp4 (H.264 and AAC), .mkv
// (lossless FFV1 and FLAC), .webm (VP9 and Opus), .gif (no sound), and ffmpeg's arguments for
// each.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/video_picture.h"
#include "pc/machine.h"

namespace host {

inline constexpr int kDefaultVideoWidth = 1600;
inline constexpr int kDefaultVideoHeight = 1200;

struct Container {
    const char* extension;
    bool sound;
    const char* frame_rate;  // null: the VGA's own
    std::vector<std::string> codecs;
    const char* filter;  // null, or what follows the scaling in one filter graph
    // The sound pipe's rate, 16-bit stereo, fixed when the video opens: the card's samples are
    // resampled to it. 0: the card's own format, sample for sample (known once the card starts).
    uint32_t sound_rate;
};

// Null: no known container ends the name.
const Container* container_of(const std::string& path);

// What is checked before anything runs: a known container, a directory to write in, a target
// that is not a directory, ffmpeg. Returns an error text.
std::string video_check(const std::string& path);
// Parses "WxH" (4:3, even, at most 7680x5760); returns an error text.
std::string parse_video_size(const std::string& text, int& width, int& height);
// Parses whole frames a second, 1 to 240; returns an error text.
std::string parse_video_fps(const std::string& text, int& fps);

struct EncodeRequest {
    std::string output;  // the file ffmpeg writes
    int width = 0;
    int height = 0;
    PipeShape pipe;            // of each frame on ffmpeg's standard input, as palette indices
    int fps = 0;               // 0: the VGA's own rate (a GIF: its own)
    pc::SoundFormat sound;     // of the sound pipe; unused by a container without sound
    int sound_descriptor = 0;  // ffmpeg's descriptors for the sound and its progress
    int progress_descriptor = 0;
    bool sound_runs_ahead = false;  // the sound may outlast the picture: cut at the picture's end
    bool sound_in_file = false;     // ffmpeg takes the picture only: the sound joins it at the end
    std::vector<std::pair<std::string, std::string>> metadata;  // tags of the file
};
// ffmpeg's words after its own name: raw indexed frames with their palettes on its standard
// input, scaled there to the video's size, raw samples on the sound descriptor.
std::vector<std::string> encoder_arguments(const Container& container, const EncodeRequest& r);

// A part of the show as a chapter of the file, in milliseconds of the video's time.
struct VideoChapter {
    int64_t start_ms = 0;
    int64_t end_ms = 0;
    std::string title;
};
// Whether players list chapters of this container (a GIF has none).
bool takes_chapters(const Container& container);
// The encoded file copied (not encoded again) into another beside it, with the chapters read on
// ffmpeg's standard input and, when sound_file is named, the raw samples it holds encoded as
// the container's sound.
struct CopyPass {
    std::string input;
    std::string output;
    std::string sound_file;
    pc::SoundFormat sound{};  // of sound_file
};
std::vector<std::string> copy_arguments(const Container& container, const CopyPass& pass);
// The chapters in ffmpeg's metadata format.
std::string chapter_metadata(const std::vector<VideoChapter>& chapters);

}  // namespace host
