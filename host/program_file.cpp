/*
 * Checks a path in stages, from stat through the first four bytes to the execute permission, and
 * returns the message of the first stage that fails, or an empty string when all pass.
 */
#include "host/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {
constexpr char kElfMagic[] = {0x7F, 'E', 'L', 'F'};
}

std::string program_file_problem(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return "cannot run " + path + ": " + std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return path + " is a directory; name a program in it (for the show: " + path +
               "/korvelta.exe)";
    }
    char magic[sizeof kElfMagic] = {};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "cannot run " + path + ": " + std::strerror(errno);
    }
    const ssize_t got = read(fd, magic, sizeof magic);
    close(fd);
    // A file shorter than four bytes, or a read that fails with -1, counts as no program.
    if (!S_ISREG(st.st_mode) || got != static_cast<ssize_t>(sizeof magic) ||
        std::memcmp(magic, kElfMagic, sizeof magic) != 0) {
        return path + " is not a program (a program of the show, such as korvelta.exe, is)";
    }
    // Comes last, so a text file without execute permission is reported as no program, not as
    // permission denied.
    if (access(path.c_str(), X_OK) != 0) {
        return "cannot run " + path + ": " + std::strerror(errno);
    }
    return {};
}

}  // namespace host
