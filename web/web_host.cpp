// The page's side of the machine: starts a run of the show, and hands the page its frames,
// its keys, its pause and the sound ring's place in shared memory.
//
// The page calls these on the browser's main thread, which never blocks; the run itself
// (the loader and every program it EXECs, the recorder) lives on worker threads.
#include <emscripten/emscripten.h>
#include <pthread.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "host/core/exit_codes.h"
#include "host/core/machine_bringup.h"
#include "host/core/program_run.h"
#include "host/frame_image.h"
#include "host/recorder.h"
#include "pc/frame_ring.h"
#include "pc/futex.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "pc/platform_web.h"
#include "pc/sound_output.h"
#include "pc/time_units.h"

namespace {
constexpr const char* kShowDir = "/show";
constexpr const char* kLoader = "/show/korvelta.exe";
constexpr size_t kHostStackBytes = 1 << 20;

enum class RunState : uint32_t { idle = 0, running = 1, ended = 2 };

std::atomic<uint32_t> g_state{0};
int g_exit_code = 0;
std::string g_error;
host::Recorder g_recorder;
pthread_t g_host_thread{};

pc::FrameSlot g_frame;  // the frame the page shows, copied out of the ring
std::vector<uint8_t> g_rgba;
int64_t g_shown = -1;

host::ProgramRun g_loader;

// What pcrun's wait does: the loader runs until it ends, or the run is stopped.
void* run_show(void*) {
    const std::string error = g_loader.start({kLoader, {}, kShowDir});
    int code = host::kExitHostFailure;
    if (error.empty()) {
        const host::RunResult result = host::wait_in_virtual_time(
            g_loader, [] { return 0; }, nullptr);
        code = host::run_exit_code(result);
        if (result.time_limit) {
            // The programs stay halted; only a new page starts a new run.
            pc::signal_wake(pc::m().frames.wake);
        }
    } else {
        g_error = "cannot start the loader: " + error;
    }
    const std::string record_error = host::recorder_finish(g_recorder);
    if (!record_error.empty()) {
        g_error = record_error;
    }
    g_exit_code = code;
    g_state.store(static_cast<uint32_t>(RunState::ended));
    return nullptr;
}

uint32_t rgba(const uint8_t* dac) {
    return host::widen6(dac[0]) | host::widen6(dac[1]) << 8 | host::widen6(dac[2]) << 16 |
           0xFF000000u;
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int korvelta_web_program_count() {
    return pc::kWebProgramCount;
}

EMSCRIPTEN_KEEPALIVE const char* korvelta_web_program_name(int i) {
    return i >= 0 && i < pc::kWebProgramCount ? pc::kWebPrograms[i].file_name : "";
}

// Starts the show; returns an error text, empty when it runs. headless: virtual time with
// every frame recorded into frame_log (a path of the module's file system).
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_start(int headless, const char* keys,
                                                    double max_seconds, const char* frame_log) {
    if (g_state.load() != static_cast<uint32_t>(RunState::idle)) {
        return "the show has already run in this page";
    }
    if (chdir(kShowDir) != 0) {
        return "the show's directory is missing";
    }
    pc::MachineConfig config;
    config.virtual_time = headless != 0 ? 1 : 0;
    config.window = headless != 0 ? 0 : 1;
    config.max_machine_ns = static_cast<int64_t>(max_seconds * pc::kNsPerSecond);
    const host::BringUpFailure failure = host::create_run_machine(config, keys);
    if (failure.exit_code != 0) {
        g_error = failure.message;
        return g_error.c_str();
    }
    host::power_on_machine();
    if (headless != 0) {
        host::RecorderSettings settings;
        settings.frame_log = frame_log;
        g_error = host::recorder_start(g_recorder, settings);
        if (!g_error.empty()) {
            return g_error.c_str();
        }
    } else {
        // The page's audio worklet reads the sound as the device does natively.
        pc::sound_output_attach(pc::SoundReader::device);
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kHostStackBytes);
    const int failed = pthread_create(&g_host_thread, &attr, run_show, nullptr);
    pthread_attr_destroy(&attr);
    if (failed != 0) {
        return "cannot start a worker for the show";
    }
    g_state.store(static_cast<uint32_t>(RunState::running));
    return "";
}

EMSCRIPTEN_KEEPALIVE int korvelta_web_state() {
    return static_cast<int>(g_state.load());
}
EMSCRIPTEN_KEEPALIVE int korvelta_web_exit_code() {
    return g_exit_code;
}
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_error() {
    return g_error.c_str();
}

// Copies the newest published frame into RGBA pixels; returns its number, or -1 when no frame
// newer than the one shown has come.
EMSCRIPTEN_KEEPALIVE double korvelta_web_next_frame() {
    if (pc::machine() == nullptr) {
        return -1;
    }
    const pc::FrameRing& ring = pc::m().frames;
    const int64_t written = ring.written.load();
    if (written == 0) {
        return -1;
    }
    const pc::FrameSlot& slot = ring.slots[(written - 1) % pc::kFrameSlots];
    if (!pc::read_frame_slot(slot, g_frame) || g_frame.number == g_shown) {
        return -1;
    }
    g_shown = g_frame.number;
    const size_t n = static_cast<size_t>(g_frame.width) * g_frame.height;
    g_rgba.resize(n * 4);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = rgba(&g_frame.palette[i * 3]);
    }
    auto* out = reinterpret_cast<uint32_t*>(g_rgba.data());
    for (size_t i = 0; i < n; ++i) {
        out[i] = colours[g_frame.pixels[i]];
    }
    return static_cast<double>(g_shown);
}

EMSCRIPTEN_KEEPALIVE const uint8_t* korvelta_web_frame_pixels() {
    return g_rgba.data();
}
EMSCRIPTEN_KEEPALIVE int korvelta_web_frame_width() {
    return g_frame.width;
}
EMSCRIPTEN_KEEPALIVE int korvelta_web_frame_height() {
    return g_frame.height;
}

EMSCRIPTEN_KEEPALIVE double korvelta_web_frames_missed() {
    return pc::machine() == nullptr ? 0 : static_cast<double>(pc::m().clock.frames_missed.load());
}

EMSCRIPTEN_KEEPALIVE double korvelta_web_frames_written() {
    return pc::machine() == nullptr ? 0 : static_cast<double>(pc::m().frames.written.load());
}

EMSCRIPTEN_KEEPALIVE void korvelta_web_key(int code) {
    if (pc::machine() != nullptr) {
        pc::queue_scan_code(static_cast<uint8_t>(code));
    }
}

EMSCRIPTEN_KEEPALIVE void korvelta_web_pause(int paused) {
    pc::platform_pause(paused != 0);
}

// Where the sound ring lies in the module's memory, for the page's audio worklet: the data,
// its size, the written and consumed byte counts (64-bit), the rate, channels and bits.
EMSCRIPTEN_KEEPALIVE const uint32_t* korvelta_web_sound_layout() {
    static uint32_t layout[7];
    pc::SoundRing& ring = pc::m().sound;
    layout[0] = reinterpret_cast<uintptr_t>(ring.data);
    layout[1] = pc::kSoundRingBytes;
    layout[2] = reinterpret_cast<uintptr_t>(&ring.written);
    layout[3] =
        reinterpret_cast<uintptr_t>(&ring.consumed[static_cast<int>(pc::SoundReader::device)]);
    layout[4] = reinterpret_cast<uintptr_t>(&ring.format.rate);
    layout[5] = reinterpret_cast<uintptr_t>(&ring.format.channels);
    layout[6] = reinterpret_cast<uintptr_t>(&ring.format.bits);
    return layout;
}

}  // extern "C"
