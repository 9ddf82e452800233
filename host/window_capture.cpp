/*
 * Turns capture requests into files: a screenshot is written at once as two PNGs, while sound and
 * video run until they are stopped. A set Recorder pointer means that its capture is on; the
 * toggles test it to choose between starting and stopping, and stop() clears it. Sound and video
 * have their own pointers and paths, so both can run together. Pausing and resuming leave the
 * pointers set, so a capture on hold still counts as recording.
 */
#include "host/window_capture.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "host/capture_dir.h"
#include "host/frame_image.h"
#include "host/recorder.h"
#include "host/sharp_scale.h"

namespace host {
namespace {

// The 4:3 picture as the window scales it, as RGB24.
std::vector<uint8_t> shown_picture(const pc::FrameSlot& frame, int width, int height) {
    SharpScale scale;
    prepare_sharp_scale(scale, frame.width, frame.height, width, height);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | (widen6(frame.palette[i * 3]) << 16) |
                     (widen6(frame.palette[i * 3 + 1]) << 8) | widen6(frame.palette[i * 3 + 2]);
    }
    // The cast comes before the multiplication, so the pixel count is worked out in size_t and not
    // in int.
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    sharp_scale(scale, frame.pixels, colours, reinterpret_cast<uint8_t*>(argb.data()), width * 4);
    std::vector<uint8_t> rgb(argb.size() * 3);
    // Shifts fix the byte order whatever the machine's own: 0xFF336699 becomes 33 66 99, and the
    // alpha is dropped.
    for (size_t i = 0; i < argb.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(argb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
    }
    return rgb;
}

}  // namespace

void WindowCaptures::say(const std::string& text) {
    std::fprintf(stderr, "pcrun: %s\n", text.c_str());
    notices_.post(text);
}

// Stops a capture; the message says what was written where, or why not.
void WindowCaptures::stop(std::unique_ptr<Recorder>& recorder, const std::string& path,
                          const char* what) {
    // stop_all() calls this without testing, so a capture that is off must pass silently.
    if (recorder == nullptr) {
        return;
    }
    // Finishing comes before the reset below, as the length of the video is still read from the
    // recorder.
    const std::string error = recorder_finish(*recorder);
    if (!error.empty()) {
        // The first letter tells "video" from "sound"; a new kind of capture starting with v would
        // be given a length too.
        say(error);
    } else if (what[0] == 'v') {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f s", video_seconds(recorder->video));
        say(std::string(what) + " (" + seconds + ") written to " + path);
    } else {
        say(std::string(what) + " written to " + path);
    }
    // Reached after a failed finish as well, so the next key press starts a new capture.
    recorder.reset();
}

// The error has already been said when this returns; callers only test it and leave.
std::string WindowCaptures::new_path(const char* suffix, std::string& path) {
    const std::string error = new_capture_path(settings_.dir, suffix, path);
    if (!error.empty()) {
        say(error);
    }
    return error;
}

void WindowCaptures::screenshot(const pc::FrameSlot& frame, int shown_width, int shown_height) {
    std::string machine_path;
    if (!new_path(".png", machine_path).empty()) {
        return;
    }
    std::string error = write_frame_png(frame, machine_path);
    if (!error.empty()) {
        say(error);
        return;
    }
    // Cuts the four characters of ".png", so "a.png" gives "a-4x3.png"; the suffix passed above
    // must keep that length.
    const std::string shown_path = machine_path.substr(0, machine_path.size() - 4) + "-4x3.png";
    const std::vector<uint8_t> rgb = shown_picture(frame, shown_width, shown_height);
    error = write_rgb_png(shown_path, shown_width, shown_height, rgb.data());
    if (!error.empty()) {
        // The first PNG is already written and stays, so the message names it along with the
        // error.
        say("screenshot written to " + machine_path + "; " + error);
        return;
    }
    say("screenshot written to " + machine_path + " and " + shown_path);
}

void WindowCaptures::toggle_wav() {
    if (wav_ != nullptr) {
        stop(wav_, wav_path_, "sound");
        return;
    }
    // Leaving here keeps wav_ null, so the next press tries again with a new path.
    if (!new_path(".wav", wav_path_).empty()) {
        return;
    }
    RecorderSettings settings;
    settings.wav_path = wav_path_;
    settings.wav_reader = pc::SoundReader::window_wav;
    settings.every_frame = false;
    wav_ = std::make_unique<Recorder>();
    recorder_start(*wav_, settings);
    say("recording the sound to " + wav_path_ + " (Ctrl+F6 stops)");
}

void WindowCaptures::toggle_video() {
    if (video_ != nullptr) {
        stop(video_, video_path_, "video");
        return;
    }
    if (!new_path(".mp4", video_path_).empty()) {
        return;
    }
    // Checked before the Recorder exists: a refusal leaves video_ null, and no capture counts as
    // running.
    const std::string check = video_check(video_path_);
    if (!check.empty()) {
        say(check);
        return;
    }
    RecorderSettings settings;
    settings.every_frame = false;
    settings.video.path = video_path_;
    settings.video.width = settings_.video_width;
    settings.video.height = settings_.video_height;
    settings.video.reader = pc::SoundReader::window_video;
    settings.video.real_time = true;
    settings.video.silent = settings_.silent;
    settings.video.ends_run = false;  // the show goes on; the message says what failed
    video_ = std::make_unique<Recorder>();
    recorder_start(*video_, settings);
    say("recording a video to " + video_path_ + " (Ctrl+F7 stops)");
}

void WindowCaptures::pause_all() {
    // Borrowed pointers, either of which may be null; ownership stays with the members.
    for (Recorder* r : {wav_.get(), video_.get()}) {
        if (r != nullptr) {
            recorder_pause(*r);
        }
    }
}

void WindowCaptures::resume_all() {
    for (Recorder* r : {wav_.get(), video_.get()}) {
        if (r != nullptr) {
            recorder_resume(*r);
        }
    }
}

void WindowCaptures::stop_all() {
    stop(wav_, wav_path_, "sound");
    stop(video_, video_path_, "video");
}

}  // namespace host
