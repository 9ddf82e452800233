// The page's side of the machine: starts a run of the show, and hands the page its frames,
// its keys, its pause, the sound ring's place in shared memory and whether the show waits on
// a key.
//
// The page calls these on the browser's main thread, which never blocks; the run itself
// (the loader and every program it EXECs, the recorder) lives on worker threads, and no
// program's service goes through the page's thread (the show's files are in the module's own
// memory, pc/platform_files_web.cpp). The run's thread keeps the run as the window's viewer
// does, on the same host core (the transport, the key journal, seeking by replay, the parts):
// the page's asks reach it through a queue, and it holds the page's thread and the sound
// worklet off the machine while a seek replaces it.
#include <emscripten/emscripten.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/core/chapters.h"
#include "host/core/exit_codes.h"
#include "host/core/key_journal.h"
#include "host/core/machine_bringup.h"
#include "host/core/notices.h"
#include "host/core/program_run.h"
#include "host/core/seeking.h"
#include "host/core/snapshot_shelf.h"
#include "host/core/start_point.h"
#include "host/core/survey_in_place.h"
#include "host/core/transport.h"
#include "host/core/viewer_keys.h"
#include "host/frame_image.h"
#include "host/recorder.h"
#include "pc/clock.h"
#include "pc/frame_ring.h"
#include "pc/futex.h"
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
constexpr int64_t kAskPollNs = 10 * pc::kNsPerMillisecond;
constexpr int64_t kSoundGatePollNs = pc::kNsPerMillisecond;
constexpr int kSoundGateTries = 100;  // a worklet that does not answer in 100 ms is not playing

// What the page asks of the run, from its thread; the run's thread carries it out.
enum class AskKind : uint8_t { key, pause, step, seek, go_to, restart, chapters, mute, volume };
struct Ask {
    AskKind kind = AskKind::key;
    int value =
        0;  // key: the scan code | 0x100 extended; pause: 1 or 0; seek: a Seek; volume: +1 or -1
    std::string text;  // go_to: a start point, as --start-at takes it
};

// Shared with the sound worklet, which plays the ring straight from the machine: while held, it
// keeps off the ring (a seek renews the machine under it); busy while it reads.
struct SoundGate {
    std::atomic<uint32_t> held{0};
    std::atomic<uint32_t> busy{0};
};

struct PageHost {
    std::atomic<uint32_t> state{static_cast<uint32_t>(web::RunState::idle)};
    int exit_code = 0;
    std::string error;
    host::Recorder recorder;
    pthread_t thread{};
    // The page's thread's own.
    pc::FrameSlot frame;  // the frame the page shows, copied out of the ring
    std::vector<uint8_t> rgba;
    int64_t shown = -1;
    std::string interface_json;
    std::string console;  // the lines last handed to the page
    std::string notice;
    std::string chapters_shown;
    // The run's thread's: the run, as the window keeps it (host/core).
    host::RunSpec spec;
    host::ProgramRun loader;
    host::Notices notices;
    host::Transport transport{notices};
    host::KeyJournal journal;
    host::SnapshotShelf shelf;  // keeps the machine's block across replays: the worklet reads it
    std::optional<host::RunSurvey> surveyed;
    int64_t end_frame = -1;
    bool ended = false;
    std::string start_at;
    // Between the two threads.
    std::mutex asks_lock;  // guards asks, chapters
    std::vector<Ask> asks;
    std::string chapters;            // JSON, once surveyed
    std::atomic<uint32_t> asked{0};  // a futex word: an ask is waiting
    // Held while the machine is replaced: the page's thread then keeps off it.
    std::mutex machine_lock;
    std::atomic<uint32_t> seeking{0};
    std::atomic<int32_t> volume{100};
    std::atomic<double> last_seek_ms{-1};
    std::string landed;  // "FRAME HASH" of the picture the last seek landed on; asks_lock
    std::string landed_shown;
    SoundGate sound_gate;
};

PageHost& page() {
    static PageHost host;
    return host;
}

