// What ties the machine to the host system: the shared block, programs, waits and time.
//
// Linux runs each program as a process over a memory file; a web build runs each program on a
// thread of its own (a Web Worker) over the module's shared memory. Nothing else in pc/ knows
// which. State that each DOS program had for itself (its interrupt vectors, open files,
// arguments) is thread_local in pc/, so it stays a program's own on either.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// The block every program of a run shares, zero-filled, created once by the first program.
void* platform_create_shared_block(size_t bytes);
// The block of the run this program was started in; nullptr outside a run, or when the block
// is not of this size (another build's).
void* platform_attach_shared_block(size_t bytes);
// The owner lets go of a block that no program maps any more (a seek builds a new machine).
void platform_release_shared_block(void* block, size_t bytes);

// Sleeps while *word == expected, at most timeout_ns (negative: no limit).
void futex_wait_for(std::atomic<uint32_t>* word, uint32_t expected, int64_t timeout_ns);
void futex_wake_all(std::atomic<uint32_t>* word);

int64_t platform_monotonic_ns();
void platform_sleep_until(int64_t monotonic_ns);
void platform_sleep_for(int64_t ns);

// This program's id, unique within the run.
int32_t platform_program_id();

enum class StartError : uint8_t { none, not_runnable, bad_format, no_resources };

struct StartedProgram {
    int32_t id = 0;
    StartError error = StartError::none;
    int host_error = 0;  // the host system's error number, where it gave one
};

// Starts the program file at path with the words of its command tail; the child takes the
// foreground from its first instruction.
StartedProgram platform_start_program(const std::string& path,
                                      const std::vector<std::string>& words);

struct ProgramEnd {
    bool ended = false;
    bool normal = false;  // false: the program died rather than terminated
    uint8_t code = 0;
    int signal = 0;  // died: the host's signal that ended it, where there is one
};

// Whether the child has ended; with block, waits until it has.
ProgramEnd platform_poll_program(int32_t id, bool block);

// The owner of a new machine starts the run's first program with its arguments in the DOS
// current directory dir; the program's start is noted for the run's chapters.
StartedProgram platform_start_first_program(const std::string& path,
                                            const std::vector<std::string>& args,
                                            const std::string& dir);
// The owner ends a program of the run at once (a seek, the end of the run) and waits for it,
// and for the program it had in front, which ends with it.
ProgramEnd platform_stop_program(int32_t id);

// A twin of this program, for a snapshot (pc/snapshot.h): a copy of its process whose parent is
// the run's owner, so that it outlives this program and ends with the owner. Returns 0 in the
// twin, the twin's id here, and -1 where the platform has none (a web build's programs are
// threads) or this program is not one the owner started.
int32_t platform_fork_twin();
// The owner ends a twin and waits for it.
void platform_end_twin(int32_t id);

// Ends this program with its exit code; nothing after it runs.
[[noreturn]] void platform_end_program(uint8_t code);
// Stops this program for good without ending it: the host ends the run.
[[noreturn]] void platform_halt();

// The files the DOS file service reaches, as POSIX has them: a descriptor, or -1 with errno
// set. Linux reaches the host's files; a page holds the show directory in the module's own
// memory, where every program's thread reads it without a call to the page.
int platform_file_open(const std::string& path, int flags);  // O_RDONLY ... O_CREAT, O_TRUNC
int64_t platform_file_read(int fd, void* buffer, size_t count);
int64_t platform_file_write(int fd, const void* buffer, size_t count);
int64_t platform_file_seek(int fd, int64_t offset, int whence);
int platform_file_close(int fd);
int platform_file_remove(const std::string& path);
int platform_file_rename(const std::string& from, const std::string& to);
int platform_make_dir(const std::string& path);
// The names in a directory; empty when it cannot be read.
std::vector<std::string> platform_dir_names(const std::string& dir);
// A regular file this program may start.
bool platform_is_program_file(const std::string& path);

// A line of the programs' console text for the run's standard output (without its newline).
// A page keeps the lines for the page to take (korvelta_web_console), so a program never
// waits on the page's thread to print.
void platform_console_line(const std::string& line);

// Called first by a program: joins the machine of the run it was started in. A program that
// cannot join says why and ends; started on its own, a Linux program hands itself to pcrun.
void platform_join_run(int argc, char** argv);

}  // namespace pc
