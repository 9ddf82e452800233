/*
 * Runs the program once in a forked child, on a machine in virtual time, and brings its program
 * starts and last frame back through a pipe. The parent makes a temporary write directory and the
 * pipe before it forks; the child sends a header of two numbers and then the start records.
 * Reading the result reaps the child and removes the directory, so a survey gives its result once;
 * stop cleans up the same things after killing the child.
 */
#include "host/core/survey.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/core/machine_bringup.h"
#include "host/core/survey_in_place.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace host {
namespace fs = std::filesystem;

namespace {
constexpr int kSignalLookMs = 50;  // how soon a signal ends the wait for a survey
}  // namespace

// What the straight run writes (the loader's card record when there is none) goes to a
// directory of its own, laid over the show's, so the show directory stays as it was. What a
// directory already laid over it holds (an installed show's) is read there first as before.
class SurveyWriteDir {
  public:
    SurveyWriteDir() {
        std::error_code ignored;
        std::string pattern =
            (fs::temp_directory_path(ignored) / "korvelta-survey-XXXXXX").string();
        // mkdtemp puts the real name into pattern in place. When it fails path_ stays empty, which
        // Survey::start takes as a failure and the destructor as nothing to remove.
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        path_ = pattern;
        const std::string over = pc::dos_write_dir();
        if (!over.empty()) {
            fs::copy(over, path_, fs::copy_options::overwrite_existing, ignored);
        }
    }
    ~SurveyWriteDir() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    SurveyWriteDir(const SurveyWriteDir&) = delete;
    SurveyWriteDir& operator=(const SurveyWriteDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

namespace {
// A pipe may take fewer bytes than asked, so the loop goes on from where the last write ended.
bool write_all(int fd, const void* from, size_t bytes) {
    const auto* at = static_cast<const char*>(from);
    while (bytes > 0) {
        const ssize_t n = write(fd, at, bytes);
        if (n <= 0) {
            return false;
        }
        at += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

bool read_all(int fd, void* to, size_t bytes) {
    auto* at = static_cast<char*>(to);
    while (bytes > 0) {
        const ssize_t n = read(fd, at, bytes);
        // Zero means that the writing end is closed: the child ended before it sent everything.
        if (n <= 0) {
            return false;
        }
        at += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

// The straight run, in the forked process: its program starts and last frame go to report.
[[noreturn]] void straight_run(const RunSpec& spec, const std::string& write_dir, int report) {
    std::freopen("/dev/null", "w", stdout);
    pc::set_dos_write_dir(write_dir);
    pc::stop_exec_trace();
    pc::MachineConfig config = spec.machine;
    config.virtual_time = 1;
    config.window = 0;
    if (create_run_machine(config, spec.keys).exit_code != 0) {
        // _exit skips destructors and exit handlers. The child has copies of the parent's objects,
        // and cleaning up through them could touch what the parent still uses, such as the write
        // directory.
        _exit(kExitHostFailure);
    }
    ProgramRun program;
    if (!run_straight_road(spec.program, program)) {
        _exit(kExitHostFailure);
    }
    const pc::ProgramStarts& starts = pc::m().program_starts;
    // The count is capped at the table's size, so the second write stays inside starts. The
    // records can go as raw bytes because both ends are the same program image, with the same
    // layout.
    const int64_t header[2] = {std::min(starts.count.load(), pc::kMaxProgramStarts),
                               pc::m().clock.last_frame.load()};
    const bool sent =
        write_all(report, header, sizeof header) &&
        write_all(report, starts.starts, sizeof(pc::ProgramStart) * static_cast<size_t>(header[0]));
    _exit(sent ? 0 : kExitHostFailure);
}
}  // namespace

Survey::Survey() = default;

Survey::~Survey() {
    stop();
}

void Survey::stop() {
    // A failed fork leaves -1 here, and kill with -1 would signal every process it may reach, so
    // only a positive id gets through. The child is reaped before its directory is removed, so it
    // can no longer write there.
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = 0;
    }
    if (report_ >= 0) {
        close(report_);
        report_ = -1;
    }
    write_dir_.reset();
}

bool Survey::start(const RunSpec& spec) {
    write_dir_ = std::make_unique<SurveyWriteDir>();
    int pipe_fds[2];
    if (write_dir_->path().empty() || pipe(pipe_fds) != 0) {
        return false;
    }
    // Text still buffered at the fork would be in both processes and could be written out twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t owner = getpid();
    child_ = fork();
    if (child_ == 0) {
        close(pipe_fds[0]);
        // It serves this pcrun only: it ends with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, no death signal would come; a changed
        // parent id shows that case. Linux ties the signal to the thread that forked, so that
        // thread has to outlive the survey.
        if (getppid() != owner) {
            _exit(kExitHostFailure);
        }
        straight_run(spec, write_dir_->path(), pipe_fds[1]);
    }
    // The parent's copy of the writing end has to go, or read would never see the end of the pipe
    // when the child dies without a full report.
    close(pipe_fds[1]);
    report_ = pipe_fds[0];
    return child_ > 0;
}

std::optional<RunSurvey> Survey::result(bool wait) {
    if (child_ <= 0 || report_ < 0) {
        return std::nullopt;
    }
    if (!wait) {
        pollfd ready{report_, POLLIN, 0};
        // A closed pipe wakes poll as well, so a child that ended without a report gets past here
        // and fails in read_all.
        if (poll(&ready, 1, 0) <= 0) {
            return std::nullopt;
        }
    }
    int64_t header[2] = {};
    std::vector<pc::ProgramStart> starts;
    // The count is checked before it sizes the vector. A run with 3 starts sends the header and
    // then exactly 3 records.
    bool ok = read_all(report_, header, sizeof header) && header[0] >= 0 &&
              header[0] <= pc::kMaxProgramStarts;
    if (ok) {
        starts.resize(static_cast<size_t>(header[0]));
        ok = read_all(report_, starts.data(), sizeof(pc::ProgramStart) * starts.size());
    }
    close(report_);
    report_ = -1;
    // The wait comes after the reading: a child blocked on a full pipe could not end until its
    // report was taken.
    waitpid(child_, nullptr, 0);
    child_ = 0;
    write_dir_.reset();
    if (!ok) {
        return std::nullopt;
    }
    return RunSurvey{chapters_of(starts.data(), starts.size()), header[1]};
}

bool Survey::running() const {
    return child_ > 0;
}

bool Survey::ready(int timeout_ms) const {
    if (report_ < 0) {
        return true;
    }
    pollfd report{report_, POLLIN, 0};
    return poll(&report, 1, timeout_ms) != 0;
}

std::optional<RunSurvey> survey_run(const RunSpec& spec, const SignalCheck& signal_caught) {
    // On each early return the destructor calls stop, which also clears up a start that got only
    // part of the way.
    Survey survey;
    if (!survey.start(spec)) {
        return std::nullopt;
    }
    while (!survey.ready(kSignalLookMs)) {
        if (signal_caught() != 0) {
            survey.stop();
            return std::nullopt;
        }
    }
    return survey.result(true);
}

}  // namespace host
