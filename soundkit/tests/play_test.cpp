// The timer-driven player: each tick renders its share, so the card receives exactly the
// module as libxmp renders it, frame for frame in machine time, in the card's format.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pc/clock.h"
#include "pc/interrupts.h"
#include "pc/machine.h"
#include "pc/sound_output.h"
#include "pc/timer.h"
#include "soundkit/card_defaults.h"
#include "soundkit/channels.h"
#include "soundkit/player.h"
#include "soundkit/sound_startup.h"
#include "soundkit/tests/fixture_module.h"
#include "soundkit/tests/kit_process.h"
#include "soundkit/timer_service.h"
#include "tests/support/program_run.h"

namespace {

using pc::SoundCard;
using soundkit::CardRecord;
using soundkit_testing::Card;
using soundkit_testing::InFreshProcess;

constexpr int64_t kSecond = pc::kNsPerSecond;

// A directory of the test's own (tests run in parallel) holding the fixture module.
std::string ModuleDir() {
    // Needs a running test, and must be called before the fork. Parameterized names contain
    // slashes, which would make nested directories, so they turn into dashes:
    // "play-Cards-Play-...-sb".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("play-") + test->test_suite_name() + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::filesystem::path dir = testing_support::fresh_dir(name);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // child opens it.
    std::ofstream(dir / "korvelta.mod", std::ios::binary) << soundkit_testing::FixtureModule();
    return dir.string();
}

// Machine time passes as in the loader's waits: every timer tick is served on the way. No
// recorder runs here, so the frames the clock publishes are taken as they come.
void RunFor(int64_t ns) {
    const int64_t end = pc::now_ns() + ns;
    while (pc::now_ns() < end) {
        // Stepping no further than the next tick lets each interrupt be served at its due time; a
        // single jump to the end would serve them late. The last step may stop between two ticks.
        pc::advance_to(std::min(end, pc::next_timer_tick_ns()));
        pc::m().frames.consumed.store(pc::m().frames.written.load());
        pc::service_interrupts();
    }
}

// The machine time of the last timer tick at or before time_ns, the timer having been set at 0.
int64_t LastTickAt(int64_t time_ns) {
    // Nanoseconds times the input rate outgrow 64 bits on long runs, hence the 128-bit products.
    const __int128 per_tick = static_cast<__int128>(soundkit::kPlayerTimerDivisor) * kSecond;
    int64_t k = static_cast<int64_t>(static_cast<__int128>(time_ns) * pc::kTimerInputHz / per_tick);
    auto at = [&](int64_t n) {
        // Rounded up exactly as TimerTickTime does, or the two could differ by a nanosecond. Tick
        // 1 falls at 9999313 ns, and for 1.5 s the result is tick 150 at 1499896915 ns.
        return static_cast<int64_t>((n * per_tick + pc::kTimerInputHz - 1) / pc::kTimerInputHz);
    };
    while (at(k) > time_ns) {
        --k;
    }
    return at(k);
}

// Empties the reader's queue, so a second call returns only what was played since the first.
std::vector<uint8_t> TakeOutput() {
    std::vector<uint8_t> bytes(pc::sound_output_available(pc::SoundReader::wav));
    pc::sound_output_take(pc::SoundReader::wav, bytes.data(), bytes.size());
    return bytes;
}

// Renders the same module in one call, where the player works tick by tick; equal bytes show that
// the tick boundaries leave no trace. If loading or starting fails, the buffer stays all zero.
std::vector<uint8_t> Reference(const pc::SoundFormat& f, size_t bytes) {
    const std::string mod = soundkit_testing::FixtureModule();
    xmp_context ctx = xmp_create_context();
    std::vector<uint8_t> out(bytes);
    // libxmp's default is signed 16-bit stereo, so only the 8-bit and mono cards need flags.
    int flags = f.bits == 8 ? XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED : 0;
    flags |= f.channels == 1 ? XMP_FORMAT_MONO : 0;
    if (xmp_load_module_from_memory(ctx, mod.data(), static_cast<long>(mod.size())) == 0 &&
        xmp_start_player(ctx, static_cast<int>(f.rate), flags) == 0) {
        xmp_play_buffer(ctx, out.data(), static_cast<int>(out.size()), 0);
        xmp_end_player(ctx);
        xmp_release_module(ctx);
    }
    xmp_free_context(ctx);
    return out;
}

// One card with the record id that drives it and the format it is expected to receive.
struct Path {
    const char* label;
    pc::SoundCardConfig card;
    uint8_t id;
    pc::SoundFormat format;
};

// GoogleTest finds this by argument type and prints the label instead of the raw bytes of a Path.
void PrintTo(const Path& p, std::ostream* out) {
    *out << p.label;
}

const Path kPaths[] = {
    {"sb", Card(SoundCard::sb, 0x220, 7, 1), soundkit::kSoundBlaster, {20000, 1, 8}},
    {"sbpro", Card(SoundCard::sbpro, 0x220, 7, 1), soundkit::kSoundBlasterPro, {20000, 2, 8}},
    {"sb16", Card(SoundCard::sb16, 0x220, 5, 1), soundkit::kSoundBlaster16, {20000, 2, 16}},
    {"gus", Card(SoundCard::gus, 0x240, 11, 1), soundkit::kGravisUltrasound, {44100, 2, 16}},
};

// Brings the kit up in the order the calls depend on: sound path, timer, player, module, output,
// channels, play. A failed ASSERT returns from this function only, so the calling body runs on,
// but the failure still reaches the child's exit status.
void StartKit(const Path& p) {
    pc::sound_output_attach(pc::SoundReader::wav);  // the test reads what the card plays
    CardRecord r = soundkit::DefaultCardRecord(p.id);
    r.port = p.card.port;
    const int16_t started = p.id == soundkit::kGravisUltrasound
                                ? soundkit::StartGusPath(r)
                                : soundkit::StartMixerPath(r, 20000, 2048);
    ASSERT_EQ(started, soundkit::kSoundReady);
    soundkit::TimerInit();
    ASSERT_TRUE(soundkit::PlayerInit(0));
    // TimerAddRoutine refuses a routine until TimerInit has taken the vector.
    ASSERT_TRUE(soundkit::TimerAddRoutine(soundkit::PlayerTick, soundkit::kPlayerTimerDivisor));
    EXPECT_EQ(pc::m().timer.divisor, soundkit::kPlayerTimerDivisor);
    // The relative name works because the child has already changed into ModuleDir's directory.
    soundkit::Module* module = soundkit::LoadModule("korvelta.mod");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->channels, 4);
    ASSERT_TRUE(soundkit::StartOutput(r));
    ASSERT_TRUE(soundkit::OpenChannels(0, module->channels));
    ASSERT_TRUE(soundkit::PlayModule(module, soundkit::kPlayFromStart));
}

