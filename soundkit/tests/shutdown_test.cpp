// The kit's shut-down routines: last registered first, each once, on every way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/interrupts.h"
#include "pc/machine.h"
#include "soundkit/channels.h"
#include "soundkit/player.h"
#include "soundkit/shutdown_list.h"
#include "soundkit/sound_startup.h"
#include "soundkit/tests/fixture_module.h"
#include "soundkit/tests/kit_process.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using soundkit_testing::Card;
using soundkit_testing::ExitStatusOf;

enum class Way { normal_end, exit_code, runtime_error };

// A way to end the program and the exit status the parent must see for it.
struct WayOut {
    const char* label;
    Way way;
    int status;
};

void PrintTo(const WayOut& w, std::ostream* out) {
    *out << w.label;
}

const WayOut kWays[] = {{"normal_end", Way::normal_end, 0},
                        {"exit_code", Way::exit_code, 1},
                        {"runtime_error", Way::runtime_error, 100}};

// The cases need no break because each call ends the process; the last line covers a value outside
// the enum and keeps the function from returning.
[[noreturn]] void Leave(Way way) {
    switch (way) {
        case Way::normal_end:
            pc::dos_terminate(0);
        case Way::exit_code:
            pc::dos_terminate(1);
        case Way::runtime_error:
            pc::runtime_error(pc::kRuntimeDiskRead);
    }
    pc::dos_terminate(0);
}

std::string Dir(const std::string& name) {
    return testing_support::fresh_dir("shutdown-" + name);
}

// Opens, appends and closes for each line, so the text is on disk even if the process ends right
// after. The name is relative to the child's directory; the parent reads the file through Log with
// the full path.
void Note(const std::string& text) {
    std::ofstream("shutdown.log", std::ios::app) << text << "\n";
}

std::string Log(const std::string& dir) {
    std::ifstream in(dir + "/shutdown.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shut-down routines here are lambdas without captures, so the vector they compare with has to
// be a global. It is set in the child only.
pc::InterruptHandler g_bios_timer = nullptr;

// Writes the whole state as one line, so the test can compare before and after as plain text.
void NoteState(const char* when) {
    std::ostringstream s;
    s << when << " playing=" << soundkit::ModulePlaying() << " divisor=" << pc::m().timer.divisor
      << " own_vector=" << (pc::get_vector(pc::kTimerVector) == g_bios_timer)
      << " output_ended=" << int(pc::m().sound.ended.load());
    Note(s.str());
}

class Shutdown : public ::testing::TestWithParam<WayOut> {};

// The exact comparison of the log proves order and count together: a routine run twice would add a
// line, and a skipped one would lose it.
TEST_P(Shutdown, RoutinesRunLastRegisteredFirstAndOnce) {
    const WayOut w = GetParam();
    const std::string dir = Dir(std::string("list-") + w.label);
    const int status = ExitStatusOf(Card(pc::SoundCard::sb16, 0x220, 5, 1), dir, [&] {
        soundkit::AddShutdownRoutine([] { Note("output"); });
        soundkit::AddShutdownRoutine([] { Note("timer"); });
        soundkit::AddShutdownRoutine([] { Note("player"); });
        Leave(w.way);
    });
    EXPECT_EQ(status, w.status);
    EXPECT_EQ(Log(dir), "player\ntimer\noutput\n");
}

// The start-up's own routines: before the way out the music plays from the timer; after
// it, the player is stopped, the timer is back at the BIOS rate with the vector it had, and
// the card's output has ended.
TEST_P(Shutdown, TheStartupsRoutinesTakeDownWhatItSetUp) {
    const WayOut w = GetParam();
    const std::string dir = Dir(std::string("kit-") + w.label);
    fs::copy_file(FIXTURE_PART, dir + "/korvel19.dat");
    std::ofstream(dir + "/korvelta.mod", std::ios::binary) << soundkit_testing::FixtureModule();
    const int status = ExitStatusOf(Card(pc::SoundCard::sb16, 0x220, 5, 1), dir, [&] {
        // Must be read before SoundStartup, which puts the kit's own handler in this vector.
        g_bios_timer = pc::get_vector(pc::kTimerVector);
        // Registered before the start-up's routines, so it runs after all of them and sees what
        // they left behind.
        soundkit::AddShutdownRoutine([] { NoteState("after"); });
        soundkit::CardRecord record;
        if (soundkit::SoundStartup(20000, 2048, record) != soundkit::kSoundReady) {
            // 50 and 51 differ from every expected status, so a failed set-up cannot pass for a
            // way out and shows which stage failed.
            pc::dos_terminate(50);
        }
        // Registered last, so it runs first, while the music still plays.
        soundkit::AddShutdownRoutine([] { NoteState("before"); });
        soundkit::Module* module = soundkit::LoadModule("korvelta.mod");
        if (module == nullptr || !soundkit::StartOutput(record) ||
            !soundkit::OpenChannels(0, module->channels) ||
            !soundkit::PlayModule(module, soundkit::kPlayFromStart)) {
            pc::dos_terminate(51);
        }
        Leave(w.way);
    });
    EXPECT_EQ(status, w.status);
    // Divisor 11931 is the player's rate; 0 is how the timer chip is told 65536, the BIOS rate.
    EXPECT_EQ(Log(dir),
              "before playing=1 divisor=11931 own_vector=0 output_ended=0\n"
              "after playing=0 divisor=0 own_vector=1 output_ended=1\n");
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(WaysOut, Shutdown, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
