#include "host/video_container.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "pc/retrace_times.h"

namespace host {
namespace {
constexpr int kMaxVideoWidth = 7680;
constexpr int kMaxVideoFps = 240;
// What video sites ask for; the card's own rates (the show's is 20000) are resampled to it.
constexpr uint32_t kVideoSoundRate = 48000;
constexpr uint32_t kCardsOwnRate = 0;
constexpr uint32_t kNoSound = 0;

// A GIF counts its delays in hundredths, and viewers hold a frame of less than two for ten:
// every frame of a GIF stays two hundredths, a little slower than the VGA's 70 a second.
constexpr const char* kGifFrameRate = "50";

// The colours ffmpeg's scaler makes its YUV with from RGB (BT.601, limited range), said in the
// stream so that a player does not guess BT.709 for a picture of this size.
const std::vector<std::string> kYuvColours = {
    "-pix_fmt",  "yuv420p",    "-colorspace", "smpte170m",    "-color_primaries",
    "smpte170m", "-color_trc", "smpte170m",   "-color_range", "tv"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Container kContainers[] = {
    {".mp4", true, nullptr,
     joined({"-c:v", "libx264", "-preset", "ultrafast", "-threads", "8", "-crf", "18", "-c:a",
             "aac", "-b:a", "192k", "-movflags", "+faststart+use_metadata_tags"},
            kYuvColours),
     nullptr, kVideoSoundRate},
    {".mkv",
     true,
     nullptr,
     {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-pix_fmt", "bgr0", "-c:a", "flac"},
     nullptr,
     kCardsOwnRate},
    {".webm", true, nullptr,
     joined({"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-deadline", "realtime", "-cpu-used",
             "8", "-row-mt", "1", "-c:a", "libopus", "-b:a", "160k"},
            kYuvColours),
     nullptr, kVideoSoundRate},
    // No frame of the machine has more than 256 colours: each frame's own palette is exact.
    {".gif",
     false,
     kGifFrameRate,
     {"-c:v", "gif"},
     "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];"
     "[b][p]paletteuse=new=1:dither=none",
     kNoSound},
};

// The palette made RGB before the scaling, which then only repeats whole pixels: scaled from
// indices, ffmpeg would go through YUV and a lossless video would not be exact.
std::string scaling(const EncodeRequest& r) {
    return "format=bgr0,scale=" + std::to_string(r.width) + ":" + std::to_string(r.height) +
           ":flags=neighbor";
}

const char* raw_sound_format(const pc::SoundFormat& sound) {
    return sound.bits == 8 ? "u8" : "s16le";
}

std::string ffmpeg_format(const Container& c) {
    const std::string format = c.extension + 1;
    return format == "mkv" ? "matroska" : format;
}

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
}  // namespace

const Container* container_of(const std::string& path) {
    for (const Container& c : kContainers) {
        const size_t n = std::strlen(c.extension);
        if (path.size() > n && path.compare(path.size() - n, n, c.extension) == 0) {
            return &c;
        }
    }
    return nullptr;
}

std::string parse_video_size(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 ||
        w > kMaxVideoWidth || w * 3 != h * 4 || w % 2 != 0 || h % 2 != 0) {
        return "--video-size: expected WIDTHxHEIGHT at 4:3, even, at most 7680x5760 (e.g. "
               "1600x1200)";
    }
    width = w;
    height = h;
    return {};
}

std::string parse_video_fps(const std::string& text, int& fps) {
    int n = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d%c", &n, &tail) != 1 || n < 1 || n > kMaxVideoFps) {
        return "--video-fps: expected whole frames a second from 1 to 240 (e.g. 60)";
    }
    fps = n;
    return {};
}

std::string video_check(const std::string& path) {
    const std::string said = "cannot write the video " + path + ": ";
    if (container_of(path) == nullptr) {
        return said + "the name must end in .mp4, .mkv, .webm or .gif";
    }
    const std::string dir = directory_of(path);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
        return said + dir + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return said + dir + ": " + std::strerror(ENOTDIR);
    }
    if (access(dir.c_str(), W_OK) != 0) {
        return said + dir + ": " + std::strerror(errno);
    }
    if (stat(path.c_str(), &st) == 0) {
        // What is there is not ours to replace unless its owner lets it be written.
        if (S_ISDIR(st.st_mode)) {
            return said + std::strerror(EISDIR);
        }
        constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
        if ((st.st_mode & kAnyWrite) == 0) {
            return said + "the file is read-only";
        }
        if (access(path.c_str(), W_OK) != 0) {
            return said + std::strerror(errno);
        }
    }
    if (!on_path("ffmpeg")) {
        return said + "ffmpeg is not installed";
    }
    return {};
}

