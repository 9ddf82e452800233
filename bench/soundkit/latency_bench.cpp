// Audio latency and underruns of a whole real-time run, in the window, as pcrun would run it:
//   soundkit_latency_bench SHOW_DIR [LOADER ARGS...]
// Enter is pressed every three seconds, which answers the setup program's questions and is
// ignored by the parts. The loader plays into the machine's sound ring; the host's audio device
// drains it. Sampled every millisecond, the ring's backlog is the wait from the mixer to the audio
// callback, the card's buffer that the mixer fills ahead of the clock included; the callback
// itself measures how late the device plays the samples against their machine time.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/audio_device.h"
#include "host/window.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/console_font.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/sound_output.h"

namespace {

constexpr int kPumpMs = 1;
constexpr int64_t kEnterEveryNs = 3 * pc::kNsPerSecond;
constexpr uint8_t kEnterMake = 0x1C;
// The device's first callbacks come when its stream has started; the steady state from then.
constexpr double kSteadyFromSeconds = 3.0;

// Forks and runs the loader from dir; only the parent returns, with the child's pid. The machine
// must exist before the call, since the child uses it between fork and exec.
pid_t StartLoader(const std::string& dir, char** args, int count) {
    std::fflush(stdout);
    const pid_t owner = getpid();
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    if (chdir(dir.c_str()) != 0) {
        // _exit ends the child without running the parent's exit handlers or flushing its copied
        // stdio buffers.
        _exit(2);
    }
    // exec keeps the pid, so the value stored here stays right for the loader.
    pc::m().foreground_pid.store(getpid());
    setenv("KORVELTA_PARENT_PID", std::to_string(owner).c_str(), 1);
    std::vector<char*> argv = {const_cast<char*>("./korvelta.exe")};
    argv.insert(argv.end(), args, args + count);
    // execv needs the list to end in a null pointer.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(2);
}

// Sorts its own copy, so the caller's samples stay in time order. The index is rounded down: 200
// samples at p = 0.99 give 197.01, so element 197; p = 1.0 gives the maximum, and no samples give
// 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SHOW_DIR [LOADER ARGS...]\n", argv[0]);
        return 2;
    }
    pc::MachineConfig config;
    config.virtual_time = 0;
    if (pc::create_machine(config) < 0) {
        return 3;
    }
    pc::load_console_font(pc::kConsoleFont16, 16, pc::m().font_8x16);
    pc::load_console_font(pc::kConsoleFont8, 8, pc::m().font_8x8);
    pc::start_clock();
    pc::bios_set_video_mode(pc::kTextMode3);
    host::Notices notices;
    host::Window window_shown(notices);
    host::AudioDevice device;
    const std::string window = window_shown.open({false, 2, "Korvelta audio latency"});
    const std::string audio = device.open();
    if (!window.empty() || !audio.empty()) {
        std::fprintf(stderr, "no window or no audio device: %s%s\n", window.c_str(), audio.c_str());
        return 3;
    }
    const pid_t loader = StartLoader(argv[1], argv + 2, argc - 2);
    std::vector<double> backlog_ms;
    std::vector<double> steady_ms;
    std::vector<double> worst_each_second;
    int64_t output_started_ns = -1;
    int64_t next_enter_ns = kEnterEveryNs;
    int64_t first_taken_ns = -1;  // the largest backlog seen in each second of the run
    int status = 0;
    for (;;) {
        if (waitpid(loader, &status, WNOHANG) == loader) {
            break;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kPumpMs)) {
            while (SDL_PollEvent(&event)) {
            }
        }
        window_shown.show_newest();
        if (pc::now_ns() >= next_enter_ns) {
            pc::queue_scan_code(kEnterMake);
            pc::queue_scan_code(kEnterMake | pc::kBreakBit);
            next_enter_ns += kEnterEveryNs;
        }
        const pc::SoundFormat f = pc::m().sound.format;
        if (f.rate != 0 && !pc::m().sound.ended.load()) {
            const double frame_bytes = f.channels * f.bits / 8.0;
            const double ms =
                1000.0 * pc::sound_output_available(pc::SoundReader::device) / frame_bytes / f.rate;
            const int64_t now = pc::now_ns();
            output_started_ns = output_started_ns < 0 ? now : output_started_ns;
            if (first_taken_ns < 0 &&
                pc::m().sound.consumed[static_cast<int>(pc::SoundReader::device)].load() > 0) {
                first_taken_ns = now;
            }
            backlog_ms.push_back(ms);
            if (now - output_started_ns >= kSteadyFromSeconds * pc::kNsPerSecond) {
                steady_ms.push_back(ms);
            }
            const size_t second = static_cast<size_t>(pc::now_ns() / pc::kNsPerSecond);
            if (worst_each_second.size() <= second) {
                worst_each_second.resize(second + 1, 0.0);
            }
            worst_each_second[second] = std::max(worst_each_second[second], ms);
        }
    }
    const host::AudioFigures figures = device.figures();
    device.close();
    window_shown.close();
    auto mean_of = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) {
            sum += x;
        }
        return v.empty() ? 0.0 : sum / v.size();
    };
    const double mean = mean_of(steady_ms);
    std::printf("machine time     %.1f s, loader exit %d\n", pc::now_ns() / 1e9,
                WEXITSTATUS(status));
    std::printf("first callback   %.1f ms after the output started (ring backlog then %.1f ms)\n",
                (first_taken_ns - output_started_ns) / 1e6, Percentile(backlog_ms, 1.0));
    std::printf(
        "steady ring      mean %.1f ms, p99 %.1f ms, max %.1f ms (%zu samples from %.0f s on)\n",
        mean, Percentile(steady_ms, 0.99), Percentile(steady_ms, 1.0), steady_ms.size(),
        kSteadyFromSeconds);
    std::printf("mixer to device  p99 %.1f ms (measured by the device's callback)\n",
                figures.latency_p99_ms);
    std::printf("underruns        %d, %.0f ms of sound dropped to keep up\n", figures.underruns,
                figures.dropped_ms);
    std::printf("seconds with a backlog over 40 ms:");
    for (size_t s = 0; s < worst_each_second.size(); ++s) {
        if (worst_each_second[s] > 40.0) {
            std::printf(" %zu (%.0f ms)", s, worst_each_second[s]);
        }
    }
    std::printf("\n");
    return 0;
}
