// A web build: every program is a thread (a Web Worker) of one module, the machine a block of
// its shared memory, waits are Atomics.wait through emscripten's futexes. A program's
// file in the show directory names which of the linked-in programs runs.
#include "pc/platform_web.h"

#include <emscripten/threading.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "pc/process_spawn.h"
#include "pc/program_starts.h"
#include "pc/run_control.h"
#include "pc/time_units.h"

namespace pc {
namespace {
constexpr int kMaxPrograms = 64;
constexpr size_t kProgramStackBytes = 8 << 20;  // what a Linux process gets
constexpr size_t kBlockAlignment = 64;
constexpr double kNsPerMs = 1e6;
constexpr int kCannotJoin = 1;
constexpr int64_t kStopPollNs = 10 * kNsPerMillisecond;

// Plain globals suffice here, as threads share one address space: attaching just hands out this
// pointer.
void* g_block = nullptr;
size_t g_block_bytes = 0;
// Ids start at 1, because 0 marks a free slot and a thread without an id.
std::atomic<int32_t> g_next_id{1};
thread_local int32_t g_id = 0;

struct Child {
    std::atomic<int32_t> id{0};
    pthread_t thread{};
    WebProgramMain main = nullptr;
    std::vector<std::string> words;  // argv[0] first
    std::atomic<uint32_t> done{0};
    std::atomic<uint32_t> claimed{0};  // one thread joins it: its parent, or the run's stop
    std::atomic<uint32_t> halted{0};   // ended by the run's stop, not by itself
    uint8_t code = 0;
};
Child g_children[kMaxPrograms];
// Null in a thread that platform_start_program did not create; such a thread has no slot to report
// its end in.
thread_local Child* g_self = nullptr;

// Threads started ahead by the page's thread, each waiting to be handed one program: a thread
// a program starts itself would be spawned through the page's thread (emscripten's workers
// are its to start), and an EXEC would wait on the page.
constexpr int kSpareThreads = 3;
enum SpareState : uint32_t {
    kSpareEmpty,
    kSpareStarting,
    kSpareWaiting,
    kSpareClaimed,
    kSpareTaken
};
struct Spare {
    std::atomic<uint32_t> state{kSpareEmpty};
    pthread_t thread{};
    Child* child = nullptr;
};
Spare g_spares[kSpareThreads];

int64_t page_ns() {
    return static_cast<int64_t>(emscripten_get_now() * kNsPerMs);
}

// Lower-casing lets "SHOW/Intro.EXE" match a table entry "intro.exe"; table names must therefore
// be lower case.
std::string lower_base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

WebProgramMain find_program(const std::string& path) {
    const std::string name = lower_base_name(path);
    for (int i = 0; i < kWebProgramCount; ++i) {
        if (name == kWebPrograms[i].file_name) {
            return kWebPrograms[i].main;
        }
    }
    return nullptr;
}

void* run_program(void* arg) {
    Child& self = *static_cast<Child*>(arg);
    g_self = &self;
    // Set before main runs, or platform_program_id would draw a fresh number that differs from the
    // id the parent holds.
    g_id = self.id.load();
    m().foreground_pid.store(g_id);
    std::vector<char*> argv;
    for (std::string& w : self.words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const int code = self.main(static_cast<int>(self.words.size()), argv.data());
    std::fflush(stdout);
    platform_end_program(static_cast<uint8_t>(code & 0xFF));
}

void* run_spare(void* arg) {
    Spare& spare = *static_cast<Spare*>(arg);
    for (uint32_t state = spare.state.load(); state != kSpareTaken; state = spare.state.load()) {
        futex_wait_for(&spare.state, state, -1);
    }
    Child* child = spare.child;
    spare.child = nullptr;
    spare.state.store(kSpareEmpty);  // the page starts another
    return run_program(child);
}

// Hands the child to a waiting spare thread; false when none waits.
bool hand_to_spare(Child& child) {
    for (Spare& spare : g_spares) {
        uint32_t waiting = kSpareWaiting;
        if (spare.state.compare_exchange_strong(waiting, kSpareClaimed)) {
            child.thread = spare.thread;
            spare.child = &child;
            spare.state.store(kSpareTaken);
            futex_wake_all(&spare.state);
            return true;
        }
    }
    return false;
}

// The program's thread ends; halted: by the run's stop, not by the program itself.
[[noreturn]] void end_program_thread(bool halted) {
    std::fflush(stdout);
    if (g_self != nullptr) {
        g_self->halted.store(halted ? 1 : 0);
        g_self->done.store(1);
        futex_wake_all(&g_self->done);
    }
    pthread_exit(nullptr);
}

// Joins the child's ended thread; false when another thread has taken that on.
bool reap(Child& child) {
    if (child.claimed.exchange(1) != 0) {
        return false;
    }
    pthread_join(child.thread, nullptr);
    return true;
}

// Ids 64 apart share a slot, such as 1 and 65, so the stored id is compared to keep an old id from
// reaching a newer program.
Child* child_of(int32_t id) {
    Child& c = g_children[id % kMaxPrograms];
    return c.id.load() == id ? &c : nullptr;
}
}  // namespace

void* platform_create_shared_block(size_t bytes) {
    // aligned_alloc wants a multiple of the alignment: 100 bytes become 128. The unrounded size is
    // remembered, because attaching compares against it.
    const size_t rounded = (bytes + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
    void* block = std::aligned_alloc(kBlockAlignment, rounded);
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, rounded);
    g_block = block;
    g_block_bytes = bytes;
    return block;
}

void* platform_attach_shared_block(size_t bytes) {
    return bytes == g_block_bytes ? g_block : nullptr;
}

void platform_release_shared_block(void* block, size_t) {
    if (block == g_block) {
        std::free(g_block);
        g_block = nullptr;
        g_block_bytes = 0;
    }
}

void futex_wait_for(std::atomic<uint32_t>* word, uint32_t expected, int64_t timeout_ns) {
    const double limit_ms = timeout_ns < 0 ? INFINITY : static_cast<double>(timeout_ns) / kNsPerMs;
    emscripten_futex_wait(word, expected, limit_ms);
}

void futex_wake_all(std::atomic<uint32_t>* word) {
    emscripten_futex_wake(word, INT_MAX);
}

int64_t platform_monotonic_ns() {
    return page_ns();
}

void platform_sleep_until(int64_t monotonic_ns) {
    const int64_t wait = monotonic_ns - platform_monotonic_ns();
    if (wait > 0) {
        platform_sleep_for(wait);
    }
}

void platform_sleep_for(int64_t ns) {
    const timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    nanosleep(&ts, nullptr);
}

void web_keep_spare_threads() {
    for (Spare& spare : g_spares) {
        uint32_t empty = kSpareEmpty;
        if (!spare.state.compare_exchange_strong(empty, kSpareStarting)) {
            continue;
        }
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, kProgramStackBytes);
        const int failed = pthread_create(&spare.thread, &attr, run_spare, &spare);
        pthread_attr_destroy(&attr);
        spare.state.store(failed == 0 ? kSpareWaiting : kSpareEmpty);
    }
}

int32_t platform_program_id() {
    if (g_id == 0) {
        g_id = g_next_id.fetch_add(1);
    }
    return g_id;
}

// A page starts no host process (a video's ffmpeg among them): that is refused as the host
// would refuse a program it cannot run.
Spawned spawn_process(const SpawnRequest&) {
    return {0, ENOSYS, false};
}

StartedProgram platform_start_program(const std::string& path,
                                      const std::vector<std::string>& words) {
    const WebProgramMain main = find_program(path);
    if (main == nullptr) {
        return {0, StartError::bad_format};
    }
    const int32_t id = g_next_id.fetch_add(1);
    Child& child = g_children[id % kMaxPrograms];
    if (child.id.load() != 0) {
        return {0, StartError::no_resources};  // as many programs running as fit
    }
    child.claimed.store(0);
    child.halted.store(0);
    child.done.store(0);
    child.id.store(id);
    // Taken before the look at the stop: the run's stop either sees this child or is seen here.
    if (run_stopping()) {
        child.id.store(0);
        platform_halt();
    }
    child.main = main;
    child.words.assign(1, path);
    child.words.insert(child.words.end(), words.begin(), words.end());
    child.code = 0;
    if (hand_to_spare(child)) {
        return {id, StartError::none};
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kProgramStackBytes);
    const int failed = pthread_create(&child.thread, &attr, run_program, &child);
    pthread_attr_destroy(&attr);
    if (failed != 0) {
        child.id.store(0);
        return {0, StartError::no_resources};
    }
    return {id, StartError::none};
}

ProgramEnd platform_poll_program(int32_t id, bool block) {
    Child* child = child_of(id);
    if (child == nullptr) {
        return {true, true, 0};  // not ours to wait for any more: it counts as a plain end
    }
    if (!block && child->done.load() == 0) {
        return {};
    }
    if (!reap(*child)) {
        return {true, false, 0};  // the run's stop joins it: the run is over, and so is this wait
    }
    // Read once joined: a child that announced its end may not have set its code before.
    const ProgramEnd end{true, child->halted.load() == 0, child->code};
    child->id.store(0);
    return end;
}

StartedProgram platform_start_first_program(const std::string& path,
                                            const std::vector<std::string>& args,
                                            const std::string& dir) {
    // One module, one current directory: the page's show directory.
    if (dir != "." && chdir(dir.c_str()) != 0) {
        return {0, StartError::not_runnable, errno};
    }
    note_program_start(path);
    return platform_start_program(path, args);
}

ProgramEnd platform_stop_program(int32_t id) {
    // A thread cannot be ended from outside: the run stops, and each program ends its thread at
    // its next wait. They are all joined before this returns, so that nothing runs over the
    // machine any more and their workers serve the next one.
    Child* child = child_of(id);
    const bool ended_before =
        child == nullptr || (child->done.load() != 0 && child->halted.load() == 0);
    const uint8_t code = child != nullptr ? child->code : 0;
    stop_run();
    for (bool any = true; any;) {
        any = false;
        for (Child& c : g_children) {
            if (c.id.load() == 0) {
                continue;
            }
            any = true;
            if (c.done.load() == 0) {
                futex_wait_for(&c.done, 0, kStopPollNs);
            } else if (reap(c)) {
                c.id.store(0);
            }
        }
    }
    web_close_all_files();
    return ended_before ? ProgramEnd{true, true, code} : ProgramEnd{true, false, 0, 0};
}

int32_t platform_fork_twin() {
    return -1;  // programs are threads of one module: there is no process to copy
}

void platform_end_twin(int32_t) {}

void platform_end_program(uint8_t code) {
    std::fflush(stderr);
    if (g_self != nullptr) {
        g_self->code = code;
    }
    end_program_thread(false);
}

void platform_halt() {
    if (g_self != nullptr) {
        end_program_thread(true);  // halted by the run's stop, which joins it
    }
    std::atomic<uint32_t> never{0};
    for (;;) {
        futex_wait_for(&never, 0, -1);
    }
}

void platform_join_run(int, char** argv) {
    // Fails when no block has been created yet, or when its size, magic or version differs.
    if (!attach_machine_from_environment()) {
        std::fprintf(stderr, "%s: runs only inside the show's page\n", argv[0]);
        platform_end_program(kCannotJoin);
    }
}

}  // namespace pc