// Headless, as pcrun's wait: the loader runs until it ends, or the run is stopped.
void run_headless(PageHost& host) {
    const host::RunResult result = host::wait_in_virtual_time(
        host.loader, [] { return 0; }, nullptr);
    host.exit_code = host::run_exit_code(result);
    const std::string record_error = host::recorder_finish(host.recorder);
    if (!record_error.empty()) {
        host.error = record_error;
    }
    host.state.store(static_cast<uint32_t>(web::RunState::ended));
}

void hold_sound(SoundGate& gate, bool held) {
    gate.held.store(held ? 1 : 0);
    for (int i = 0; held && gate.busy.load() != 0 && i < kSoundGateTries; ++i) {
        pc::platform_sleep_for(kSoundGatePollNs);
    }
}

// The picture a replay stands at before it goes on live: what a link to the moment shows.
void note_landing(PageHost& host) {
    const pc::FrameSlot* newest = pc::newest_frame_slot();
    auto shown = std::make_unique<pc::FrameSlot>();
    if (newest == nullptr || !pc::read_frame_slot(*newest, *shown)) {
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%lld %016llx", static_cast<long long>(shown->number),
                  static_cast<unsigned long long>(host::frame_hash(*shown)));
    const std::lock_guard<std::mutex> hold(host.asks_lock);
    host.landed = text;
}

// One replay with every reader of the machine held off it: the page's thread by the lock (it
// keeps the picture it has meanwhile), the worklet by the gate.
host::Replayed page_replay(PageHost& host, const host::SeekTarget& target, bool answer_waits) {
    host::journal_taken_keys(host.journal);
    const std::lock_guard<std::mutex> machine(host.machine_lock);
    hold_sound(host.sound_gate, true);
    const host::ReplayOutcome outcome = host::replay_to(
        host.spec, host.loader, host.journal, target, answer_waits, [] { return 0; }, &host.shelf);
    if (outcome.how == host::Replayed::reached) {
        note_landing(host);
        pc::sound_output_attach(pc::SoundReader::device);
        pc::turn_to_real_time(host.transport.clock_rate_wanted());
    }
    hold_sound(host.sound_gate, false);
    if (!outcome.error.empty()) {
        host.notices.post("The seek failed: " + outcome.error);
    }
    return outcome.how;
}

std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        if (static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    return out + "\"";
}

std::string chapters_json(const host::RunSurvey& survey) {
    std::string out = "{\"lastFrame\":" + std::to_string(survey.last_frame) + ",\"chapters\":[";
    for (size_t i = 0; i < survey.chapters.size(); ++i) {
        const host::Chapter& c = survey.chapters[i];
        out += (i == 0 ? "{" : ",{") + std::string("\"file\":") + json_text(c.name) +
               ",\"name\":" + json_text(host::part_name(c.name)) +
               ",\"frame\":" + std::to_string(c.frame) +
               ",\"time\":" + json_text(host::frame_time_text(c.frame)) + "}";
    }
    return out + "]}";
}

// The straight run's parts, found once: on the page's one machine, so the run is then
// replayed back to the frame it stood at.
bool ensure_survey(PageHost& host) {
    if (host.surveyed) {
        return true;
    }
    host::journal_taken_keys(host.journal);
    const int64_t live_frame = pc::m().clock.last_frame.load();
    host.notices.post("Finding the parts");
    {
        const std::lock_guard<std::mutex> machine(host.machine_lock);
        hold_sound(host.sound_gate, true);
        host.surveyed = host::survey_in_place(host.spec, host.loader, &host.shelf);
    }
    if (host.surveyed) {
        const std::lock_guard<std::mutex> hold(host.asks_lock);
        host.chapters = chapters_json(*host.surveyed);
    }
    page_replay(host, {live_frame, -1, 0}, false);
    return host.surveyed.has_value();
}

void after_seek(PageHost& host, int64_t began_ns) {
    host.ended = !host.loader.running();
    if (host.ended) {
        host.end_frame = pc::m().clock.last_frame.load();
    }
    host.state.store(
        static_cast<uint32_t>(host.ended ? web::RunState::ended : web::RunState::running));
    const int64_t frame = pc::m().clock.last_frame.load();
    host.notices.post(host::seek_place_text(frame));
    host.last_seek_ms.store(static_cast<double>(pc::platform_monotonic_ns() - began_ns) /
                            pc::kNsPerMillisecond);
}

