// The cost of the kit's mixing: one timer tick's share of korvelta.mod rendered into the
// card's buffer, per output path. The counter music_x is seconds of music per second of CPU.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pc/machine.h"
#include "soundkit/card_defaults.h"
#include "soundkit/channels.h"
#include "soundkit/player.h"
#include "soundkit/sound_startup.h"

namespace {

struct PathSetup {
    pc::SoundCard card;
    uint16_t port;
    uint8_t id;
};

constexpr uint32_t kTicksPerSecond = 100;

// One machine and one kit per process, as in the loader; a benchmark switches the path by
// starting the kit's output again (the benchmark library calls each benchmark several times:
// the path is started once).
bool StartPath(const PathSetup& p, pc::SoundFormat& format) {
    static bool machine = false;
    static int current = -1;
    if (current == p.id) {
        format = pc::m().sound.format;
        return true;
    }
    if (!machine) {
        pc::MachineConfig config;
        config.virtual_time = 0;  // real time: the ring drops what nobody drains
        config.sound.card = p.card;
        if (pc::create_machine(config) < 0 || chdir(KORVELTA_MODULE_DIR) != 0 ||
            !soundkit::PlayerInit(0)) {
            return false;
        }
        machine = true;
    }
    pc::m().config.sound.card = p.card;
    pc::m().config.sound.port = p.port;
    soundkit::CardRecord r = soundkit::DefaultCardRecord(p.id);
    r.port = p.port;
    const int16_t started = p.id == soundkit::kGravisUltrasound
                                ? soundkit::StartGusPath(r)
                                : soundkit::StartMixerPath(r, 20000, 2048);
    soundkit::Module* module = soundkit::LoadModule("korvelta.mod");
    if (started != soundkit::kSoundReady || module == nullptr || !soundkit::StartOutput(r) ||
        !soundkit::OpenChannels(0, module->channels) ||
        !soundkit::PlayModule(module, soundkit::kPlayFromStart)) {
        return false;
    }
    format = pc::m().sound.format;
    current = p.id;
    return true;
}

void BM_Tick(benchmark::State& state, PathSetup path) {
    pc::SoundFormat format;
    if (!StartPath(path, format)) {
        state.SkipWithError("the kit did not start (is korvelta.mod built?)");
        return;
    }
    const uint32_t bytes = format.rate / kTicksPerSecond * format.channels * format.bits / 8;
    std::vector<uint8_t> buffer(bytes);
    for (auto _ : state) {
        soundkit::RenderTick(buffer.data(), bytes);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["music_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / kTicksPerSecond, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(format.rate) + " Hz " + std::to_string(format.channels) + "ch " +
                   std::to_string(format.bits) + "-bit");
}

}  // namespace

BENCHMARK_CAPTURE(BM_Tick, sb16_stereo16,
                  PathSetup{pc::SoundCard::sb16, 0x220, soundkit::kSoundBlaster16});
BENCHMARK_CAPTURE(BM_Tick, sbpro_stereo8,
                  PathSetup{pc::SoundCard::sbpro, 0x220, soundkit::kSoundBlasterPro});
BENCHMARK_CAPTURE(BM_Tick, sb_mono8, PathSetup{pc::SoundCard::sb, 0x220, soundkit::kSoundBlaster});
BENCHMARK_CAPTURE(BM_Tick, gus_44100,
                  PathSetup{pc::SoundCard::gus, 0x240, soundkit::kGravisUltrasound});

BENCHMARK_MAIN();
