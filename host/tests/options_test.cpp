/*
 * Checks how pcrun's command line is read. parse wraps host::parse_options and hands back both the
 * options and the error text, where an empty text means success. The tests go from one long line
 * of options through the defaults, refused input and start points to the list of options with
 * values, which is held against what the parser does.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include "pc/clock.h"

namespace {

host::Options parse(const std::vector<std::string>& args, std::string& error) {
    host::Options o;
    error = host::parse_options(args, o);
    return o;
}

TEST(Options, EveryOptionReachesTheMachine) {
    std::string error;
    const host::Options o = parse({"--headless",
                                   "-C",
                                   "/tmp",
                                   "--record",
                                   "r",
                                   "--video",
                                   "v.mp4",
                                   "--video-size",
                                   "800x600",
                                   "--capture-dir",
                                   "shots",
                                   "--console",
                                   "--frame-log",
                                   "f",
                                   "--keys",
                                   "1s:esc",
                                   "--sound",
                                   "gus,port=260,irq=5,dma=3",
                                   "--cpu",
                                   "286",
                                   "--adapter",
                                   "ega",
                                   "--time",
                                   "23:59:59.50",
                                   "--max-seconds",
                                   "30",
                                   "--scale",
                                   "2",
                                   "prog.exe",
                                   "DemoRun",
                                   "--not-an-option-of-pcrun"},
                                  error);
    ASSERT_EQ(error, "");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dir, "/tmp");
    EXPECT_EQ(o.video_width, 800);
    EXPECT_EQ(o.video_height, 600);
    EXPECT_EQ(o.capture_dir, "shots");
    EXPECT_TRUE(o.console);
    EXPECT_EQ(o.machine.sound.card, pc::SoundCard::gus);
    // The port is read as hexadecimal, so port=260 means 0x260.
    EXPECT_EQ(o.machine.sound.port, 0x260);
    EXPECT_EQ(o.machine.sound.irq, 5);
    EXPECT_EQ(o.machine.sound.dma, 3);
    EXPECT_EQ(o.machine.cpu, pc::CpuClass::i286);
    EXPECT_EQ(o.machine.adapter, pc::Adapter::ega);
    // 23:59:59.50 is 86399 whole seconds and 50 hundredths, and one hundredth is 10000000 ns.
    EXPECT_EQ(o.machine.start_time_of_day_ns, (86399LL * 100 + 50) * 10000000LL);
    EXPECT_EQ(o.machine.max_machine_ns, 30LL * 1000000000);
    EXPECT_EQ(o.program, "prog.exe");
    // What follows the program's name belongs to the program, so even a word with leading dashes
    // must pass through and not be refused as unknown.
    EXPECT_EQ(o.program_args, (std::vector<std::string>{"DemoRun", "--not-an-option-of-pcrun"}));
}

TEST(Options, DefaultsAreAVgaWithASoundBlaster16) {
    std::string error;
    const host::Options o = parse({"prog.exe"}, error);
    ASSERT_EQ(error, "");
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.machine.sound.card, pc::SoundCard::sb16);
    EXPECT_EQ(o.machine.sound.port, 0x220);
    EXPECT_EQ(o.machine.sound.irq, 7);
    EXPECT_EQ(o.machine.sound.dma, 1);
    EXPECT_EQ(o.machine.sound.high_dma, 5);
    EXPECT_EQ(o.machine.cpu, pc::CpuClass::i386);
    // Noon, a fixed time of day and not the host's.
    EXPECT_EQ(o.machine.start_time_of_day_ns, 12LL * 3600 * 1000000000);
}

TEST(Options, BadOptionsGiveOneLine) {
    // Apart from the empty line, --headless alone and --record alone, each case ends in a program
    // name, so a missing program cannot be what is refused. Some lie just past a limit, such as
    // 24:00:00.00, or 1:75 with its seconds above 59.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--headless"},
        {"--bogus", "p"},
        {"--sound", "adlib", "p"},
        {"--sound", "sb,port=zz", "p"},
        {"--sound", "sb,irq=99", "p"},
        {"--cpu", "486", "p"},
        {"--adapter", "cga", "p"},
        {"--time", "24:00:00.00", "p"},
        {"--time", "12:00", "p"},
        {"--max-seconds", "0", "p"},
        {"--max-seconds", "x", "p"},
        {"--scale", "9", "p"},
        {"--video-size", "800x400", "p"},
        {"--video-size", "801x600", "p"},
        {"--video-size", "0x0", "p"},
        {"--video-size", "800x600x", "p"},
        {"--record"},
        {"--hold", "-1", "p"},
        {"--hold", "five", "p"},
        {"--hold", "", "p"},
        {"--start-at", "@", "p"},
        {"--start-at", "@12x", "p"},
        {"--start-at", "1:75", "p"},
        {"--start-at", "1.2.3", "p"},
        {"--start-at", "a/b.dat", "p"},
    };
    for (const auto& args : bad) {
        std::string error;
        parse(args, error);
        // The wording is left open: there must be a text and it must fit on one line. The empty
        // case has no args[0] to name.
        EXPECT_NE(error, "") << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(Options, StartPointsAndHold) {
    struct Case {
        std::string when;
        int64_t frame;
        std::string slot;
    };
    // 83.5 and 1:23.5 are the same moment and must give the same frame; 2:05 is 125 s. A file name
    // fills slot and leaves frame at 0.
    const std::vector<Case> cases = {
        {"0", 0, ""},
        {"@4000", 4000, ""},
        {"83.5", pc::frame_at(83500000000LL), ""},
        {"1:23.5", pc::frame_at(83500000000LL), ""},
        {"2:05", pc::frame_at(125000000000LL), ""},
        {"korvel17.dat", 0, "korvel17.dat"},
    };
    for (const Case& c : cases) {
        std::string error;
        const host::Options o = parse({"--start-at", c.when, "p"}, error);
        ASSERT_EQ(error, "") << c.when;
        EXPECT_TRUE(o.start_at.set);
        EXPECT_EQ(o.start_at.frame, c.frame) << c.when;
        EXPECT_EQ(o.start_at.slot, c.slot) << c.when;
    }
    std::string error;
    // Five seconds when --hold is not given. An explicit 0 must stay 0 and not fall back to that
    // default.
    EXPECT_EQ(parse({"p"}, error).hold_ns, 5000000000LL);
    EXPECT_EQ(parse({"--hold", "0", "p"}, error).hold_ns, 0);
    EXPECT_EQ(parse({"--hold", "2.5", "p"}, error).hold_ns, 2500000000LL);
}

// korvelta passes an option's value on with it by the list pcrun gives: the list and the
// parser must agree, both ways.
TEST(Options, TheListOfOptionsWithValuesIsWhatTheParserTakes) {
    std::string listed = host::options_with_values_text();
    int count = 0;
    for (size_t at = 0; at < listed.size();) {
        // The list must end with a newline: without it end would be npos, end + 1 would wrap to 0
        // and the loop would start over.
        const size_t end = listed.find('\n', at);
        const std::string option = listed.substr(at, end - at);
        at = end + 1;
        ++count;
        std::string error;
        // The option stands alone, so a parser that takes a value for it has to complain that
        // there is none.
        parse({option}, error);
        EXPECT_EQ(error, option + " needs a value");
    }
    // An empty list would pass the loop without a single check.
    EXPECT_GE(count, 10);
    // The other way round: a flag must be absent from the list and leave the next word alone. If
    // --headless took a value, prog.exe would be swallowed and the program would be 3.
    for (const std::string flag : {"--headless", "--fullscreen", "--stats", "--no-progress"}) {
        // The added newline makes this match a whole entry or the end of one, not the beginning of
        // a longer option.
        EXPECT_EQ(listed.find(flag + "\n"), std::string::npos) << flag;
        std::string error;
        const host::Options o = parse({flag, "prog.exe", "3"}, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(o.program, "prog.exe") << flag << " took a value";
    }
}

}  // namespace
