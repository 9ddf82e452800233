// DOS file handles (functions 3Ch create, 3Dh open, 3Eh close, 3Fh read, 40h write, 42h seek).
// Names are plain 8.3 names of the current directory, compared without regard to case as DOS
// did; a name with a path separator is refused, so no program reaches outside its directory.
#include <fcntl.h>
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/dos_file_names.h"
#include "pc/dos_handle_offsets.h"
#include "pc/dos_process_end.h"
#include "pc/interrupts.h"
#include "pc/platform.h"

namespace pc {
namespace {
// Handles 0 to 4 are the devices DOS opens beforehand, so files get 5 to 19, fifteen at once.
constexpr int kFirstFileHandle = 5;
// The initialiser of g_host_fd spells out this many -1 entries. Raising the number without adding
// entries would leave the new slots at 0, which valid_file_handle takes for an open descriptor.
constexpr int kMaxHandles = 20;
// Beside a name in a write directory: the file is gone from the view (no DOS name has it).
constexpr const char* kGoneSuffix = ".gone";
// copy_file keeps a buffer of this size on the stack.
constexpr size_t kCopyChunkBytes = 64 * 1024;
// Each program's own (pc/platform.h).
thread_local int g_host_fd[kMaxHandles] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Besides separators this refuses a drive colon, the two directory names and a zero byte. A
// std::string can carry a zero byte, but a C string call such as strcasecmp stops there and would
// compare a shorter name.
bool plain_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') {
            return false;
        }
    }
    return true;
}

std::string write_dir() {
    return dos_write_dir();
}

// Returns the entry in its host spelling, not the caller's: asked for "INTRO.DAT" in ".", it gives
// "./intro.dat" if that is what the directory holds. The first match wins when several entries
// differ in case alone. dos_rename relies on the slash in the result.
std::string find_in(const std::string& dir, const std::string& name) {
    for (const std::string& entry : platform_dir_names(dir)) {
        if (strcasecmp(entry.c_str(), name.c_str()) == 0) {
            return dir + "/" + entry;
        }
    }
    return {};
}

// An errno without a case of its own is reported as access denied.
uint16_t dos_error_from_errno(int err) {
    switch (err) {
        case ENOENT:
            return kDosFileNotFound;
        case ENOTDIR:
            return kDosPathNotFound;
        case EISDIR:
            return kDosAccessDenied;
        case EMFILE:
        case ENFILE:
            return kDosTooManyOpenFiles;
        default:
            return kDosAccessDenied;
    }
}

int free_handle() {
    for (int h = kFirstFileHandle; h < kMaxHandles; ++h) {
        if (g_host_fd[h] < 0) {
            return h;
        }
    }
    return -1;
}

// The DOS handle is found before the host file is opened, so with a full table this creates or
// truncates nothing. The value returned is the index into g_host_fd, not the host descriptor.
DosResult open_host(const std::string& path, int flags) {
    const int handle = free_handle();
    if (handle < 0) {
        return {kDosTooManyOpenFiles, 0};
    }
    const int fd = platform_file_open(path, flags);
    if (fd < 0) {
        return {dos_error_from_errno(errno), 0};
    }
    g_host_fd[handle] = fd;
    return {kDosOk, static_cast<uint32_t>(handle)};
}

// The range is tested first, so a wild handle from the program does not index outside the table.
bool valid_file_handle(int handle) {
    return handle >= kFirstFileHandle && handle < kMaxHandles && g_host_fd[handle] >= 0;
}

// A write directory laid over the current one takes every change: a file of the current
// directory that a program changes is copied up first, and one it deletes is marked gone in the
// write directory, so the directory under it stays exactly as it was.
std::string gone_marker(const std::string& overlay, const std::string& name) {
    // Lower case gives every spelling of a DOS name the same marker: with overlay "save", both
    // "Intro.DAT" and "INTRO.dat" lead to "save/intro.dat.gone".
    std::string lower = name;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return overlay + "/" + lower + kGoneSuffix;
}

