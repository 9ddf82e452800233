#include "runtime/frame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/bios_video.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/video.h"

namespace runtime {

thread_local volatile bool Standalone = true;
thread_local volatile bool EscPressed = false;
thread_local volatile bool F10Pressed = false;
thread_local volatile bool ArchiveMissing = false;
thread_local volatile bool StopFlag = false;

namespace {
constexpr int kMaxBuffers = 32;
constexpr size_t kParagraph = 16;

// Each program's own (pc/platform.h).
thread_local FrameConfig g_config;
thread_local pc::InterruptHandler g_saved_keyboard_vector = nullptr;
thread_local bool g_vector_saved = false;
thread_local uint8_t* g_buffers[kMaxBuffers] = {};
thread_local uint32_t g_buffer_sizes[kMaxBuffers] = {};
thread_local int g_buffer_count = 0;
thread_local bool g_mode_entered = false;  // started alone, the part has switched to mode 13h
thread_local bool g_exit_taken = false;    // one of the frame's own exits has begun

void restore_keyboard_vector() {
    if (g_vector_saved) {
        pc::set_vector(pc::kKeyboardVector, g_saved_keyboard_vector);
    }
}

void release_buffers() {
    std::FILE* log = nullptr;
    if (const char* path = std::getenv(kHeapLogVariable); path != nullptr) {
        log = std::fopen(path, "w");
    }
    for (int i = 0; i < g_buffer_count; ++i) {
        std::free(g_buffers[i]);
        if (log != nullptr) {
            std::fprintf(log, "%u\n", g_buffer_sizes[i]);
        }
    }
    if (log != nullptr) {
        std::fclose(log);
    }
    g_buffer_count = 0;
}

void set_mode(uint8_t mode) {
    if (g_config.video_routines) {
        SetVideoMode(mode);
    } else {
        pc::bios_set_video_mode(mode);
    }
}

// Every way out, a run-time error included: the keyboard vector goes back first, so no key
// can start ExitPart from here. An end that is none of the frame's own exits also undoes the
// part's display changes and, started alone, returns to text mode, as ExitPart would; else the
// next program would find an unchained VGA, or the user a screen left in mode 13h.
void restore_on_every_exit() {
    restore_keyboard_vector();
    if (g_exit_taken) {
        return;
    }
    g_exit_taken = true;
    if (g_config.restore_display != nullptr) {
        g_config.restore_display();
    }
    if (Standalone && g_mode_entered && pc::bios_video_mode() != pc::kTextMode3) {
        set_mode(pc::kTextMode3);
    }
}

[[noreturn]] void end_at_once() {
    g_exit_taken = true;
    restore_keyboard_vector();
    pc::dos_terminate(kExitDone);
}

[[noreturn]] void take_missing_exit(MissingExit exit) {
    switch (exit) {
        case MissingExit::exit_part:
            ExitPart();
        case MissingExit::file_error:
            FileErrorExit();
        case MissingExit::end_at_once:
            end_at_once();
    }
    FileErrorExit();
}

void register_buffer(uint8_t* block, uint32_t bytes) {
    if (block == nullptr || g_buffer_count == kMaxBuffers) {
        pc::runtime_error(pc::kRuntimeHeapOverflow);
    }
    g_buffers[g_buffer_count] = block;
    g_buffer_sizes[g_buffer_count] = bytes;
    ++g_buffer_count;
}
}  // namespace

void StartPart(const FrameConfig& config) {
    g_config = config;
    Standalone = true;
    EscPressed = false;
    F10Pressed = false;
    ArchiveMissing = false;
    StopFlag = false;
    g_saved_keyboard_vector = pc::get_vector(pc::kKeyboardVector);
    g_vector_saved = true;
    pc::dos_add_exit_routine(restore_on_every_exit);
    const auto& args = pc::dos_arguments();
    if (args.size() == 1 && args[0] == kDemoRunTail) {
        Standalone = false;
    }
}

void EnterStandaloneMode() {
    if (Standalone) {
        set_mode(pc::kMode13h);
        g_mode_entered = true;
    }
}

void InstallKeyboardHandler() {
    pc::set_vector(pc::kKeyboardVector, KeyboardHandler);
}

void OpenPartArchive() {
    if (OpenArchive()) {
        ArchiveMissing = true;
        take_missing_exit(g_config.archive_missing);
    }
}

void FindPartResource(const std::string& name) {
    if (FindResource(name)) {
        take_missing_exit(g_config.resource_missing);
    }
}

uint8_t* AllocBuffer(uint32_t bytes) {
    auto* block = static_cast<uint8_t*>(std::malloc(bytes));
    register_buffer(block, bytes);
    return block;
}

// The heap is asked for the paragraph itself. Retrying behind a one-byte block only moves
// the next block on a heap with an 8-byte step; where the smallest block is 16 bytes (wasm's),
// every retry lands at the same offset in its paragraph.
uint8_t* AllocAlignedScreen() {
    auto* block = static_cast<uint8_t*>(std::aligned_alloc(kParagraph, kScreenBytes));
    if (block == nullptr) {
        pc::runtime_error(pc::kRuntimeHeapOverflow);
    }
    register_buffer(block, kScreenBytes);
    return block;
}

void ExitPart() {
    g_exit_taken = true;
    if (g_config.restore_display != nullptr) {
        g_config.restore_display();
    }
    restore_keyboard_vector();
    release_buffers();
    if (g_config.uses_archive) {
        (void)CloseArchive();
    }
    if (Standalone) {
        set_mode(pc::kTextMode3);
    }
    if (F10Pressed) {
        pc::dos_terminate(kExitEndShow);
    }
    if (ArchiveMissing) {
        pc::dos_terminate(kExitCannotRun);
    }
    if (!EscPressed) {
        pc::dos_terminate(kExitDone);
    }
    std::memset(pc::video_window(), 0, kScreenBytes);
    pc::dos_terminate(kExitSkipped);
}

void FileErrorExit() {
    g_exit_taken = true;
    restore_keyboard_vector();
    release_buffers();
    (void)CloseArchive();
    set_mode(pc::kTextMode3);
    pc::console_write_line("File Error !");
    pc::dos_terminate(kExitCannotRun);
}

void KeyboardHandler() {
    const uint8_t code = pc::inp(pc::kKeyboardDataPort);
    const uint8_t control = pc::inp(pc::kKeyboardControlPort);
    pc::outp(pc::kKeyboardControlPort, control | 0x80);
    pc::outp(pc::kKeyboardControlPort, control & 0x7F);
    if (code == kEscRelease) {
        StopFlag = true;
        EscPressed = true;
        pc::outp(pc::kPicCommandPort, pc::kEndOfInterrupt);
        ExitPart();
    }
    if (code == kF10Press) {
        StopFlag = true;
        F10Pressed = true;
        pc::outp(pc::kPicCommandPort, pc::kEndOfInterrupt);
        ExitPart();
    }
    pc::outp(pc::kPicCommandPort, pc::kEndOfInterrupt);
}

}  // namespace runtime
