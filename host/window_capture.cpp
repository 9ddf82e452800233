#include "host/window_capture.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "host/capture_dir.h"
#include "host/frame_image.h"
#include "host/recorder.h"
#include "host/sharp_scale.h"
#include "host/window_notice.h"

namespace host {
namespace {
CaptureSettings g_settings;
std::unique_ptr<Recorder> g_wav;
std::string g_wav_path;
std::unique_ptr<Recorder> g_video;
std::string g_video_path;

void say(const std::string& text) {
    std::fprintf(stderr, "pcrun: %s\n", text.c_str());
    window_notice(text);
}

// The 4:3 picture as the window scales it, as RGB24.
std::vector<uint8_t> shown_picture(const pc::FrameSlot& frame, int width, int height) {
    SharpScale scale;
    prepare_sharp_scale(scale, frame.width, frame.height, width, height);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | (widen6(frame.palette[i * 3]) << 16) |
                     (widen6(frame.palette[i * 3 + 1]) << 8) | widen6(frame.palette[i * 3 + 2]);
    }
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    sharp_scale(scale, frame.pixels, colours, reinterpret_cast<uint8_t*>(argb.data()), width * 4);
    std::vector<uint8_t> rgb(argb.size() * 3);
    for (size_t i = 0; i < argb.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(argb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
    }
    return rgb;
}

// Stops a capture; the message says what was written where, or why not.
void stop(std::unique_ptr<Recorder>& recorder, const std::string& path, const char* what) {
    if (recorder == nullptr) {
        return;
    }
    const std::string error = recorder_finish(*recorder);
    if (!error.empty()) {
        say(error);
    } else if (what[0] == 'v') {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f s", video_seconds(recorder->video));
        say(std::string(what) + " (" + seconds + ") written to " + path);
    } else {
        say(std::string(what) + " written to " + path);
    }
    recorder.reset();
}

std::string new_path(const char* suffix, std::string& path) {
    const std::string error = new_capture_path(g_settings.dir, suffix, path);
    if (!error.empty()) {
        say(error);
    }
    return error;
}
}  // namespace

void capture_configure(const CaptureSettings& settings) {
    g_settings = settings;
}

void capture_screenshot(const pc::FrameSlot& frame, int shown_width, int shown_height) {
    std::string machine_path;
    if (!new_path(".png", machine_path).empty()) {
        return;
    }
    std::string error = write_frame_png(frame, machine_path);
    if (!error.empty()) {
        say(error);
        return;
    }
    const std::string shown_path = machine_path.substr(0, machine_path.size() - 4) + "-4x3.png";
    const std::vector<uint8_t> rgb = shown_picture(frame, shown_width, shown_height);
    error = write_rgb_png(shown_path, shown_width, shown_height, rgb.data());
    if (!error.empty()) {
        say("screenshot written to " + machine_path + "; " + error);
        return;
    }
    say("screenshot written to " + machine_path + " and " + shown_path);
}

void capture_toggle_wav() {
    if (g_wav != nullptr) {
        stop(g_wav, g_wav_path, "sound");
        return;
    }
    if (!new_path(".wav", g_wav_path).empty()) {
        return;
    }
    RecorderSettings settings;
    settings.wav_path = g_wav_path;
    settings.wav_reader = pc::SoundReader::window_wav;
    settings.every_frame = false;
    g_wav = std::make_unique<Recorder>();
    recorder_start(*g_wav, settings);
    say("recording the sound to " + g_wav_path + " (Ctrl+F6 stops)");
}

void capture_toggle_video() {
    if (g_video != nullptr) {
        stop(g_video, g_video_path, "video");
        return;
    }
    if (!new_path(".mp4", g_video_path).empty()) {
        return;
    }
    const std::string check = video_check(g_video_path);
    if (!check.empty()) {
        say(check);
        return;
    }
    RecorderSettings settings;
    settings.every_frame = false;
    settings.video.path = g_video_path;
    settings.video.width = g_settings.video_width;
    settings.video.height = g_settings.video_height;
    settings.video.reader = pc::SoundReader::window_video;
    settings.video.real_time = true;
    settings.video.silent = g_settings.silent;
    settings.video.ends_run = false;  // the show goes on; the message says what failed
    g_video = std::make_unique<Recorder>();
    recorder_start(*g_video, settings);
    say("recording a video to " + g_video_path + " (Ctrl+F7 stops)");
}

void capture_stop_all() {
    stop(g_wav, g_wav_path, "sound");
    stop(g_video, g_video_path, "video");
}

}  // namespace host