bool marked_gone(const std::string& overlay, const std::string& name) {
    // Opening the marker is the existence test; its contents do not matter.
    const int fd = platform_file_open(gone_marker(overlay, name), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    platform_file_close(fd);
    return true;
}

bool mark_gone(const std::string& overlay, const std::string& name) {
    // The result is not looked at, since a directory that is really missing makes the open below
    // fail.
    platform_make_dir(overlay);
    const int fd = platform_file_open(gone_marker(overlay, name), O_WRONLY | O_CREAT | O_TRUNC);
    return fd >= 0 && platform_file_close(fd) == 0;
}

void unmark_gone(const std::string& overlay, const std::string& name) {
    platform_file_remove(gone_marker(overlay, name));
}

// True when the source was read to its end, each chunk was written whole and the copy closed
// without error. The close counts because a host can report a failed write as late as that.
bool copy_file(const std::string& from, const std::string& to) {
    const int in = platform_file_open(from, O_RDONLY);
    if (in < 0) {
        return false;
    }
    const int out = platform_file_open(to, O_WRONLY | O_CREAT | O_TRUNC);
    bool ok = out >= 0;
    char chunk[kCopyChunkBytes];
    while (ok) {
        const int64_t got = platform_file_read(in, chunk, sizeof chunk);
        if (got <= 0) {
            // Zero bytes means the end of the file and success; a negative count is a read error.
            ok = got == 0;
            break;
        }
        ok = platform_file_write(out, chunk, static_cast<size_t>(got)) == got;
    }
    platform_file_close(in);
    if (out >= 0 && platform_file_close(out) != 0) {
        ok = false;
    }
    return ok;
}

bool in_write_dir(const std::string& overlay, const std::string& path) {
    // The slash belongs to the prefix: with overlay "save", "save/a.dat" matches and "save2/a.dat"
    // does not.
    return path.compare(0, overlay.size() + 1, overlay + "/") == 0;
}

// The file's path in the write directory, copied up from the current one when only that has
// it; empty when it cannot be.
std::string copied_up(const std::string& overlay, const std::string& path,
                      const std::string& name) {
    if (in_write_dir(overlay, path)) {
        return path;
    }
    platform_make_dir(overlay);
    // The copy takes the caller's spelling, which later lookups still match because find_in
    // ignores case.
    const std::string up = overlay + "/" + name;
    return copy_file(path, up) ? up : std::string();
}
}  // namespace

// The order of the search makes the overlay work: a file in the write directory hides one of the
// same name below it, and a gone marker is looked at before the current directory, so a deleted
// file does not show through.
std::string find_dos_file(const std::string& name) {
    if (!plain_name(name)) {
        return {};
    }
    const std::string overlay = write_dir();
    if (!overlay.empty()) {
        std::string path = find_in(overlay, name);
        if (!path.empty()) {
            return path;
        }
        if (marked_gone(overlay, name)) {
            return {};
        }
    }
    return find_in(".", name);
}

DosResult dos_open(const std::string& name, OpenMode mode) {
    service_interrupts();
    if (!plain_name(name)) {
        return {kDosPathNotFound, 0};
    }
    std::string path = find_dos_file(name);
    if (path.empty()) {
        return {kDosFileNotFound, 0};
    }
    const std::string overlay = write_dir();
    // Copying up happens before the open, so the descriptor already refers to the copy. A file
    // opened for reading stays where it was found.
    if (!overlay.empty() && mode != OpenMode::read) {
        path = copied_up(overlay, path, name);
        if (path.empty()) {
            return {kDosAccessDenied, 0};
        }
    }
    // There is no O_CREAT here: a missing file has already been answered with file not found.
    const int flags = mode == OpenMode::read    ? O_RDONLY
                      : mode == OpenMode::write ? O_WRONLY
                                                : O_RDWR;
    return open_host(path, flags);
}

