// The show directory of a page, and its console's standard output: held in the module's own
// memory, so that a program's file service and its console text never wait for the page's
// thread (emscripten's own file system runs every call there). The page adds the files before the
// run; programs read, write, create, rename and remove them as on a disk. Paths are those the DOS
// service forms: "./NAME" or "DIR/NAME".
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "pc/platform.h"
#include "pc/platform_web.h"

namespace pc {
namespace {
// Keeps a table of named byte arrays and a table of open descriptors behind one mutex, and maps
// the platform file calls onto them. A path is first reduced to its table form; open then finds or
// creates the file and ties it to a slot, and read, write and seek work through that slot's
// position. Failures return -1 with errno set, as the POSIX calls do. Console text takes a
// separate route: lines gather in a buffer with its own mutex until they are taken.
constexpr int kFirstDescriptor = 3;  // after the standard streams
constexpr int kMaxDescriptors = 64;
constexpr const char* kCurrentDir = ".";

struct WebFile {
    std::string path;  // as the table keys it: no leading "./"
    std::vector<uint8_t> bytes;
    bool program = false;
};

// One open of a file. Two opens of the same path have separate positions and flags but share the
// bytes, so a write through one is seen by a read through the other.
struct OpenFile {
    std::shared_ptr<WebFile> file;  // kept while open, even once removed from the table
    int64_t position = 0;
    int flags = 0;
};

// Strips each leading "./", so "./A.TXT" and "A.TXT" are the same key. "./" becomes empty, while
// "." stays as it is.
std::string table_path(const std::string& path) {
    std::string p = path;
    while (p.rfind("./", 0) == 0) {
        p.erase(0, 2);
    }
    return p;
}

// "SUB/A.TXT" gives "SUB"; a bare "A.TXT" gives ".".
std::string dir_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? kCurrentDir : path.substr(0, slash);
}

// The access mode is a field to be masked out, not a set of bits: O_RDONLY is zero and cannot be
// tested with a plain and.
bool writable(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY;
}

class WebFiles {
  public:
    void add(const std::string& path, const uint8_t* bytes, size_t size, bool program) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto file = std::make_shared<WebFile>();
        file->path = table_path(path);
        file->bytes.assign(bytes, bytes + size);
        file->program = program;
        // Dropping an older entry first keeps paths unique in the table. Descriptors open on the
        // old file go on with its old bytes.
        remove_locked(file->path);
        files_.push_back(std::move(file));
    }

