// Program start-up: attach to the machine, or hand the program to pcrun.
#include "pc/boot.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "pc/bios_keyboard.h"
#include "pc/machine.h"

namespace pc {
namespace {
constexpr int kCannotJoin = 1;  // what a program that cannot run ends with
std::vector<std::string> g_arguments;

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
    _exit(127);
}
}  // namespace

void boot(int argc, char** argv) {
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
    const char* parent = std::getenv("KORVELTA_PARENT_PID");
    if (parent != nullptr && std::atoi(parent) != getppid()) {
        _exit(128 + SIGKILL);
    }
    install_bios_keyboard();
    for (int i = 1; i < argc; ++i) {
        g_arguments.emplace_back(argv[i]);
    }
}

const std::vector<std::string>& program_arguments() {
    return g_arguments;
}

}  // namespace pc