class Play : public ::testing::TestWithParam<Path> {};

TEST_P(Play, TheCardGetsExactlyTheRenderedModule) {
    const Path p = GetParam();
    InFreshProcess(p.card, ModuleDir(), [&] {
        StartKit(p);
        // 1.5 s stays inside the first pattern, which lasts 7.68 s.
        RunFor(kSecond + kSecond / 2);
        const pc::SoundFormat& f = pc::m().sound.format;
        EXPECT_EQ(f.rate, p.format.rate);
        EXPECT_EQ(f.channels, p.format.channels);
        EXPECT_EQ(f.bits, p.format.bits);
        const size_t frame = f.channels * f.bits / 8;
        const std::vector<uint8_t> got = TakeOutput();
        // The player renders only on ticks, so the time after the last one counts for nothing:
        // with the clock at 1.5 s, 1499896915 ns at 20000 Hz give 29997 whole frames.
        const int64_t frames = static_cast<int64_t>(
            static_cast<__int128>(LastTickAt(pc::now_ns())) * f.rate / kSecond);
        ASSERT_EQ(got.size(), frames * frame) << "every frame due by the last tick, no more";
        const uint8_t silence = f.bits == 8 ? 0x80 : 0x00;
        // Without this check, a player and a reference that were both silent would pass the
        // comparison below.
        EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](uint8_t b) { return b != silence; }));
        EXPECT_TRUE(got == Reference(f, got.size()));
    });
}

// Silence must arrive as samples and not as missing output, so both halves check the amount of
// data as well as its value.
TEST_P(Play, VolumeZeroAndStopLeaveSilenceAndTheCardKeepsPlaying) {
    const Path p = GetParam();
    InFreshProcess(p.card, ModuleDir(), [&] {
        StartKit(p);
        RunFor(kSecond / 2);
        // Drops the half second played at full volume, so that faded holds only output from after
        // the change.
        TakeOutput();
        const uint8_t silence = pc::m().sound.format.bits == 8 ? 0x80 : 0x00;
        const size_t per_second = pc::m().sound.format.rate * pc::m().sound.format.channels *
                                  pc::m().sound.format.bits / 8;
        soundkit::SetVolume(0);
        RunFor(kSecond / 10);
        std::vector<uint8_t> faded = TakeOutput();
        // Allows a tenth of the 100 ms to be missing, since the last tick may lie some 10 ms back:
        // 7200 of 8000 bytes at 80000 a second. It also keeps the silence check from passing on an
        // empty vector.
        ASSERT_GE(faded.size(), per_second / 10 - per_second / 100);
        // The player takes a new volume at its next frame (20 ms at 125 BPM).
        EXPECT_TRUE(std::all_of(faded.begin() + faded.size() / 2, faded.end(),
                                [&](uint8_t b) { return b == silence; }));
        // Volume goes back up first, so the silence that follows must come from the stop.
        soundkit::SetVolume(soundkit::kMaxVolume);
        soundkit::StopModule();
        RunFor(kSecond / 10);
        const std::vector<uint8_t> stopped = TakeOutput();
        EXPECT_GE(stopped.size(), per_second / 10 - per_second / 100);
        EXPECT_TRUE(
            std::all_of(stopped.begin(), stopped.end(), [&](uint8_t b) { return b == silence; }));
    });
}

INSTANTIATE_TEST_SUITE_P(Cards, Play, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Player, AFileThatIsNoModuleDoesNotLoad) {
    const std::string dir = ModuleDir();
    // 3000 bytes are longer than a module's header, so the file fails on its content and not for
    // being tiny.
    std::ofstream(std::filesystem::path(dir) / "garbage.mod", std::ios::binary)
        << std::string(3000, 'x');
    InFreshProcess(Card(SoundCard::sb16, 0x220, 5, 1), dir, [] {
        ASSERT_TRUE(soundkit::PlayerInit(0));
        EXPECT_EQ(soundkit::LoadModule("garbage.mod"), nullptr);
        EXPECT_EQ(soundkit::LoadModule("missing.mod"), nullptr);
        EXPECT_NE(soundkit::LoadModule("KORVELTA.MOD"), nullptr)
            << "DOS names match without regard to case";
    });
}

}  // namespace