// A start point from the page's link, as pcrun --start-at takes it; a program's name needs
// the parts, found first.
void go_to(PageHost& host, const std::string& text) {
    const int64_t began = pc::platform_monotonic_ns();
    host::StartPoint point;
    const std::string error = host::parse_start_point(text, point, "the link's start");
    if (!error.empty()) {
        host.notices.post(error);
        return;
    }
    int64_t frame = point.frame;
    if (!point.slot.empty()) {
        if (!ensure_survey(host)) {
            host.notices.post("The parts could not be found");
            return;
        }
        const std::string missing =
            host::resolve_start_point(point, *host.surveyed, frame, "the link's start");
        if (!missing.empty()) {
            host.notices.post(missing);
            return;
        }
    }
    host.seeking.store(1);
    page_replay(host, {frame, -1, 0}, true);
    host.seeking.store(0);
    after_seek(host, began);
}

void seek(PageHost& host, const host::SeekRequest& how) {
    const int64_t began = pc::platform_monotonic_ns();
    host.seeking.store(1);
    const host::SeekSteps steps{
        host.notices,
        [&host](const host::SeekTarget& target) { return page_replay(host, target, false); },
        [] { return false; }};
    const std::optional<host::Replayed> done = host::carry_out_seek(how, host.end_frame, steps);
    host.seeking.store(0);
    if (done) {
        after_seek(host, began);
    }
}

void carry_out(PageHost& host, const Ask& ask) {
    switch (ask.kind) {
        case AskKind::key:
            if (!host.ended && !host.transport.paused()) {
                host::pass_viewer_key(host.journal, host.shelf, static_cast<uint8_t>(ask.value),
                                      (ask.value & 0x100) != 0);
            }
            break;
        case AskKind::pause:
            if (host.transport.paused() != (ask.value != 0)) {
                host.transport.toggle_pause();
            }
            break;
        case AskKind::step:
            host.transport.step();
            break;
        case AskKind::seek:
            host.transport.ask_seek(static_cast<host::Seek>(ask.value));
            break;
        case AskKind::go_to:
            go_to(host, ask.text);
            break;
        case AskKind::restart:
            // A fresh run of the show: no key of the old road is kept.
            host.journal = host::KeyJournal{};
            host.shelf.drop_from(0);
            host.end_frame = -1;
            if (host.transport.paused()) {
                host.transport.toggle_pause();
            }
            go_to(host, "0");
            break;
        case AskKind::chapters:
            ensure_survey(host);
            break;
        case AskKind::mute:
            host.transport.toggle_mute();
            break;
        case AskKind::volume:
            host.transport.step_volume(ask.value);
            break;
    }
}

// In real time, as the window's viewer: the page's asks carried out as they come; the loader's
// end leaves its last screen, and seeks and a restart go on from there.
void run_live(PageHost& host) {
    if (!host.start_at.empty()) {
        go_to(host, host.start_at);
    }
    for (;;) {
        const uint32_t seen = host.asked.load();
        std::vector<Ask> asks;
        {
            const std::lock_guard<std::mutex> hold(host.asks_lock);
            asks.swap(host.asks);
        }
        for (const Ask& ask : asks) {
            carry_out(host, ask);
        }
        host.volume.store(host.transport.volume_percent());
        host::journal_taken_keys(host.journal);
        const host::SeekRequest asked = host.transport.take_seek();
        if (asked.kind != host::SeekKind::none) {
            seek(host, asked);
            continue;
        }
        if (!host.ended && (host.loader.poll().has_value() || pc::m().clock.stop.load() != 0)) {
            host::RunResult result;
            result.time_limit = pc::m().clock.stop.load() != 0;
            result.end = host.loader.stop();
            host.exit_code = host::run_exit_code(result);
            host.ended = true;
            host.end_frame = pc::m().clock.last_frame.load();
            host.state.store(static_cast<uint32_t>(web::RunState::ended));
        }
        pc::futex_wait_for(&host.asked, seen, kAskPollNs);
    }
}