DosResult dos_create(const std::string& name) {
    service_interrupts();
    if (!plain_name(name)) {
        return {kDosPathNotFound, 0};
    }
    const std::string overlay = write_dir();
    std::string path;
    if (!overlay.empty()) {
        platform_make_dir(overlay);
        unmark_gone(overlay, name);
        // An existing file is truncated under its host spelling, so creating "A.DAT" beside
        // "a.dat" does not leave two files that DOS could not tell apart.
        path = find_in(overlay, name);
        if (path.empty()) {
            path = overlay + "/" + name;
        }
    } else {
        path = find_in(".", name);
        if (path.empty()) {
            path = name;
        }
    }
    return open_host(path, O_RDWR | O_CREAT | O_TRUNC);
}

DosResult dos_read(int handle, void* buffer, uint32_t count) {
    service_interrupts();
    if (!valid_file_handle(handle)) {
        return {kDosInvalidHandle, 0};
    }
    uint32_t total = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    // The host may return fewer bytes than asked, so reading goes on until the count is filled or
    // the file ends. With 100 bytes left and 512 asked for, the result is success with 100.
    while (total < count) {
        const int64_t got = platform_file_read(g_host_fd[handle], out + total, count - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // The bytes already placed in the buffer are still counted beside the error.
            return {kDosAccessDenied, total};
        }
        if (got == 0) {
            break;
        }
        total += static_cast<uint32_t>(got);
    }
    return {kDosOk, total};
}

DosResult dos_write(int handle, const void* buffer, uint32_t count) {
    service_interrupts();
    // Standard output goes to the console and not through g_host_fd, so it is taken before the
    // handle check. Passing the count keeps zero bytes in the text.
    if (handle == kStdOut) {
        console_write(std::string(static_cast<const char*>(buffer), count));
        return {kDosOk, count};
    }
    if (!valid_file_handle(handle)) {
        return {kDosInvalidHandle, 0};
    }
    uint32_t total = 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (total < count) {
        const int64_t put = platform_file_write(g_host_fd[handle], in + total, count - total);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A full disk: DOS reports the short count; the caller decides.
            return {kDosOk, total};
        }
        total += static_cast<uint32_t>(put);
    }
    return {kDosOk, total};
}

// Returns the new position from the start of the file, cut to 32 bits. An offset of 0 from the end
// therefore gives the file's size.
DosResult dos_seek(int handle, int64_t offset, SeekFrom from) {
    service_interrupts();
    if (!valid_file_handle(handle)) {
        return {kDosInvalidHandle, 0};
    }
    const int whence = from == SeekFrom::start     ? SEEK_SET
                       : from == SeekFrom::current ? SEEK_CUR
                                                   : SEEK_END;
    const int64_t pos = platform_file_seek(g_host_fd[handle], offset, whence);
    if (pos < 0) {
        return {kDosAccessDenied, 0};
    }
    return {kDosOk, static_cast<uint32_t>(pos)};
}

DosResult dos_close(int handle) {
    service_interrupts();
    if (!valid_file_handle(handle)) {
        return {kDosInvalidHandle, 0};
    }
    const int rc = platform_file_close(g_host_fd[handle]);
    // The slot is freed even when the close failed, so the descriptor is not closed a second time
    // by close_all_files.
    g_host_fd[handle] = -1;
    // A close that cannot flush (a full disk) is a write error.
    return {rc == 0 ? kDosOk : kDosAccessDenied, 0};
}

