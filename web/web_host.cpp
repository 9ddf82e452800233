// The page's side of the machine: starts a run of the show, and hands the page its frames,
// its keys, its pause, the sound ring's place in shared memory and whether the show waits on
// a key.
//
// The page calls these on the browser's main thread, which never blocks; the run itself
// (the loader and every program it EXECs, the recorder) lives on worker threads, and no
// program's service goes through the page's thread (the show's files are in the module's own
// memory, pc/platform_files_web.cpp). run_show is the run loop: a host core shared with pcrun
// (seeking, replay) would take its place, started from korvelta_web_start.
#include <emscripten/emscripten.h>
#include <pthread.h>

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
#include "pc/live_keys.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "pc/platform_web.h"
#include "pc/sound_output.h"
#include "pc/time_units.h"
#include "web/page_interface.h"

namespace {
constexpr const char* kLoader = "./korvelta.exe";
constexpr const char* kShowDirPrefix = "./";
constexpr const char* kShowDir = ".";  // the module's one current directory: the page's files
constexpr size_t kHostStackBytes = 1 << 20;

struct PageHost {
    std::atomic<uint32_t> state{static_cast<uint32_t>(web::RunState::idle)};
    int exit_code = 0;
    std::string error;
    host::Recorder recorder;
    pthread_t thread{};
    pc::FrameSlot frame;  // the frame the page shows, copied out of the ring
    std::vector<uint8_t> rgba;
    int64_t shown = -1;
    std::string interface_json;
    std::string console;  // the lines last handed to the page
    host::ProgramRun loader;
};

PageHost& page() {
    static PageHost host;
    return host;
}

// What pcrun's wait does: the loader runs until it ends, or the run is stopped.
void* run_show(void*) {
    PageHost& host = page();
    const std::string error = host.loader.start({kLoader, {}, kShowDir});
    int code = host::kExitHostFailure;
    if (error.empty()) {
        const host::RunResult result = host::wait_in_virtual_time(
            host.loader, [] { return 0; }, nullptr);
        code = host::run_exit_code(result);
        if (result.time_limit) {
            // The programs stay halted; only a new page starts a new run.
            pc::signal_wake(pc::m().frames.wake);
        }
    } else {
        host.error = "cannot start the loader";
    }
    const std::string record_error = host::recorder_finish(host.recorder);
    if (!record_error.empty()) {
        host.error = record_error;
    }
    host.exit_code = code;
    host.state.store(static_cast<uint32_t>(web::RunState::ended));
    return nullptr;
}

uint32_t rgba(const uint8_t* dac) {
    return host::widen6(dac[0]) | host::widen6(dac[1]) << 8 | host::widen6(dac[2]) << 16 |
           0xFF000000u;
}

template <typename Entry, size_t N>
std::string json_object(const Entry (&entries)[N], std::string (*value)(const Entry&)) {
    std::string out = "{";
    for (size_t i = 0; i < N; ++i) {
        out += (i == 0 ? "\"" : ",\"") + std::string(entries[i].name) + "\":" + value(entries[i]);
    }
    return out + "}";
}

std::string named_value(const web::NamedValue& v) {
    return std::to_string(v.value);
}

std::string ring_field(const web::RingField& f) {
    return "{\"offset\":" + std::to_string(f.offset) + ",\"bytes\":" + std::to_string(f.bytes) +
           "}";
}
}  // namespace

extern "C" {

// The run's states and the sound ring's fields, as JSON (web/page_interface.h).
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_interface() {
    std::string& json = page().interface_json;
    if (json.empty()) {
        json = "{\"runStates\":" + json_object(web::kRunStates, named_value) +
               ",\"soundRing\":" + json_object(web::kSoundRingFields, ring_field) + "}";
    }
    return json.c_str();
}

// A file of the show directory, from the page's download; the page frees bytes after.
EMSCRIPTEN_KEEPALIVE void korvelta_web_add_file(const char* name, const uint8_t* bytes, int size) {
    pc::web_add_file(std::string(kShowDirPrefix) + name, bytes, static_cast<size_t>(size), false);
}

// Starts the show; returns an error text, empty when it runs. headless: virtual time with
// every frame recorded into frame_log (a path of the module's file system).
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_start(int headless, const char* keys,
                                                    double max_seconds, const char* frame_log) {
    PageHost& host = page();
    if (host.state.load() != static_cast<uint32_t>(web::RunState::idle)) {
        return "the show has already run in this page";
    }
    for (int i = 0; i < pc::kWebProgramCount; ++i) {
        pc::web_add_file(std::string(kShowDirPrefix) + pc::kWebPrograms[i].file_name, nullptr, 0,
                         true);
    }
    pc::MachineConfig config;
    config.virtual_time = headless != 0 ? 1 : 0;
    config.window = headless != 0 ? 0 : 1;
    config.max_machine_ns = static_cast<int64_t>(max_seconds * pc::kNsPerSecond);
    const host::BringUpFailure failure = host::create_run_machine(config, keys);
    if (failure.exit_code != 0) {
        // The reader's own words name the module's paths: the page says only what is missing.
        host.error = failure.step == host::BringUpStep::fonts
                         ? "the console fonts are missing from this site or damaged"
                         : failure.message;
        return host.error.c_str();
    }
    host::power_on_machine();
    if (headless != 0) {
        host::RecorderSettings settings;
        settings.frame_log = frame_log;
        host.error = host::recorder_start(host.recorder, settings);
        if (!host.error.empty()) {
            return host.error.c_str();
        }
    } else {
        // The page's audio worklet reads the sound as the device does natively.
        pc::sound_output_attach(pc::SoundReader::device);
    }
    pc::web_keep_spare_threads();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kHostStackBytes);
    const int failed = pthread_create(&host.thread, &attr, run_show, nullptr);
    pthread_attr_destroy(&attr);
    if (failed != 0) {
        return "cannot start a worker for the show";
    }
    host.state.store(static_cast<uint32_t>(web::RunState::running));
    return "";
}