void* run_show(void*) {
    PageHost& host = page();
    const std::string error = host.loader.start(host.spec.program);
    if (!error.empty()) {
        host.error = "cannot start the loader";
        host.exit_code = host::kExitHostFailure;
        host.state.store(static_cast<uint32_t>(web::RunState::ended));
        return nullptr;
    }
    if (pc::in_virtual_time()) {
        run_headless(host);
    } else {
        run_live(host);
    }
    return nullptr;
}

// A reading of the machine from the page's thread; otherwise while a seek replaces it.
template <typename Read>
auto read_machine(Read read, decltype(read()) otherwise) {
    const std::unique_lock<std::mutex> machine(page().machine_lock, std::try_to_lock);
    return machine.owns_lock() && pc::machine() != nullptr ? read() : otherwise;
}

// A text the run's thread keeps, copied for the page's thread to read.
const char* hand_over(const std::string& kept, std::string& copy) {
    const std::lock_guard<std::mutex> hold(page().asks_lock);
    copy = kept;
    return copy.c_str();
}

void post_ask(Ask ask) {
    PageHost& host = page();
    {
        const std::lock_guard<std::mutex> hold(host.asks_lock);
        host.asks.push_back(std::move(ask));
    }
    host.asked.fetch_add(1);
    pc::futex_wake_all(&host.asked);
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

// The run's states, the seeks and the sound ring's fields, as JSON (web/page_interface.h).
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_interface() {
    std::string& json = page().interface_json;
    if (json.empty()) {
        json = "{\"runStates\":" + json_object(web::kRunStates, named_value) +
               ",\"seeks\":" + json_object(web::kSeeks, named_value) +
               ",\"soundRing\":" + json_object(web::kSoundRingFields, ring_field) + "}";
    }
    return json.c_str();
}

// A file of the show directory, from the page's download; the page frees bytes after.
EMSCRIPTEN_KEEPALIVE void korvelta_web_add_file(const char* name, const uint8_t* bytes, int size) {
    pc::web_add_file(std::string(kShowDirPrefix) + name, bytes, static_cast<size_t>(size), false);
}

// Starts the show; returns an error text, empty when it runs. headless: virtual time with
// every frame recorded into frame_log (a path of the module's file system). start_at: where
// the live run starts to be shown, as pcrun --start-at takes it; empty for the start.
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_start(int headless, const char* keys,
                                                    double max_seconds, const char* frame_log,
                                                    const char* start_at) {
    PageHost& host = page();
    if (host.state.load() != static_cast<uint32_t>(web::RunState::idle)) {
        return "the show has already run in this page";
    }
    for (int i = 0; i < pc::kWebProgramCount; ++i) {
        pc::web_add_file(std::string(kShowDirPrefix) + pc::kWebPrograms[i].file_name, nullptr, 0,
                         true);
    }
    pc::MachineConfig& config = host.spec.machine;
    config.virtual_time = headless != 0 ? 1 : 0;
    config.window = headless != 0 ? 0 : 1;
    config.max_machine_ns = static_cast<int64_t>(max_seconds * pc::kNsPerSecond);
    host.spec.keys = keys;
    host.spec.program = {kLoader, {}, kShowDir};
    host.start_at = headless != 0 ? "" : start_at;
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
    PageHost& host = page();
    const std::unique_lock<std::mutex> machine(host.machine_lock, std::try_to_lock);
    if (!machine.owns_lock() || pc::machine() == nullptr) {
        return -1;  // a seek replaces the machine: the picture shown stays
    }
    // A frame shown already is not copied again.
    const pc::FrameSlot* newest = pc::newest_frame_slot();
    if (newest == nullptr || newest->number == host.shown ||
        !pc::read_frame_slot(*newest, host.frame) || host.frame.number == host.shown) {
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
    return read_machine([] { return static_cast<double>(pc::m().clock.frames_missed.load()); },
                        -1.0);
}

// 1 while the program in front waits in interrupt 16h for a key.
EMSCRIPTEN_KEEPALIVE int korvelta_web_key_wait() {
    if (page().seeking.load() != 0) {
        return 0;
    }
    return read_machine(
        [] {
            const pc::Machine& mach = pc::m();
            const int32_t waiting = mach.keyboard.key_wait_pid.load();
            return waiting != 0 && waiting == mach.foreground_pid.load() ? 1 : 0;
        },
        0);
}

// A scan code, make or break; 0x100 marks one after the extended prefix.
EMSCRIPTEN_KEEPALIVE void korvelta_web_key(int code) {
    post_ask({AskKind::key, code, {}});
}

EMSCRIPTEN_KEEPALIVE void korvelta_web_pause(int paused) {
    post_ask({AskKind::pause, paused != 0 ? 1 : 0, {}});
}
EMSCRIPTEN_KEEPALIVE void korvelta_web_step() {
    post_ask({AskKind::step, 0, {}});
}
// A host::Seek, by the number korvelta_web_interface gives its name.
EMSCRIPTEN_KEEPALIVE void korvelta_web_seek(int seek) {
    if (seek > 0 && seek <= static_cast<int>(host::Seek::next_part)) {
        post_ask({AskKind::seek, seek, {}});
    }
}
// A start point as pcrun --start-at takes it: "83.5", "1:23.5", "@FRAME" or a program's name.
EMSCRIPTEN_KEEPALIVE void korvelta_web_go_to(const char* where) {
    post_ask({AskKind::go_to, 0, where});
}
EMSCRIPTEN_KEEPALIVE void korvelta_web_restart() {
    post_ask({AskKind::restart, 0, {}});
}
// The parts are found (once) and korvelta_web_chapters gives them.
EMSCRIPTEN_KEEPALIVE void korvelta_web_find_chapters() {
    post_ask({AskKind::chapters, 0, {}});
}
EMSCRIPTEN_KEEPALIVE void korvelta_web_toggle_mute() {
    post_ask({AskKind::mute, 0, {}});
}
EMSCRIPTEN_KEEPALIVE void korvelta_web_step_volume(int direction) {
    post_ask({AskKind::volume, direction > 0 ? 1 : -1, {}});
}

// What the transport stands at, for the page's controls.
EMSCRIPTEN_KEEPALIVE int korvelta_web_volume() {
    return page().volume.load();
}
EMSCRIPTEN_KEEPALIVE int korvelta_web_seeking() {
    return static_cast<int>(page().seeking.load());
}
// How long the last seek took, from the ask to the target reached, in milliseconds.
EMSCRIPTEN_KEEPALIVE double korvelta_web_last_seek_ms() {
    return page().last_seek_ms.load();
}

// The host core's notice to show now (where a seek went, nothing there), or empty.
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_notice() {
    PageHost& host = page();
    host.notice = host.notices.take_for_drawing().value_or("");
    return host.notice.c_str();
}

// The straight run's parts as JSON ({lastFrame, chapters: [{file, name, frame, time}]}), or
// empty until they are found.
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_chapters() {
    PageHost& host = page();
    return hand_over(host.chapters, host.chapters_shown);
}

// "FRAME HASH" of the picture the last seek landed on, or empty before any.
EMSCRIPTEN_KEEPALIVE const char* korvelta_web_landed() {
    PageHost& host = page();
    return hand_over(host.landed, host.landed_shown);
}

EMSCRIPTEN_KEEPALIVE double korvelta_web_frames_written() {
    return read_machine([] { return static_cast<double>(pc::m().frames.written.load()); }, -1.0);
}

// Where the worklet's gate lies: two 32-bit words, held then busy.
EMSCRIPTEN_KEEPALIVE const SoundGate* korvelta_web_sound_gate() {
    return &page().sound_gate;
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
// It stays there for the page's life: a seek renews the machine in the same block.
EMSCRIPTEN_KEEPALIVE const pc::SoundRing* korvelta_web_sound_ring() {
    return read_machine([]() -> const pc::SoundRing* { return &pc::m().sound; }, nullptr);
}

}  // extern "C"
