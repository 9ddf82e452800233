// The host core and the viewer's key table, in numbers: no window, no program.
#include <gtest/gtest.h>

#include "host/core/exit_codes.h"
#include "host/core/key_journal.h"
#include "host/core/notices.h"
#include "host/core/seeking.h"
#include "host/core/transport.h"
#include "host/host_keys.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace {

struct KeyCase {
    SDL_Scancode key;
    SDL_Keycode character;
    Uint16 modifiers;
    bool down;
    bool hurrying;
    host::HostKey want;
};

TEST(HostKeys, OnlyAltCtrlAndPauseAreTheViewers) {
    using host::HostKey;
    const KeyCase cases[] = {
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LALT, true, false, HostKey::seek_back},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RALT, true, false, HostKey::seek_forward},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LALT, true, false, HostKey::previous_part},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LALT, false, false, HostKey::next_part},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true, false, HostKey::fullscreen},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT, true, false, HostKey::volume_up},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LALT, true, false, HostKey::volume_down},
        {SDL_SCANCODE_P, SDLK_p, KMOD_LALT, true, false, HostKey::pause},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, true, false, HostKey::pause},
        {SDL_SCANCODE_PERIOD, SDLK_PERIOD, KMOD_LALT, true, false, HostKey::step},
        // Dvorak: P prints where a US keyboard has R, and the US P key prints L.
        {SDL_SCANCODE_R, SDLK_p, KMOD_LALT, true, false, HostKey::pause},
        {SDL_SCANCODE_P, SDLK_l, KMOD_LALT, true, false, HostKey::machine},
        // AZERTY: the period is a shifted key; the key where a US keyboard has it still steps.
        {SDL_SCANCODE_PERIOD, SDLK_COLON, KMOD_LALT, true, false, HostKey::step},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT, true, false, HostKey::fast_forward},
        // Alt went up first: the release of F12 still ends the fast-forward...
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, false, true, HostKey::fast_forward},
        // ...but without one held F12 is the machine's.
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, false, false, HostKey::machine},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, true, false, HostKey::machine},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, true, false, HostKey::help},
        {SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, true, false, HostKey::screenshot},
        {SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL | KMOD_LALT, true, false, HostKey::screenshot},
        {SDL_SCANCODE_F6, SDLK_F6, KMOD_RCTRL, true, false, HostKey::wav},
        {SDL_SCANCODE_F7, SDLK_F7, KMOD_LCTRL, true, false, HostKey::video},
        {SDL_SCANCODE_F8, SDLK_F8, KMOD_LCTRL, true, false, HostKey::mute},
        {SDL_SCANCODE_F9, SDLK_F9, KMOD_LCTRL, true, false, HostKey::quit},
        // Ctrl+F10 would reach a program as F10 and end the show: kept from the machine.
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, true, false, HostKey::kept},
        {SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, true, false, HostKey::slower},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL, true, false, HostKey::faster},
        {SDL_SCANCODE_F5, SDLK_F5, KMOD_LALT, true, false, HostKey::machine},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, true, false, HostKey::machine},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, true, false, HostKey::machine},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, true, false, HostKey::machine},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, true, false, HostKey::machine},
        {SDL_SCANCODE_P, SDLK_p, KMOD_LSHIFT, true, false, HostKey::machine},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(host::host_key(c.key, c.character, c.modifiers, c.down, c.hurrying), c.want)
            << SDL_GetScancodeName(c.key) << " with modifiers " << c.modifiers;
    }
    EXPECT_EQ(host::seek_of(host::HostKey::seek_back), host::Seek::back);
    EXPECT_EQ(host::seek_of(host::HostKey::next_part), host::Seek::next_part);
    EXPECT_EQ(host::seek_of(host::HostKey::pause), host::Seek::none);
}