    int open(const std::string& path, int flags) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::shared_ptr<WebFile> file = find_locked(table_path(path));
        if (file == nullptr && (flags & O_CREAT) == 0) {
            return fail(ENOENT);
        }
        if (file == nullptr) {
            file = std::make_shared<WebFile>();
            file->path = table_path(path);
            files_.push_back(file);
        } else if ((flags & O_TRUNC) != 0 && writable(flags)) {
            file->bytes.clear();
        }
        // The lowest free slot is used, as POSIX does with descriptors: slot 0 is descriptor 3.
        for (int fd = 0; fd < kMaxDescriptors; ++fd) {
            if (open_[fd].file == nullptr) {
                open_[fd] = OpenFile{file, 0, flags};
                return fd + kFirstDescriptor;
            }
        }
        return fail(EMFILE);
    }

    void close_all() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (OpenFile& f : open_) {
            f = OpenFile{};
        }
    }

    int64_t read(int fd, void* buffer, size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        OpenFile* f = descriptor_locked(fd);
        if (f == nullptr || (f->flags & O_ACCMODE) == O_WRONLY) {
            return fail(EBADF);
        }
        const std::vector<uint8_t>& bytes = f->file->bytes;
        const int64_t size = static_cast<int64_t>(bytes.size());
        // With 10 bytes, position 8 and count 5 this gives 2. A position past the end makes the
        // difference negative, which is raised to 0 and so reads as end of file.
        const int64_t n = std::max<int64_t>(0, std::min<int64_t>(size - f->position, count));
        if (n > 0) {
            std::memcpy(buffer, bytes.data() + f->position, static_cast<size_t>(n));
        }
        f->position += n;
        return n;
    }

    int64_t write(int fd, const void* buffer, size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        OpenFile* f = descriptor_locked(fd);
        if (f == nullptr || !writable(f->flags)) {
            return fail(EBADF);
        }
        std::vector<uint8_t>& bytes = f->file->bytes;
        // Writing past the end fills the gap with zeros: 4 bytes, position 10 and count 2 give end
        // 12, and resize zeroes bytes 4 to 9 before the copy.
        const size_t end = static_cast<size_t>(f->position) + count;
        if (bytes.size() < end) {
            bytes.resize(end);
        }
        std::memcpy(bytes.data() + f->position, buffer, count);
        f->position = static_cast<int64_t>(end);
        return static_cast<int64_t>(count);
    }

    int64_t seek(int fd, int64_t offset, int whence) {
        std::lock_guard<std::mutex> lock(mutex_);
        OpenFile* f = descriptor_locked(fd);
        if (f == nullptr) {
            return fail(EBADF);
        }
        // Any whence other than SEEK_SET and SEEK_CUR counts from the end: offset -10 in a file of
        // 100 bytes gives 90.
        const int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? f->position
                                                  : static_cast<int64_t>(f->file->bytes.size());
        // A refused seek leaves the position alone. Going past the end is allowed; the file grows
        // at the next write, not here.
        if (base + offset < 0) {
            return fail(EINVAL);
        }
        f->position = base + offset;
        return f->position;
    }

    int close(int fd) {
        std::lock_guard<std::mutex> lock(mutex_);
        OpenFile* f = descriptor_locked(fd);
        if (f == nullptr) {
            return fail(EBADF);
        }
        *f = OpenFile{};
        return 0;
    }

    int remove(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return remove_locked(table_path(path)) ? 0 : fail(ENOENT);
    }

    int rename(const std::string& from, const std::string& to) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::shared_ptr<WebFile> file = find_locked(table_path(from));
        if (file == nullptr) {
            return fail(ENOENT);
        }
        remove_locked(table_path(to));
        // The key changes in place, so descriptors open on the file keep their bytes and
        // positions.
        file->path = table_path(to);
        return 0;
    }

    // Lists the files directly in dir: "A/B/C.TXT" appears under "A/B", not under "A". An empty
    // key, as from "./", means the current directory.
    std::vector<std::string> names(const std::string& dir) {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string key = table_path(dir);
        const std::string wanted = key.empty() ? kCurrentDir : key;
        std::vector<std::string> out;
        for (const auto& file : files_) {
            if (dir_of(file->path) == wanted) {
                // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
                // the name.
                out.push_back(file->path.substr(file->path.rfind('/') + 1));
            }
        }
        return out;
    }

    // The flag comes from add; a file created through open does not have it.
    bool is_program(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::shared_ptr<WebFile> file = find_locked(table_path(path));
        return file != nullptr && file->program;
    }

  private:
    static int fail(int error) {
        errno = error;
        return -1;
    }

    // The caller must hold mutex_, as for the other _locked helpers. The mutex is not recursive,
    // so public methods call these helpers and not one another. Names are compared exactly, case
    // included.
    std::shared_ptr<WebFile> find_locked(const std::string& path) {
        for (const auto& file : files_) {
            if (file->path == path) {
                return file;
            }
        }
        return nullptr;
    }

    // Stopping at the first match is enough because paths are unique. Erasing drops the table's
    // reference; the bytes live on while a descriptor holds the file.
    bool remove_locked(const std::string& path) {
        for (auto it = files_.begin(); it != files_.end(); ++it) {
            if ((*it)->path == path) {
                files_.erase(it);
                return true;
            }
        }
        return false;
    }

    // Maps descriptors 3 to 66 to slots 0 to 63, and gives null for one out of range or not open.
    // The pointer is to be used only while the lock is held, since another thread may close the
    // slot.
    OpenFile* descriptor_locked(int fd) {
        const int i = fd - kFirstDescriptor;
        return i >= 0 && i < kMaxDescriptors && open_[i].file != nullptr ? &open_[i] : nullptr;
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<WebFile>> files_;
    OpenFile open_[kMaxDescriptors];
};

WebFiles& web_files() {
    static WebFiles files;
    return files;
}

// The console's lines, until the page takes them.
class ConsoleLines {
  public:
    void put(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ += line;
        pending_ += '\n';
    }

    // The swap empties the buffer under the lock, so each line is handed out once; with nothing
    // pending the result is empty.
    std::string take() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out;
        out.swap(pending_);
        return out;
    }

  private:
    std::mutex mutex_;
    std::string pending_;
};

ConsoleLines& console_lines() {
    static ConsoleLines lines;
    return lines;
}
}  // namespace

void platform_console_line(const std::string& line) {
    console_lines().put(line);
}

std::string web_take_console() {
    return console_lines().take();
}

// A program's ending thread does not close its descriptors here. The run's stop calls this after
// joining the programs, so the next run starts with all slots free.
void web_close_all_files() {
    web_files().close_all();
}

void web_add_file(const std::string& path, const uint8_t* bytes, size_t size, bool program) {
    web_files().add(path, bytes, size, program);
}

int platform_file_open(const std::string& path, int flags) {
    return web_files().open(path, flags);
}
int64_t platform_file_read(int fd, void* buffer, size_t count) {
    return web_files().read(fd, buffer, count);
}
int64_t platform_file_write(int fd, const void* buffer, size_t count) {
    return web_files().write(fd, buffer, count);
}
int64_t platform_file_seek(int fd, int64_t offset, int whence) {
    return web_files().seek(fd, offset, whence);
}
int platform_file_close(int fd) {
    return web_files().close(fd);
}
int platform_file_remove(const std::string& path) {
    return web_files().remove(path);
}
int platform_file_rename(const std::string& from, const std::string& to) {
    return web_files().rename(from, to);
}
int platform_make_dir(const std::string&) {
    return 0;  // a page's directories are the names' own prefixes
}
std::vector<std::string> platform_dir_names(const std::string& dir) {
    return web_files().names(dir);
}
bool platform_is_program_file(const std::string& path) {
    return web_files().is_program(path);
}

}  // namespace pc