std::vector<std::string> encoder_arguments(const Container& c, const EncodeRequest& r) {
    std::vector<std::string> args = {
        "-nostdin",
        "-hide_banner",
        "-loglevel",
        "error",
        "-nostats",
        "-progress",
        "pipe:" + std::to_string(r.progress_descriptor),
        "-y",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "pal8",
        "-video_size",
        std::to_string(r.pipe.width) + "x" + std::to_string(r.pipe.height),
        "-framerate",
        r.fps != 0 ? std::to_string(r.fps)
        : c.frame_rate != nullptr
            ? std::string(c.frame_rate)
            : std::to_string(pc::kRetraceDenominator) + "/" + std::to_string(pc::kRetraceNumerator),
        "-thread_queue_size",
        "8",
        "-i",
        "pipe:0"};
    if (c.sound && !r.sound_in_file) {
        // The formats are given: ffmpeg must not read seconds of sound ahead to learn them,
        // for the machine makes the sound only as fast as ffmpeg takes the picture.
        args = joined(
            args, {"-probesize", "32", "-analyzeduration", "0", "-f", raw_sound_format(r.sound),
                   "-ar", std::to_string(r.sound.rate), "-ac", std::to_string(r.sound.channels),
                   "-thread_queue_size", "512", "-i", "pipe:" + std::to_string(r.sound_descriptor),
                   "-map", "0:v", "-map", "1:a"});
    }
    if (c.filter != nullptr) {
        args = joined(args, {"-filter_complex", "[0:v]" + scaling(r) + "," + c.filter});
    } else {
        args = joined(args, {"-vf", scaling(r)});
    }
    args = joined(args, c.codecs);
    for (const auto& [key, value] : r.metadata) {
        args = joined(args, {"-metadata", key + "=" + value});
    }
    if (c.sound && r.sound_runs_ahead) {
        args.push_back("-shortest");
    }
    // The container is named, for the file ffmpeg writes may carry a temporary name.
    return joined(args,
                  {"-max_muxing_queue_size", "4096", "-f", ffmpeg_format(c), "file:" + r.output});
}

bool takes_chapters(const Container& c) {
    return std::string(c.extension) != ".gif";
}

namespace {
// What follows -c:a among the container's codecs.
std::string sound_codec(const Container& c) {
    const auto at = std::find(c.codecs.begin(), c.codecs.end(), "-c:a");
    return at == c.codecs.end() || at + 1 == c.codecs.end() ? std::string("copy") : *(at + 1);
}
}  // namespace

std::vector<std::string> copy_arguments(const Container& c, const CopyPass& pass) {
    std::vector<std::string> args = {"-nostdin", "-hide_banner", "-loglevel",         "error",
                                     "-y",       "-i",           "file:" + pass.input};
    const bool sound = !pass.sound_file.empty();
    if (sound) {
        args = joined(
            args, {"-f", raw_sound_format(pass.sound), "-ar", std::to_string(pass.sound.rate),
                   "-ac", std::to_string(pass.sound.channels), "-i", "file:" + pass.sound_file});
    }
    const std::string chapters = sound ? "2" : "1";
    args = joined(args, {"-f", "ffmetadata", "-i", "pipe:0", "-map_metadata", "0", "-map_chapters",
                         chapters, "-c", "copy"});
    if (sound) {
        args = joined(args, {"-map", "0:v", "-map", "1:a", "-c:a", sound_codec(c)});
    } else {
        args = joined(args, {"-map", "0"});
    }
    return joined(args, {"-f", ffmpeg_format(c), "file:" + pass.output});
}

std::string chapter_metadata(const std::vector<VideoChapter>& chapters) {
    std::string text = ";FFMETADATA1\n";
    for (const VideoChapter& chapter : chapters) {
        std::string title;
        for (const char ch : chapter.title) {
            if (ch == '=' || ch == ';' || ch == '#' || ch == '\\' || ch == '\n') {
                title += '\\';
            }
            title += ch;
        }
        text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(chapter.start_ms) +
                "\nEND=" + std::to_string(chapter.end_ms) + "\ntitle=" + title + "\n";
    }
    return text;
}

}  // namespace host