TEST(SeekTarget, StepsAndPartsFromTheLiveFrame) {
    const int64_t step = pc::frame_at(host::kSeekStepNs);
    ASSERT_EQ(step, 700);  // ten seconds at 70.086 Hz
    const int64_t grace = pc::frame_at(2 * pc::kNsPerSecond);
    const pc::ProgramStart starts[] = {
        {1, "korvel19.dat"}, {900, "korvelt2.dat"}, {2000, "korvelt3.dat"}};
    using host::SeekKind;
    struct Case {
        SeekKind kind;
        int32_t steps;
        int64_t live;
        int64_t frame;
        int32_t start_index;
    };
    const Case cases[] = {
        {SeekKind::time, -1, 300, 0, -1},  // not before the start
        {SeekKind::time, -1, 2500, 2500 - step, -1},
        {SeekKind::time, 1, 2500, 2500 + step, -1},
        {SeekKind::time, 5, 2500, 2500 + 5 * step, -1},  // five presses, 50 s
        // The part in front, unless it began only just now: then the one before.
        {SeekKind::part, -1, 2500, 2000, -1},
        {SeekKind::part, -1, 2000 + grace - 1, 900, -1},
        {SeekKind::part, -1, 2000 + grace, 2000, -1},
        {SeekKind::part, -2, 2500, 900, -1},
        {SeekKind::part, -9, 2500, 0, -1},
        {SeekKind::part, -1, 5, 0, -1},
        // The next parts are the next starts the run makes, found by running on.
        {SeekKind::part, 1, 2500, -1, 3},
        {SeekKind::part, 2, 2500, -1, 4},
    };
    for (const Case& c : cases) {
        const host::SeekTarget t = host::seek_target({c.kind, c.steps}, c.live, starts, 3);
        EXPECT_EQ(t.frame, c.frame) << c.steps << " from " << c.live;
        EXPECT_EQ(t.start_index, c.start_index) << c.steps << " from " << c.live;
    }
    EXPECT_EQ(host::seek_target({SeekKind::part, 1}, 2500, starts, 3).search_from, 2500);
}

TEST(KeyJournal, KeepsTimeOrderAndANewKeyReplacesTheRoadAhead) {
    host::KeyJournal journal;
    journal.add(300, 0x1C);
    journal.add(100, 0x01);
    journal.add(200, 0x81);
    journal.add_answers({{150, 0x1C}, {250, 0x9C}});
    std::vector<int64_t> times;
    for (const pc::ScriptedKey& k : journal.keys()) {
        times.push_back(k.time_ns);
    }
    EXPECT_EQ(times, (std::vector<int64_t>{100, 150, 200, 250, 300}));
    // A key of the viewer's own at 200 replaces the road from there, the key at 200 with it.
    EXPECT_TRUE(journal.take_new_road(200));
    ASSERT_EQ(journal.keys().size(), 2u);
    EXPECT_EQ(journal.keys().back().scan_code, 0x1C);
    EXPECT_FALSE(journal.take_new_road(400));  // no road ahead there: nothing to replace
}

TEST(KeyJournal, FrameHashesByNumber) {
    host::KeyJournal journal;
    journal.note_frame(5, 0xABC);
    journal.note_frame(-1, 0x1);
    EXPECT_EQ(journal.frame_hash(5), 0xABCu);
    EXPECT_FALSE(journal.frame_hash(4).has_value());
    EXPECT_FALSE(journal.frame_hash(6).has_value());
    EXPECT_FALSE(journal.frame_hash(-1).has_value());
}

TEST(ExitCodes, TheProgramsOwnUnlessTheHostEndedTheRun) {
    struct Case {
        host::RunResult result;
        int want;
    };
    const Case cases[] = {
        {{{true, true, 11, 0}, false, 0, false}, 11},
        {{{true, false, 0, 11}, false, 0, false}, 128 + 11},  // died on SIGSEGV
        {{{true, false, 0, 9}, true, 0, false}, host::kExitTimeLimit},
        {{{true, false, 0, 9}, false, 2, false}, 128 + 2},  // Ctrl+C
        {{{true, false, 0, 9}, false, 0, true}, 0},         // the viewer quit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::run_exit_code(c.result), c.want);
    }
}

TEST(Notices, ANewNoticeIsDueOnceAndAtMostOneLine) {
    host::Notices notices;
    EXPECT_FALSE(notices.due());
    EXPECT_FALSE(notices.take_for_drawing().has_value());
    notices.post("Paused\nsecond line");
    EXPECT_TRUE(notices.due());
    EXPECT_EQ(notices.take_for_drawing(), "Paused");
    EXPECT_FALSE(notices.due());
    EXPECT_TRUE(notices.showing());
    // A second notice waits its turn behind the one shown.
    notices.post("Nothing there");
    EXPECT_EQ(notices.take_for_drawing(), "Paused");
}

