// The part frame: how an effect program starts, takes over the keyboard, frees its buffers
// and ends with the exit code the loader reads.
//
//   0  the part ran to its end      10  F10 pressed: end the show
//   1  the part cannot run          11  Esc released: this part was skipped, screen cleared
#pragma once

#include <cstdint>
#include <string>

namespace runtime {

inline constexpr const char* kDemoRunTail = "DemoRun";
inline constexpr uint8_t kExitDone = 0;
inline constexpr uint8_t kExitCannotRun = 1;
inline constexpr uint8_t kExitEndShow = 10;
inline constexpr uint8_t kExitSkipped = 11;
inline constexpr uint8_t kEscRelease = 0x81;
inline constexpr uint8_t kF10Press = 0x44;

// Frame state, one set per program (thread_local: a web build's programs share one module),
// written by the keyboard handler after start-up.
extern thread_local volatile bool Standalone;
extern thread_local volatile bool EscPressed;
extern thread_local volatile bool F10Pressed;
extern thread_local volatile bool ArchiveMissing;
extern thread_local volatile bool StopFlag;

// How a program's frame differs from the common one (its row of the table of parts).
enum class MissingExit : uint8_t {
    exit_part,    // ExitPart: code 1 for a missing archive
    file_error,   // FileErrorExit: "File Error !", code 1
    end_at_once,  // vector back, code 0, nothing else touched
};

struct FrameConfig {
    bool uses_archive = true;
    MissingExit archive_missing = MissingExit::exit_part;
    MissingExit resource_missing = MissingExit::file_error;
    // Mode switches through the shared video routines (retrace first) or the BIOS directly.
    bool video_routines = true;
    // Undoes the program's own VGA register changes before the common exit (credits).
    void (*restore_display)() = nullptr;
};

// Clears the flags, saves the keyboard vector for every way out, and takes the "DemoRun" tail
// to mean the loader started the part (the mode is set already).
void StartPart(const FrameConfig& config);
// Mode 13h when started alone.
void EnterStandaloneMode();
// KeyboardHandler on interrupt 9.
void InstallKeyboardHandler();
// Opens the archive, taking the program's archive-missing exit on failure.
void OpenPartArchive();
// Looks a resource up, taking the program's resource-missing exit when absent.
void FindPartResource(const std::string& name);

// Heap buffers, released by the exit routines in the order they were allocated.
uint8_t* AllocBuffer(uint32_t bytes);
// A 64000-byte block that begins at offset 0 of a segment.
uint8_t* AllocAlignedScreen();

[[noreturn]] void ExitPart();
[[noreturn]] void FileErrorExit();
// The interrupt 9 handler: Esc release and F10 press end the program from inside it.
void KeyboardHandler();

// Tests read the sizes released by the last exit through this log (KORVELTA_HEAP_LOG).
inline constexpr const char* kHeapLogVariable = "KORVELTA_HEAP_LOG";

}  // namespace runtime