DosResult dos_delete(const std::string& name) {
    service_interrupts();
    const std::string path = find_dos_file(name);
    if (path.empty()) {
        // An empty path has two causes, a refused name or no such file, and the name check tells
        // them apart.
        return {plain_name(name) ? kDosFileNotFound : kDosPathNotFound, 0};
    }
    const std::string overlay = write_dir();
    if (!overlay.empty()) {
        // Gone from the view, whichever directory held it; the one under it keeps its file.
        if (in_write_dir(overlay, path) && platform_file_remove(path) != 0) {
            return {dos_error_from_errno(errno), 0};
        }
        // The marker is needed even after a removal from the write directory, because the current
        // directory may hold a file of the same name that would come back into view.
        return {mark_gone(overlay, name) ? kDosOk : kDosAccessDenied, 0};
    }
    return {platform_file_remove(path) == 0 ? kDosOk : dos_error_from_errno(errno), 0};
}

DosResult dos_rename(const std::string& from, const std::string& to) {
    service_interrupts();
    const std::string path = find_dos_file(from);
    // A source name that is not plain also gives an empty path, so it is reported as file not
    // found.
    if (path.empty() || !plain_name(to)) {
        return {path.empty() ? kDosFileNotFound : kDosPathNotFound, 0};
    }
    const std::string overlay = write_dir();
    if (!overlay.empty()) {
        if (!find_dos_file(to).empty()) {
            return {kDosAccessDenied, 0};
        }
        // The rename works on a copy in the write directory, and the marker for the old name then
        // hides the original, which keeps its name and contents.
        const std::string up = copied_up(overlay, path, from);
        if (up.empty() || platform_file_rename(up, overlay + "/" + to) != 0) {
            return {kDosAccessDenied, 0};
        }
        unmark_gone(overlay, to);
        return {mark_gone(overlay, from) ? kDosOk : kDosAccessDenied, 0};
    }
    // The file keeps its directory: the new name is looked for beside it.
    const std::string dir = path.substr(0, path.rfind('/'));
    // A host rename may silently replace an existing target, so a taken name is refused first. The
    // path came from find_in, so cutting "./a.dat" at its last slash gives ".".
    if (!find_in(dir, to).empty()) {
        return {kDosAccessDenied, 0};
    }
    return {platform_file_rename(path, dir + "/" + to) == 0 ? kDosOk : dos_error_from_errno(errno),
            0};
}

// Slots are reset as they are closed, so a second call finds nothing to do.
void close_all_files() {
    for (int h = kFirstFileHandle; h < kMaxHandles; ++h) {
        if (g_host_fd[h] >= 0) {
            platform_file_close(g_host_fd[h]);
            g_host_fd[h] = -1;
        }
    }
}

// Unset and empty both mean that no directory is laid over. The variable is read afresh each time,
// so set_dos_write_dir takes effect from the next file call.
std::string dos_write_dir() {
    const char* dir = std::getenv(kWriteDirVariable);
    return dir == nullptr ? std::string() : std::string(dir);
}

void set_dos_write_dir(const std::string& dir) {
    if (dir.empty()) {
        unsetenv(kWriteDirVariable);
    } else {
        setenv(kWriteDirVariable, dir.c_str(), 1);
    }
}

std::vector<int64_t> dos_handle_offsets() {
    std::vector<int64_t> offsets(kMaxHandles, -1);
    for (int h = kFirstFileHandle; h < kMaxHandles; ++h) {
        if (g_host_fd[h] >= 0) {
            // Seeking by 0 from the current position reads the offset without moving it.
            offsets[h] = platform_file_seek(g_host_fd[h], 0, SEEK_CUR);
        }
    }
    return offsets;
}

void dos_put_back_handle_offsets(const std::vector<int64_t>& offsets) {
    // The vector may be shorter than the table, so both bound the loop. A handle is moved when it
    // is open now and had an offset recorded; the others are left alone.
    for (int h = kFirstFileHandle; h < kMaxHandles && h < static_cast<int>(offsets.size()); ++h) {
        if (g_host_fd[h] >= 0 && offsets[h] >= 0) {
            platform_file_seek(g_host_fd[h], offsets[h], SEEK_SET);
        }
    }
}

}  // namespace pc
