// Linux: programs are processes, the machine a memory file they inherit, waits are futexes.
//
// The descriptor of the memory file reaches children through KORVELTA_MACHINE_FD; a child
// learns its parent through KORVELTA_PARENT_PID and dies with it.
#include <fcntl.h>
#include <limits.h>
#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/machine.h"
#include "pc/platform.h"
#include "pc/process_spawn.h"
#include "pc/program_starts.h"

namespace pc {
namespace {
constexpr int64_t kNsPerSecondHere = 1000000000;
constexpr int kCannotJoin = 1;  // what a program that cannot run ends with
constexpr int kCannotStartPcrun = 127;
constexpr int kChildEndPatienceMs = 1000;  // a child killed with its parent ends well before
constexpr const char* kParentVariable = "KORVELTA_PARENT_PID";
constexpr const char* kMachineFdVariable = "KORVELTA_MACHINE_FD";  // the machine's memory file

int32_t g_pid = 0;

void forget_pid() {
    g_pid = 0;
}

timespec to_timespec(int64_t ns) {
    return {static_cast<time_t>(ns / kNsPerSecondHere), static_cast<long>(ns % kNsPerSecondHere)};
}

void* map_block(int fd, size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool executable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

std::string find_pcrun(const std::string& self_dir) {
    if (const char* env = std::getenv("KORVELTA_PCRUN"); env != nullptr && executable(env)) {
        return env;
    }
    for (const char* rel : {"/pcrun", "/../bin/pcrun", "/../../bin/pcrun", "/../../../bin/pcrun"}) {
        const std::string candidate = self_dir + rel;
        if (executable(candidate)) {
            return candidate;
        }
    }
    return "pcrun";  // found on PATH, or execvp reports it
}

// Started directly, the program runs again under pcrun with default options, as a user expects.
[[noreturn]] void run_under_pcrun(int argc, char** argv) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string self_path =
        n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
    // The program as the user named it, so pcrun runs it in its own directory.
    char named[PATH_MAX] = {};
    const std::string program =
        realpath(argv[0], named) != nullptr ? std::string(named) : self_path;
    const std::string pcrun = find_pcrun(directory_of(self_path));
    std::vector<char*> args;
    args.push_back(const_cast<char*>(pcrun.c_str()));
    args.push_back(const_cast<char*>(program.c_str()));
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execvp(pcrun.c_str(), args.data());
    std::fprintf(stderr, "%s: cannot start pcrun (%s) to run this program\n", argv[0],
                 pcrun.c_str());
    _exit(kCannotStartPcrun);
}

// The program in front when it is parent's child, as a descriptor that turns readable when
// it has ended; -1 when there is none.
int child_in_front(int32_t parent) {
    const int32_t in_front = machine() != nullptr ? m().foreground_pid.load() : 0;
    if (in_front <= 0 || in_front == parent) {
        return -1;
    }
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, in_front, 0));
    if (pidfd < 0) {
        return -1;
    }
    // /proc/PID/stat: "PID (NAME) STATE PPID ...", the name in parentheses may hold blanks.
    int32_t ppid = 0;
    if (std::FILE* stat =
            std::fopen(("/proc/" + std::to_string(in_front) + "/stat").c_str(), "r")) {
        char text[512] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        const char* close_paren = std::strrchr(text, ')');
        if (n > 0 && close_paren != nullptr) {
            char state = 0;
            std::sscanf(close_paren + 1, " %c %d", &state, &ppid);
        }
    }
    if (ppid != parent) {
        close(pidfd);
        return -1;
    }
    return pidfd;
}

StartedProgram started_program(const Spawned& started) {
    if (started.pid != 0) {
        return {started.pid, StartError::none, 0};
    }
    if (!started.in_child) {
        return {0, StartError::no_resources, started.error};
    }
    return {0, started.error == ENOEXEC ? StartError::bad_format : StartError::not_runnable,
            started.error};
}
}  // namespace

void* platform_create_shared_block(size_t bytes) {
    const int fd = memfd_create("korvelta-machine", 0);  // no close-on-exec: children inherit it
    if (fd < 0) {
        return nullptr;
    }
    void* block = ftruncate(fd, static_cast<off_t>(bytes)) == 0 ? map_block(fd, bytes) : nullptr;
    if (block == nullptr) {
        close(fd);
        return nullptr;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", fd);
    setenv(kMachineFdVariable, text, 1);
    return block;
}

void* platform_attach_shared_block(size_t bytes) {
    const char* text = std::getenv(kMachineFdVariable);
    if (text == nullptr) {
        return nullptr;
    }
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || fd < 0) {
        return nullptr;
    }
    // A block of another size is the machine of another build: mapping it would read past its
    // end, or agree on nothing.
    struct stat st {};
    if (fstat(static_cast<int>(fd), &st) != 0 || static_cast<size_t>(st.st_size) != bytes) {
        return nullptr;
    }
    return map_block(static_cast<int>(fd), bytes);
}

