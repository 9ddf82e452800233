/*
 * Starts a host program by fork and exec and learns through a close-on-exec pipe whether that
 * worked. The argument and environment arrays are built in the parent; the child resets signals,
 * rearranges descriptors, changes directory and execs, sending errno up the pipe if a checked step
 * fails. The parent blocks on the pipe: end of file counts as success, a full int as failure.
 */
#include "pc/process_spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace pc {
namespace {
// Above any descriptor a caller maps, so that moving one never overwrites another still to move.
constexpr int kFirstSpareDescriptor = 64;
constexpr int kExecFailed = 127;

std::vector<std::string> environment_with(
    const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : changes) {
            // The name is compared together with its '=', so a change to PATH tests five
            // characters and leaves PATHEXT=... alone.
            replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced) {
            entries.push_back(entry);
        }
    }
    for (const auto& [name, value] : changes) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The pointers reach into texts, which must outlive them unmodified; exec finds the end of the
// array by the closing null.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) {
        pointers.push_back(t.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

[[noreturn]] void fail_in_child(const SpawnRequest& r, int report) {
    // Saved first, since exec_failed may make calls that overwrite errno.
    const int err = errno;
    if (r.exec_failed) {
        r.exec_failed();
    }
    (void)!write(report, &err, sizeof err);
    _exit(kExecFailed);
}

[[noreturn]] void become(const SpawnRequest& r, char* const* argv, char* const* envp, int* spare,
                         int report) {
    if (r.own_process_group) {
        setpgid(0, 0);
    }
    // The caller's own pipes and signal handling are no concern of the new program's.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Two passes allow a swap: {1, 2} and {2, 1} are first copied to, say, 64 and 65, then dup2
    // puts those onto 1 and 2. The spares close at exec; the dup2 copies stay open.
    for (size_t i = 0; i < r.descriptors.size(); ++i) {
        spare[i] = fcntl(r.descriptors[i].second, F_DUPFD_CLOEXEC, kFirstSpareDescriptor);
        if (spare[i] < 0) {
            fail_in_child(r, report);
        }
    }
    for (size_t i = 0; i < r.descriptors.size(); ++i) {
        if (dup2(spare[i], r.descriptors[i].first) < 0) {
            fail_in_child(r, report);
        }
    }
    if (!r.directory.empty() && chdir(r.directory.c_str()) != 0) {
        fail_in_child(r, report);
    }
    if (r.before_exec) {
        r.before_exec();
    }
    if (r.search_path) {
        // execvpe looks the name up on the PATH of this process, not on one set in envp.
        execvpe(argv[0], argv, envp);
    } else {
        execve(argv[0], argv, envp);
    }
    fail_in_child(r, report);
}
}  // namespace

Spawned spawn_process(const SpawnRequest& r) {
    // Everything the child needs is made before fork: after it only system calls are safe.
    std::vector<std::string> words{r.program};
    words.insert(words.end(), r.words.begin(), r.words.end());
    std::vector<char*> argv = pointers_to(words);
    std::vector<std::string> environment = environment_with(r.environment);
    std::vector<char*> envp = pointers_to(environment);
    std::vector<int> spare(r.descriptors.size());
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return {0, errno};
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        const int err = errno;
        close(report[0]);
        close(report[1]);
        return {0, err};
    }
    if (child == 0) {
        close(report[0]);
        become(r, argv.data(), envp.data(), spare.data(), report[1]);
    }
    // If the parent kept this write end open, the read below would never see end of file.
    close(report[1]);
    int err = 0;
    ssize_t n = 0;
    while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n == sizeof err) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return {0, err, true};
    }
    return {child, 0, false};
}

}  // namespace pc
