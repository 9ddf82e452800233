// DOS services (interrupt 21h) as the programs of the show use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// DOS error codes.
inline constexpr uint16_t kDosOk = 0;
inline constexpr uint16_t kDosFileNotFound = 2;
inline constexpr uint16_t kDosPathNotFound = 3;
inline constexpr uint16_t kDosTooManyOpenFiles = 4;
inline constexpr uint16_t kDosAccessDenied = 5;
inline constexpr uint16_t kDosInvalidHandle = 6;
inline constexpr uint16_t kDosNotEnoughMemory = 8;
inline constexpr uint16_t kDosInvalidFormat = 11;

inline constexpr int kStdOut = 1;

enum class OpenMode : uint8_t { read = 0, write = 1, read_write = 2 };
enum class SeekFrom : uint8_t { start = 0, current = 1, end = 2 };

struct DosResult {
    uint16_t error = kDosOk;  // 0 on success
    uint32_t value = 0;       // handle, byte count or position
    bool ok() const { return error == kDosOk; }
};

// Files of the current directory; names are matched without regard to case.
DosResult dos_open(const std::string& name, OpenMode mode);
DosResult dos_create(const std::string& name);
DosResult dos_read(int handle, void* buffer, uint32_t count);
DosResult dos_write(int handle, const void* buffer, uint32_t count);
DosResult dos_seek(int handle, int64_t offset, SeekFrom from);
DosResult dos_close(int handle);
// A directory laid over the current directory, for the programs this process starts: files
// they write go there, and are found there first (an installed show's per-user directory; a
// survey that must leave the show directory as it was). Empty: none.
std::string dos_write_dir();
void set_dos_write_dir(const std::string& dir);
// The programs this process starts leave no trace of their EXECs (KORVELTA_EXEC_LOG): a run
// the host makes for itself (a survey) is not the run being studied.
void stop_exec_trace();

// Delete (function 41h) and rename (function 56h, the new name must not exist yet).
DosResult dos_delete(const std::string& name);
DosResult dos_rename(const std::string& from, const std::string& to);

// EXEC (function 4Bh, load and run): runs a program file of the current directory with a
// command tail and waits for it. On success `value` is the child's exit code word
// (termination type in the high byte: 0 normal, 2 critical error for a child that crashed).
DosResult dos_exec(const std::string& program, const std::string& tail);

// Get time (function 2Ch): the time of day, start time plus machine time, wrapping at midnight.
struct DosTime {
    uint8_t hours, minutes, seconds, hundredths;
};
DosTime dos_get_time();

// The program's command-line arguments (ParamStr 1..n) and environment.
const std::vector<std::string>& dos_arguments();
std::string dos_getenv(const std::string& name);

// Terminate (function 4Ch): runs the exit routines, then ends with the exit code.
[[noreturn]] void dos_terminate(uint8_t code);
// Exit routines run on every way out, last registered first, each once.
void dos_add_exit_routine(void (*routine)());

}  // namespace pc