void platform_release_shared_block(void* block, size_t bytes) {
    munmap(block, bytes);
    if (const char* text = std::getenv(kMachineFdVariable); text != nullptr) {
        close(std::atoi(text));
        unsetenv(kMachineFdVariable);
    }
}

void futex_wait_for(std::atomic<uint32_t>* word, uint32_t expected, int64_t timeout_ns) {
    timespec ts{};
    timespec* limit = nullptr;
    if (timeout_ns >= 0) {
        ts = to_timespec(timeout_ns);
        limit = &ts;
    }
    // Not FUTEX_PRIVATE: the word lives in memory shared between processes.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT, expected, limit, nullptr, 0);
}

void futex_wake_all(std::atomic<uint32_t>* word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE, 0x7FFFFFFF, nullptr, nullptr,
            0);
}

int64_t platform_monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * kNsPerSecondHere + ts.tv_nsec;
}

void platform_sleep_until(int64_t monotonic_ns) {
    const timespec ts = to_timespec(monotonic_ns);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

void platform_sleep_for(int64_t ns) {
    const timespec ts = to_timespec(ns);
    nanosleep(&ts, nullptr);
}

int32_t platform_program_id() {
    if (g_pid == 0) {
        static const bool registered = pthread_atfork(nullptr, nullptr, forget_pid) == 0;
        (void)registered;
        g_pid = getpid();
    }
    return g_pid;
}

StartedProgram platform_start_program(const std::string& path,
                                      const std::vector<std::string>& words) {
    const pid_t parent = getpid();
    SpawnRequest request;
    request.program = path;
    request.words = words;
    request.environment = {{kParentVariable, std::to_string(parent)}};
    request.before_exec = [] { m().foreground_pid.store(getpid()); };
    request.exec_failed = [parent] { m().foreground_pid.store(parent); };
    return started_program(spawn_process(request));
}

ProgramEnd platform_poll_program(int32_t id, bool block) {
    int status = 0;
    const pid_t done = waitpid(id, &status, block ? 0 : WNOHANG);
    if (done < 0 && errno == EINTR) {
        return {};
    }
    if (done != id) {
        // Not ours to wait for any more: it counts as a plain end.
        return done < 0 ? ProgramEnd{true, true, 0} : ProgramEnd{};
    }
    if (WIFEXITED(status)) {
        return {true, true, static_cast<uint8_t>(WEXITSTATUS(status) & 0xFF), 0};
    }
    return {true, false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

StartedProgram platform_start_first_program(const std::string& path,
                                            const std::vector<std::string>& args,
                                            const std::string& dir) {
    SpawnRequest request;
    request.program = path;
    request.words = args;
    request.directory = dir;
    request.environment = {{kParentVariable, std::to_string(getpid())}};
    request.before_exec = [&path] {
        note_program_start(path);
        m().foreground_pid.store(getpid());
    };
    return started_program(spawn_process(request));
}

ProgramEnd platform_stop_program(int32_t id) {
    const int child = child_in_front(id);
    kill(id, SIGKILL);
    ProgramEnd end;
    while (!end.ended) {
        end = platform_poll_program(id, true);
    }
    // Its child dies with it, but not at once: it must not touch the machine the owner makes
    // next (a snapshot is put back into the same block).
    if (child >= 0) {
        pollfd gone{child, POLLIN, 0};
        while (poll(&gone, 1, kChildEndPatienceMs) < 0 && errno == EINTR) {
        }
        close(child);
    }
    return end;
}

void platform_end_twin(int32_t id) {
    kill(id, SIGKILL);
    int status = 0;
    while (waitpid(id, &status, 0) < 0 && errno == EINTR) {
    }
}

int32_t platform_fork_twin() {
    const pid_t owner = m().owner_pid.load();
    if (getppid() != owner) {
        return -1;
    }
    // CLONE_PARENT: the twin is the owner's child, not this program's, so it outlives this
    // program and the kill on the parent's death ties it to the owner.
    const long pid = syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, 0);
    if (pid != 0) {
        return pid > 0 ? static_cast<int32_t>(pid) : -1;
    }
    forget_pid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner) {
        _exit(128 + SIGKILL);
    }
    return 0;
}

void platform_end_program(uint8_t code) {
    _exit(code);
}

void platform_halt() {
    for (;;) {
        pause();
    }
}

void platform_join_run(int argc, char** argv) {
    if (!attach_machine_from_environment()) {
        if (std::getenv(kMachineFdVariable) != nullptr) {
            // Started inside a run whose machine it cannot join: a program of another build.
            std::fprintf(stderr, "%s: not of the same build as the machine it was started in\n",
                         argv[0]);
            _exit(kCannotJoin);
        }
        run_under_pcrun(argc, argv);
    }
    // The run ends with its parent: a program never outlives the one that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char* parent = std::getenv(kParentVariable);
    if (parent != nullptr && std::atoi(parent) != getppid()) {
        _exit(128 + SIGKILL);
    }
}

}  // namespace pc
