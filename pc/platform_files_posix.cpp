// The DOS file service's files on a POSIX host, and the console's standard output: the host's own.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/platform.h"

namespace pc {

// Forwards file calls straight to the POSIX system calls, so results, -1 and errno reach the
// caller as the host sets them. Opening adds one check: a directory can be opened for reading, so
// it is closed again and refused. Descriptors from open are what read, write, seek and close take.
int platform_file_open(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        // Set after close, which may itself change errno.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

int64_t platform_file_read(int fd, void* buffer, size_t count) {
    return read(fd, buffer, count);
}

int64_t platform_file_write(int fd, const void* buffer, size_t count) {
    return write(fd, buffer, count);
}

int64_t platform_file_seek(int fd, int64_t offset, int whence) {
    return lseek(fd, offset, whence);
}

int platform_file_close(int fd) {
    return close(fd);
}

int platform_file_remove(const std::string& path) {
    return unlink(path.c_str());
}

int platform_file_rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int platform_make_dir(const std::string& path) {
    return mkdir(path.c_str(), 0755);
}

// A directory that cannot be opened gives an empty list; "." and ".." are passed on when the host
// reports them.
std::vector<std::string> platform_dir_names(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return names;
    }
    while (dirent* e = readdir(d)) {
        names.emplace_back(e->d_name);
    }
    closedir(d);
    return names;
}

// Directories usually carry the execute bit too, hence the regular file test.
bool platform_is_program_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

void platform_console_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so text does not sit in the buffer when stdout is a pipe.
    std::fflush(stdout);
}

}  // namespace pc
