/*
 * Runs ffmpeg as a child process, either to encode the pictures and sound it is given or to decode
 * an existing file and compare it with them. For an encode, encoder_start makes the partial file,
 * the pipes and the watcher thread, the write calls feed ffmpeg, and encoder_finish closes the
 * input, reaps the child, adds chapters or kept sound, and renames the result. After
 * verifier_start the same write and finish calls turn to the comparison, chosen by decoded_fd or a
 * verdict already given. The watcher and the caller share the kept error lines under the lock.
 */
#include "host/video_encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/process_spawn.h"

namespace host {
namespace {
constexpr int kSoundFd = 3;
constexpr int kProgressFd = 4;
constexpr size_t kLinesKept = 4;
constexpr int kPicturePipeBytes = 1 << 20;
constexpr int kCannotStart = 127;
constexpr int kPartialNameTries = 100;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as ffmpeg would have made it
// ffmpeg's closing words after the error that stopped it: they say nothing of why.
constexpr const char* kClosingWords = "Conversion failed!";

// write may take only part of the bytes, so the loop moves on by what was taken until none are
// left. A signal restarts the call; any other error, such as EPIPE once the reader is gone, gives
// false, with part of the data perhaps already sent.
bool write_all(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// The descriptor becomes -1, so a second call does nothing rather than closing a number the system
// may have given to something else since.
void close_fd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// Runs on the watcher thread while others may read the lines, hence the lock. With four lines
// kept, a fifth pushes out the oldest; empty lines and the closing words are dropped so that the
// last line kept is one that explains something.
void keep_line(Encoder& e, const std::string& line) {
    if (line.empty() || line == kClosingWords) {
        return;
    }
    const std::lock_guard<std::mutex> hold(e.lock);
    e.said.push_back(line);
    if (e.said.size() > kLinesKept) {
        e.said.pop_front();
    }
}

// ffmpeg's progress (frame=N lines) and its complaints, until it closes both.
void watch(Encoder& e, int progress_fd, int error_fd) {
    // Index 0 is the progress and index 1 the errors throughout. Both are read in one loop, so
    // ffmpeg can't stall on one full pipe while the other is being waited for.
    pollfd fds[2] = {{progress_fd, POLLIN, 0}, {error_fd, POLLIN, 0}};
    std::string lines[2];
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips an entry whose descriptor is negative, so the closed stream drops out
                // while the other is still read.
                fds[i].fd = -1;
                --open;
                continue;
            }
            lines[i].append(buffer, static_cast<size_t>(n));
            size_t end = 0;
            // A read can end in the middle of a line, so only text up to a newline is taken and
            // the rest waits for the next read. For example "frame=12" followed by "0\n" is
            // reported once, as 120.
            while ((end = lines[i].find('\n')) != std::string::npos) {
                const std::string line = lines[i].substr(0, end);
                lines[i].erase(0, end + 1);
                if (i == 0 && line.rfind("frame=", 0) == 0) {
                    if (e.on_progress) {
                        e.on_progress(std::atoll(line.c_str() + 6));
                    }
                } else if (i == 1) {
                    keep_line(e, line);
                }
            }
        }
    }
    // The last complaint may have come without a newline; it would be lost if only whole lines
    // were kept.
    keep_line(e, lines[1]);
    if (e.on_gone) {
        e.on_gone();
    }
}