// The transport drives a real-time machine's clock.
class TransportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (pc::machine() == nullptr) {
            pc::MachineConfig config;
            config.window = 1;
            ASSERT_EQ(pc::create_machine(config), 0);
            pc::start_clock();
        }
    }
    void SetUp() override { pc::set_clock_rate(pc::kRealTimeRate); }
    host::Notices notices;
    host::Transport transport{notices};
};

TEST_F(TransportTest, PauseStopsTheClockAndSaysSo) {
    transport.toggle_pause();
    EXPECT_TRUE(transport.paused());
    EXPECT_EQ(pc::clock_rate(), 0);
    EXPECT_EQ(notices.take_for_drawing(), "Paused");
    EXPECT_NE(transport.title().find("paused"), std::string::npos);
    // A fast-forward asked for while paused is not one.
    transport.hold_fast_forward(true);
    EXPECT_FALSE(transport.hurrying());
    EXPECT_EQ(pc::clock_rate(), 0);
    transport.toggle_pause();
    EXPECT_EQ(pc::clock_rate(), pc::kRealTimeRate);
    EXPECT_EQ(transport.title(), "Korvelta");
}

TEST_F(TransportTest, AHeldFastForwardOutlivesASeek) {
    transport.hold_fast_forward(true);
    EXPECT_EQ(pc::clock_rate(), host::kFastForwardRate);
    // A seek's new machine comes up at real time; the transport's state is put back.
    pc::set_clock_rate(pc::kRealTimeRate);
    transport.apply_to_clock();
    EXPECT_EQ(pc::clock_rate(), host::kFastForwardRate);
    transport.hold_fast_forward(false);
    EXPECT_EQ(pc::clock_rate(), pc::kRealTimeRate);
}

TEST_F(TransportTest, SpeedStepsVolumeAndMute) {
    transport.step_speed(1);
    EXPECT_EQ(pc::clock_rate(), 2 * pc::kRealTimeRate);
    EXPECT_EQ(transport.title(), "Korvelta at 2x");
    // A held fast-forward ends at the speed stepped to, not at real time.
    transport.hold_fast_forward(true);
    transport.hold_fast_forward(false);
    EXPECT_EQ(pc::clock_rate(), 2 * pc::kRealTimeRate);
    for (int i = 0; i < 9; ++i) {
        transport.step_speed(-1);
    }
    EXPECT_EQ(pc::clock_rate(), host::kSpeedSteps[0]);
    transport.step_speed(2);
    EXPECT_EQ(pc::clock_rate(), pc::kRealTimeRate);
    transport.step_volume(-1);
    EXPECT_EQ(transport.volume_percent(), 100 - host::kVolumeStepPercent);
    transport.toggle_mute();
    EXPECT_EQ(transport.volume_percent(), 0);
    transport.step_volume(1);  // a volume key brings the sound back
    EXPECT_EQ(transport.volume_percent(), 100);
}

TEST_F(TransportTest, PressesAddUpAndAreTakenOnce) {
    using host::Seek;
    using host::SeekKind;
    struct Case {
        std::vector<Seek> presses;
        SeekKind kind;
        int32_t steps;
    };
    const Case cases[] = {
        {{Seek::forward}, SeekKind::time, 1},
        {{Seek::forward, Seek::forward, Seek::forward}, SeekKind::time, 3},
        {{Seek::back, Seek::back, Seek::forward}, SeekKind::time, -1},
        {{Seek::next_part, Seek::previous_part}, SeekKind::none, 0},             // they cancel out
        {{Seek::forward, Seek::next_part, Seek::next_part}, SeekKind::part, 2},  // afresh
    };
    for (const Case& c : cases) {
        for (const Seek s : c.presses) {
            transport.ask_seek(s);
        }
        const host::SeekRequest taken = transport.take_seek();
        EXPECT_EQ(taken.kind, c.kind) << c.presses.size() << " presses";
        EXPECT_EQ(taken.steps, c.steps) << c.presses.size() << " presses";
        EXPECT_EQ(transport.take_seek().kind, SeekKind::none);
    }
}

}  // namespace
