/*
 * Runs ffmpeg as a child process over frames and sound already on disk, and waits for it to
 * finish. encode_video first looks for the program on PATH, then hands the arguments to run, whose
 * exit code decides between an empty string for success and an error text.
 */
#include "host/video_encoder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace host {
namespace {
// Gives the child's exit code, or -1 when the fork or the wait fails or a signal ended the child.
// A failed execvp shows up as 127.
int run(const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit leaves out the exit handlers and the stdio buffers the child copied from its
        // parent.
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

bool ffmpeg_available() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path == nullptr ? "/usr/bin" : path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (access((dir + "/ffmpeg").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string encode_video(const std::string& dir, const std::string& output, int64_t first_frame) {
    if (!ffmpeg_available()) {
        return "ffmpeg is not installed: the frames and the sound stay in " + dir;
    }
    // No shell is between, so spaces in the paths need no quoting. Options before an -i belong to
    // that input, so -framerate and -start_number must stay ahead of the PNG pattern.
    const int rc = run({"ffmpeg",
                        "-y",
                        "-loglevel",
                        "error",
                        "-framerate",
                        "125875/1796",
                        "-start_number",
                        std::to_string(first_frame),
                        "-i",
                        dir + "/frame-%06d.png",
                        "-i",
                        dir + "/audio.wav",
                        "-vf",
                        "scale=1600:1200:flags=neighbor,format=yuv420p",
                        "-c:v",
                        "libx264",
                        "-preset",
                        "veryfast",
                        "-crf",
                        "18",
                        "-c:a",
                        "aac",
                        "-b:a",
                        "192k",
                        "-movflags",
                        "+faststart",
                        output});
    if (rc != 0) {
        return "ffmpeg could not encode " + output;
    }
    return {};
}

}  // namespace host