// A name of our own beside the target, `kind` saying what it holds, made here so that nothing of
// anyone else's is written over; with the permissions a new file gets (mkstemp's would be the
// owner's alone). Returns the file open for writing, or -1 with err said.
int make_beside(const std::string& target, const char* kind, std::string& name, std::string& err) {
    for (int attempt = 0; attempt < kPartialNameTries; ++attempt) {
        const std::string tried =
            target + kind + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // O_EXCL makes the call fail when the name exists, and the next number is tried:
        // a.mp4.partial-812-0, then a.mp4.partial-812-1 for process 812. Errors other than EEXIST
        // would recur under another number, so they end the search.
        const int fd = open(tried.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) {
            name = tried;
            return fd;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    err = "cannot write the video " + target + ": " + std::strerror(errno);
    return -1;
}

// Only the name is wanted here: the empty file holds it, and ffmpeg opens it by name later.
std::string make_partial(Encoder& e) {
    std::string err;
    const int fd = make_beside(e.target, ".partial-", e.partial, err);
    if (fd >= 0) {
        close(fd);
    }
    return err;
}

// Clearing the name makes a second call harmless, so each failure path can call this for both
// files whether or not they were made.
void remove_named(std::string& name) {
    if (!name.empty()) {
        std::remove(name.c_str());
        name.clear();
    }
}

std::string last_said(Encoder& e) {
    const std::lock_guard<std::mutex> hold(e.lock);
    return e.said.empty() ? std::string() : e.said.back();
}

// Prefers ffmpeg's last complaint and falls back on the signal or exit status. Call it after the
// watcher has been joined, or the last lines may not be in yet.
std::string why_it_ended(Encoder& e, int status) {
    const std::string said = last_said(e);
    if (!said.empty()) {
        return said;
    }
    if (WIFSIGNALED(status)) {
        return "ffmpeg ended on signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    return "ffmpeg ended with status " + std::to_string(WEXITSTATUS(status));
}
}  // namespace

// What the file takes once encoded, in one copy of it beside itself: the parts as its chapters,
// and the sound kept beside it. Without chapters the video is still whole, and pcrun says so;
// without its sound the picture is kept, and that is the capture's failure (returned).
std::string finish_copy(Encoder& e) {
    const bool chapters = !e.chapters.empty() && takes_chapters(*e.container);
    const bool sound = !e.sound_file.empty();
    if (!chapters && !sound) {
        return {};
    }
    // This second Encoder starts no encode; it only lends its target and partial to make_partial,
    // which picks another unused name beside the video.
    Encoder copy;
    copy.target = e.target;
    std::string err = make_partial(copy);
    int input[2] = {-1, -1};
    if (err.empty() && pipe2(input, O_CLOEXEC) != 0) {
        err = std::strerror(errno);
    }
    if (err.empty()) {
        pc::SpawnRequest spawn;
        spawn.program = "ffmpeg";
        spawn.search_path = true;
        spawn.words =
            copy_arguments(*e.container, {e.partial, copy.partial, e.sound_file, e.sound_format});
        spawn.descriptors = {{STDIN_FILENO, input[0]}};
        spawn.own_process_group = true;
        const pc::Spawned started = pc::spawn_process(spawn);
        // With pcrun's read end closed, writing to an ffmpeg that has already ended fails at once
        // instead of filling the pipe and blocking. SIGPIPE is ignored since encoder_start, so
        // that failure doesn't kill pcrun.
        close(input[0]);
        const std::string metadata = chapter_metadata(e.chapters);
        write_all(input[1], reinterpret_cast<const uint8_t*>(metadata.data()), metadata.size());
        // Closing the write end is what tells ffmpeg the metadata is complete; it has to come
        // before the wait.
        close(input[1]);
        int status = 0;
        if (started.pid == 0) {
            err = std::strerror(started.error);
        } else {
            while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                err = "ffmpeg could not copy it";
            }
        }
    }
    // The raw sound goes whether or not the copy succeeded.
    remove_named(e.sound_file);
    if (!err.empty()) {
        remove_named(copy.partial);
        if (sound) {
            return "the video " + e.target + " has no sound (the picture is kept): " + err;
        }
        std::fprintf(stderr, "pcrun: the video %s has no chapters: %s\n", e.target.c_str(),
                     err.c_str());
        return {};
    }
    // The copy replaces the first encode under e.partial, so the rename in encoder_finish gives
    // the target's name to whichever file is current.
    std::remove(e.partial.c_str());
    e.partial = copy.partial;
    return {};
}

namespace {
bool read_all(int fd, uint8_t* to, size_t count) {
    while (count > 0) {
        const ssize_t n = read(fd, to, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        to += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// One picture of the run against the file's next one; the first that differs, or that the
// file does not have, is where the check fails.
void compare_picture(Encoder& e, const uint8_t* bytes, size_t count) {
    // Counts from 0 and goes on counting after a difference, though nothing more is read from the
    // decoder then.
    const int64_t at = e.pictures++;
    if (e.first_different >= 0 || e.decoded_fd < 0) {
        return;
    }
    std::vector<uint8_t> decoded(count);
    // A short read means the file ran out of pictures and counts as a difference. The bytes must
    // be rgb24 at the file's own size, as that is what the decoder sends.
    if (!read_all(e.decoded_fd, decoded.data(), count) ||
        std::memcmp(decoded.data(), bytes, count) != 0) {
        e.first_different = at;
    }
}

std::string verifier_finish(Encoder& e) {
    uint8_t extra = 0;
    // After the last comparison the decoder should be at its end, so one more byte means one more
    // frame. The read waits until ffmpeg sends something or closes its output.
    const bool more =
        e.first_different < 0 && e.decoded_fd >= 0 && read(e.decoded_fd, &extra, 1) == 1;
    close_fd(e.decoded_fd);
    if (e.pid != 0) {
        // After a difference or surplus frames the decoder may still have much to send, so it is
        // stopped rather than left to finish.
        kill(e.pid, SIGTERM);
        int status = 0;
        while (waitpid(e.pid, &status, 0) < 0 && errno == EINTR) {
        }
        e.pid = 0;
    }
    if (e.watcher.joinable()) {
        e.watcher.join();
    }
    if (e.first_different >= 0) {
        e.verdict = "frame " + std::to_string(e.first_different) + " of " + e.target +
                    " is not the machine's picture";
    } else if (more) {
        e.verdict =
            e.target + " holds more frames than the run makes (" + std::to_string(e.pictures) + ")";
    } else if (e.pictures == 0) {
        e.verdict = "the run made no picture to check " + e.target + " against";
    } else {
        e.verdict = "all " + std::to_string(e.pictures) + " frames of " + e.target +
                    " are the machine's pictures";
        return {};
    }
    return e.verdict;
}
}  // namespace

std::string verifier_start(Encoder& e, const std::string& file) {
    int decoded[2];
    int errors[2];
    if (pipe2(decoded, O_CLOEXEC) != 0) {
        return std::string("cannot start ffmpeg: ") + std::strerror(errno);
    }
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(decoded[0]);
        close(decoded[1]);
        return std::string("cannot start ffmpeg: ") + std::strerror(errno);
    }
    pc::SpawnRequest spawn;
    spawn.program = "ffmpeg";
    spawn.search_path = true;
    spawn.words = {"-nostdin",     "-hide_banner", "-loglevel", "error", "-i",
                   "file:" + file, "-map",         "0:v:0",     "-f",    "rawvideo",
                   "-pix_fmt",     "rgb24",        "pipe:1"};
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    spawn.descriptors = {
        {STDIN_FILENO, null}, {STDOUT_FILENO, decoded[1]}, {STDERR_FILENO, errors[1]}};
    spawn.own_process_group = true;
    const pc::Spawned started = pc::spawn_process(spawn);
    // The child has its own copies. Were pcrun to keep the write ends open, reading the pictures
    // or the errors would never come to an end.
    for (int fd : {decoded[1], errors[1], null}) {
        close(fd);
    }
    if (started.pid == 0) {
        close(decoded[0]);
        close(errors[0]);
        return std::string("cannot start ffmpeg: ") + std::strerror(started.error);
    }
    e.pid = started.pid;
    e.target = file;
    e.decoded_fd = decoded[0];
    int progress[2];
    if (pipe2(progress, O_CLOEXEC) == 0) {
        close(progress[1]);  // a decoder reports no progress: only its complaints are kept
        e.watcher = std::thread(watch, std::ref(e), progress[0], errors[0]);
    } else {
        close(errors[0]);
    }
    return {};
}

std::string encoder_start(Encoder& e, const Container& c, EncodeRequest request) {
    // The files beside the target come first, since ffmpeg's arguments need the partial name; each
    // later failure has to remove them again.
    std::string err = make_partial(e);
    if (!err.empty()) {
        return err;
    }
    int sound_file = -1;
    if (request.sound_in_file) {
        sound_file = make_beside(e.target, ".sound-", e.sound_file, err);
        if (sound_file < 0) {
            remove_named(e.partial);
            return err;
        }
    }
    request.output = e.partial;
    request.sound_descriptor = kSoundFd;
    request.progress_descriptor = kProgressFd;
    int pipes[4][2];
    for (int i = 0; i < 4; ++i) {
        if (pipe2(pipes[i], O_CLOEXEC) != 0) {
            const std::string err = std::strerror(errno);
            // Only the pairs before the failed one exist: if the third pipe fails, i is 2 and
            // pairs 0 and 1 are closed.
            for (int j = 0; j < i; ++j) {
                close(pipes[j][0]);
                close(pipes[j][1]);
            }
            close_fd(sound_file);
            remove_named(e.partial);
            remove_named(e.sound_file);
            return "cannot start ffmpeg: " + err;
        }
    }
    int* picture = pipes[0];
    int* sound = pipes[1];
    int* progress = pipes[2];
    int* errors = pipes[3];
    // A larger pipe lets more picture data wait while ffmpeg is busy. The result isn't checked
    // because a pipe of the old size still works, with more waiting.
    fcntl(picture[1], F_SETPIPE_SZ, kPicturePipeBytes);
    std::signal(SIGPIPE, SIG_IGN);  // an encoder that ends early is an error to report
    pc::SpawnRequest spawn;
    spawn.program = "ffmpeg";
    spawn.search_path = true;
    spawn.words = encoder_arguments(c, request);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    spawn.descriptors = {{STDIN_FILENO, picture[0]},
                         {STDOUT_FILENO, null},
                         {STDERR_FILENO, errors[1]},
                         {kProgressFd, progress[1]}};
    const bool sound_piped = c.sound && !request.sound_in_file;
    if (sound_piped) {
        spawn.descriptors.push_back({kSoundFd, sound[0]});
    }
    spawn.own_process_group = true;  // Ctrl+C is pcrun's: it ends the encode with what it has
    const pc::Spawned started = pc::spawn_process(spawn);
    // Closing ffmpeg's ends here lets each side notice the other's end: a write fails once ffmpeg
    // stops reading, and the watcher sees both streams close.
    for (int fd : {picture[0], sound[0], progress[1], errors[1], null}) {
        close(fd);
    }
    if (started.pid == 0) {
        for (int fd : {picture[1], sound[1], progress[0], errors[0]}) {
            close(fd);
        }
        close_fd(sound_file);
        remove_named(e.partial);
        remove_named(e.sound_file);
        return std::string("cannot start ffmpeg: ") + std::strerror(started.error);
    }
    e.pid = started.pid;
    // Only the address is kept and finish_copy reads it later, so the container must outlive the
    // encode.
    e.container = &c;
    e.picture_fd = picture[1];
    e.sound_fd = sound[1];
    // Without a sound pipe the unused write end is closed, and sound_fd becomes the raw file, or
    // stays -1 when there is none. encoder_write_sound needs no other distinction.
    if (!sound_piped) {
        close_fd(e.sound_fd);
        e.sound_fd = sound_file;
    }
    e.watcher = std::thread(watch, std::ref(e), progress[0], errors[0]);
    return {};
}

bool encoder_write_picture(Encoder& e, const uint8_t* bytes, size_t count) {
    // The verdict is tested too, so pictures that come after the check has finished still count as
    // accepted. A difference doesn't return false here; it is reported by verifier_finish.
    if (e.decoded_fd >= 0 || e.verdict.size() > 0) {
        compare_picture(e, bytes, count);
        return true;
    }
    return e.picture_fd >= 0 && write_all(e.picture_fd, bytes, count);
}

bool encoder_write_sound(Encoder& e, const uint8_t* bytes, size_t count) {
    if (e.decoded_fd >= 0 || !e.verdict.empty()) {
        return true;  // the pictures are what is checked
    }
    return e.sound_fd >= 0 && write_all(e.sound_fd, bytes, count);
}

// Ends the sound while pictures may still follow. encoder_finish closes it again without effect.
void encoder_close_sound(Encoder& e) {
    close_fd(e.sound_fd);
}

std::string encoder_finish(Encoder& e, bool keep) {
    if (e.decoded_fd >= 0 || !e.verdict.empty()) {
        return verifier_finish(e);
    }
    if (e.pid == 0) {
        return {};
    }
    // Both inputs must be closed before the wait: ffmpeg finishes the file only at the end of its
    // input, and waiting first would hang.
    close_fd(e.picture_fd);
    close_fd(e.sound_fd);
    int status = 0;
    while (waitpid(e.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // With pid back at 0, another call to encoder_finish returns at once with no error.
    e.pid = 0;
    // The join comes before the kept lines are read, so the reason given includes the last thing
    // ffmpeg wrote.
    if (e.watcher.joinable()) {
        e.watcher.join();
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotStart && last_said(e).empty()) {
        remove_named(e.partial);
        remove_named(e.sound_file);
        return "cannot start ffmpeg";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        remove_named(e.partial);  // only ever ours: the target is left as it was
        remove_named(e.sound_file);
        return "ffmpeg could not encode " + e.target + ": " + why_it_ended(e, status);
    }
    if (!keep) {
        remove_named(e.partial);
        remove_named(e.sound_file);
        return {};
    }
    // The copy is made before the rename, so the target's name never shows a file still lacking
    // its chapters or sound. A text returned here doesn't stop the rename: the picture is kept and
    // the lack of sound reported.
    const std::string lacking = finish_copy(e);
    if (std::rename(e.partial.c_str(), e.target.c_str()) != 0) {
        const std::string err = std::strerror(errno);
        remove_named(e.partial);
        return "cannot name the video " + e.target + ": " + err;
    }
    return lacking;
}

}  // namespace host