EMSCRIPTEN_KEEPALIVE int korvelta_web_state() {
    return static_cast<int>(page().state.load());
}
EMSCRIPTEN_KEEPALIVE int korvelta_web_exit_code() {
    return page().exit_code;
}
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_error() {
    return page().error.c_str();
}

// Copies the newest published frame into RGBA pixels; returns its number, or -1 when no frame
// newer than the one shown has come.
EMSCRIPTEN_KEEPALIVE double korvelta_web_next_frame() {
    if (pc::machine() == nullptr) {
        return -1;
    }
    PageHost& host = page();
    const pc::FrameRing& ring = pc::m().frames;
    const int64_t written = ring.written.load();
    if (written == 0) {
        return -1;
    }
    const pc::FrameSlot& slot = ring.slots[(written - 1) % pc::kFrameSlots];
    if (!pc::read_frame_slot(slot, host.frame) || host.frame.number == host.shown) {
        return -1;
    }
    host.shown = host.frame.number;
    const size_t n = static_cast<size_t>(host.frame.width) * host.frame.height;
    host.rgba.resize(n * 4);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = rgba(&host.frame.palette[i * 3]);
    }
    auto* out = reinterpret_cast<uint32_t*>(host.rgba.data());
    for (size_t i = 0; i < n; ++i) {
        out[i] = colours[host.frame.pixels[i]];
    }
    return static_cast<double>(host.shown);
}

EMSCRIPTEN_KEEPALIVE const uint8_t* korvelta_web_frame_pixels() {
    return page().rgba.data();
}
EMSCRIPTEN_KEEPALIVE int korvelta_web_frame_width() {
    return page().frame.width;
}
EMSCRIPTEN_KEEPALIVE int korvelta_web_frame_height() {
    return page().frame.height;
}

// Retraces the machine could not publish in time (its own lateness, not the page's).
EMSCRIPTEN_KEEPALIVE double korvelta_web_frames_missed() {
    return pc::machine() == nullptr ? 0 : static_cast<double>(pc::m().clock.frames_missed.load());
}

EMSCRIPTEN_KEEPALIVE double korvelta_web_frames_written() {
    return pc::machine() == nullptr ? 0 : static_cast<double>(pc::m().frames.written.load());
}

// 1 while the program in front waits in interrupt 16h for a key.
EMSCRIPTEN_KEEPALIVE int korvelta_web_key_wait() {
    if (pc::machine() == nullptr) {
        return 0;
    }
    const pc::Machine& mach = pc::m();
    const int32_t waiting = mach.keyboard.key_wait_pid.load();
    return waiting != 0 && waiting == mach.foreground_pid.load() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void korvelta_web_key(int code) {
    if (pc::machine() != nullptr) {
        // The page keeps no journal of its keys: what the machine took is let go.
        pc::ScriptedKey taken{};
        while (pc::take_stamped_live_key(taken)) {
        }
        pc::post_live_key(static_cast<uint8_t>(code));
    }
}

EMSCRIPTEN_KEEPALIVE void korvelta_web_pause(int paused) {
    pc::platform_pause(paused != 0);
}

// The page's turn, each frame: threads for the programs' next EXECs are started here.
EMSCRIPTEN_KEEPALIVE void korvelta_web_tend() {
    pc::web_keep_spare_threads();
}

// The programs' console lines since the last call, each ending in a newline.
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_console() {
    PageHost& host = page();
    host.console = pc::web_take_console();
    return host.console.c_str();
}

// Where the sound ring starts in the module's memory; its fields are korvelta_web_interface's.
EMSCRIPTEN_KEEPALIVE const pc::SoundRing* korvelta_web_sound_ring() {
    return pc::machine() == nullptr ? nullptr : &pc::m().sound;
}

}  // extern "C"
