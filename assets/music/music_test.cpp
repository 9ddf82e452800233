// The shipped module as other players see it, and the score compiler's handling of mistakes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRenderRate = 20000;
constexpr double kMinimumSeconds = 150.0;
constexpr double kLongestSilence = 2.0;
constexpr int kSilenceLevel = 16;  // about -66 dBFS

// The status stays -1 if the command could not be started or did not exit normally.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs the command through the shell, with its error stream merged into the output, and waits for
// it to end.
CommandResult run_command(const std::string& command) {
    CommandResult r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return r;
    }
    char buffer[512];
    size_t n = 0;
    // Reading up to the end of the stream before pclose keeps the command from stalling on a full
    // pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        r.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Returns the rest of the line after the first occurrence of the name, without the dots, colons
// and spaces that lead up to the value: "Duration..: 02:36.5" gives "02:36.5". A name that is not
// found gives an empty string, which the callers check.
std::string field(const std::string& text, const std::string& name) {
    const size_t at = text.find(name);
    if (at == std::string::npos) {
        return {};
    }
    const size_t start = text.find_first_not_of(". :", at + name.size());
    const size_t end = text.find('\n', start);
    return text.substr(start, end - start);
}

// "mm:ss.fff" or "hh:mm:ss.fff" as seconds.
double clock_seconds(const std::string& text) {
    double seconds = 0.0;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ':')) {
        // Each further part shifts the sum by a factor of 60: "02:36.5" gives 2, then 2 * 60 +
        // 36.5 = 156.5.
        seconds = seconds * 60.0 + std::atof(part.c_str());
    }
    return seconds;
}

// A path in this test process's own directory under the build tree, gone when it ends.
fs::path scratch(const std::string& name) {
    // Being static, the directory is set up once and shared by the tests of this process.
    static const fs::path dir = testing_support::fresh_dir("music");
    return dir / name;
}

std::vector<char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The destructor frees the context even when a failed ASSERT leaves the test early.
struct Xmp {
    xmp_context context = xmp_create_context();
    ~Xmp() { xmp_free_context(context); }
};

TEST(Module, LibxmpAndOpenmptAgreeOnLengthAndChannels) {
    Xmp xmp;
    ASSERT_EQ(xmp_load_module(xmp.context, KORVELTA_MUSIC_MODULE), 0);
    xmp_module_info info{};
    xmp_get_module_info(xmp.context, &info);
    // libxmp states the duration in milliseconds.
    const double xmp_seconds = info.seq_data[0].duration / 1000.0;

    const CommandResult openmpt =
        run_command(std::string("openmpt123 --info ") + KORVELTA_MUSIC_MODULE);
    ASSERT_EQ(openmpt.status, 0) << openmpt.output;
    const std::string channels = field(openmpt.output, "Channels");
    const std::string duration = field(openmpt.output, "Duration");
    ASSERT_FALSE(channels.empty()) << openmpt.output;
    ASSERT_FALSE(duration.empty()) << openmpt.output;

    // Two independent players must agree, so an oddity that only one of them tolerates shows up
    // here. The lengths may differ by up to a second.
    EXPECT_EQ(info.mod->chn, std::atoi(channels.c_str()));
    EXPECT_NEAR(xmp_seconds, clock_seconds(duration), 1.0);
    EXPECT_GE(xmp_seconds, kMinimumSeconds);
    xmp_release_module(xmp.context);
}

// The whole song as the show's player renders it, with libxmp's default mixer.
TEST(Module, PlaysWithoutClippingOrSilenceAndLoopsToTheStart) {
    Xmp xmp;
    ASSERT_EQ(xmp_load_module(xmp.context, KORVELTA_MUSIC_MODULE), 0);
    ASSERT_EQ(xmp_start_player(xmp.context, kRenderRate, 0), 0);
    int peak = 0;
    long quiet_frames = 0;
    long longest_quiet = 0;
    long frames = 0;
    xmp_frame_info frame{};
    // A non-zero result ends the loop too, but then loop_count is still 0 and the check after the
    // loop fails.
    while (xmp_play_frame(xmp.context) == 0) {
        xmp_get_frame_info(xmp.context, &frame);
        // This is the first frame of the second pass. Leaving before its samples are read keeps it
        // out of the figures, while `frame` retains the position for the checks below.
        if (frame.loop_count > 0) {
            break;
        }
        const auto* s = static_cast<const int16_t*>(frame.buffer);
        const int count = frame.buffer_size / static_cast<int>(sizeof(int16_t));
        // With format flags of 0 the buffer holds interleaved 16-bit stereo, so each step of two
        // is one left and right pair.
        for (int i = 0; i + 1 < count; i += 2) {
            // The samples are widened to int before abs, so -32768 yields 32768 without overflow
            // and also fails the full-scale check.
            const int level = std::max(std::abs(s[i]), std::abs(s[i + 1]));
            peak = std::max(peak, level);
            // A pair counts as quiet only if both channels are; one louder pair starts the count
            // again.
            quiet_frames = level <= kSilenceLevel ? quiet_frames + 1 : 0;
            longest_quiet = std::max(longest_quiet, quiet_frames);
            ++frames;
        }
    }
    EXPECT_EQ(frame.loop_count, 1);
    EXPECT_EQ(frame.pos, 0) << "the song should start again from its first position";
    // 150 seconds at 20000 frames per second require at least 3,000,000 frames; the silence limit
    // below comes to 40,000.
    EXPECT_GE(frames, static_cast<long>(kMinimumSeconds * kRenderRate));
    EXPECT_LT(peak, 32767) << "the mix reaches full scale";
    EXPECT_LT(longest_quiet, static_cast<long>(kLongestSilence * kRenderRate))
        << "silent for " << static_cast<double>(longest_quiet) / kRenderRate << " s";
    xmp_end_player(xmp.context);
    xmp_release_module(xmp.context);
}

TEST(Module, TheGeneratorGivesTheSameBytesEveryTime) {
    const fs::path out = scratch("korvelta-music-again.mod");
    const CommandResult r = run_command(std::string(KORVELTA_GEN_MUSIC) + " " +
                                        KORVELTA_MUSIC_SCORE + " " + out.string());
    ASSERT_EQ(r.status, 0) << r.output;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files byte by byte.
    EXPECT_TRUE(read_file(out.string()) == read_file(KORVELTA_MUSIC_MODULE));
    fs::remove(out);
}

// One faulty score, with the line and part of the message that the generator must report for it.
struct BadScore {
    const char* what;
    std::string text;
    int line;  // 0: about the score as a whole
    const char* message;
};

const std::string kHead =
    "title test\n"
    "channels 4\n"
    "instrument 01 kick 64 bass drum\n";

TEST(Score, MistakesAreReportedWithTheirLineAndNoModuleIsWritten) {
    const std::vector<BadScore> cases{
        {"unknown note", kHead + "track t\nH-2 01 ...\nend\n", 5, "bad note 'H-2'"},
        {"no E sharp", kHead + "track t\nE#2 01 ...\nend\n", 5, "bad note 'E#2'"},
        {"octave out of range", kHead + "track t\nC-4 01 ...\nend\n", 5, "bad note 'C-4'"},
        {"undeclared instrument", kHead + "track t\nC-2 02 ...\nend\n", 5,
         "instrument 02 is not declared"},
        {"bad effect", kHead + "track t\nC-2 01 C4\nend\n", 5, "bad effect 'C4'"},
        {"missing field", kHead + "track t\nC-2 01\nend\n", 5, "three fields"},
        {"track length", kHead + "track t\nC-2 01 ...\n... .. ...\n... .. ...\nend\n", 4,
         "has 3 rows"},
        {"unterminated track", kHead + "track t\nC-2 01 ...\n", 4, "has no \"end\""},
        {"unknown track", kHead + "pattern p a - - -\n", 4, "unknown track 'a'"},
        {"tracks per channel", kHead + "track t\nC-2 01 ...\nend\npattern p t t\n", 7,
         "names 2 tracks for 4 channels"},
        {"unknown pattern", kHead + "order nothing\n", 4, "unknown pattern 'nothing'"},
        {"dash as a track name", kHead + "track -\n", 4, "cannot name a track"},
        {"no room for speed and tempo",
         kHead + "track t\nC-2 01 C20\nend\npattern p t t t t\norder p\n", 7,
         "no two free effect columns"},
        {"unknown kind", "channels 4\ninstrument 01 cowbell 64 bell\n", 2,
         "unknown instrument kind 'cowbell'"},
        {"volume range", "channels 4\ninstrument 01 kick 65 loud\n", 2, "volume must be 0..64"},
        {"unknown directive", "channels 4\ntempi 125\n", 2, "unknown directive 'tempi'"},
        {"no order", kHead + "track t\nC-2 01 ...\nend\n", 0, "no order list"},
    };
    const fs::path dir = scratch("korvelta-score-errors");
    fs::create_directories(dir);
    const fs::path score = dir / "score.txt";
    const fs::path out = dir / "out.mod";
    for (const BadScore& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the output first means that a file found afterwards can only come from this
        // case.
        fs::remove(out);
        // The temporary stream closes at the end of the statement, so the score is on disk before
        // the generator starts.
        std::ofstream(score) << c.text;
        const CommandResult r = run_command(std::string(KORVELTA_GEN_MUSIC) + " " + score.string() +
                                            " " + out.string());
        // This mirrors the generator's own format, in which an error about the whole score carries
        // no line number.
        const std::string where = c.line > 0
                                      ? score.string() + ":" + std::to_string(c.line) + ": error: "
                                      : score.string() + ": error: ";
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(where), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(out));
        // A temporary file left beside the output counts as a failure too.
        EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    }
    fs::remove_all(dir);
}

TEST(Score, AValidScoreWritesAModuleThatLibxmpLoads) {
    const fs::path dir = scratch("korvelta-score-small");
    fs::create_directories(dir);
    const fs::path score = dir / "score.txt";
    const fs::path out = dir / "out.mod";
    // The tracks have one and two rows, so both must repeat to fill the pattern. The tune's C20
    // occupies one effect column on row 0, and the other channels leave room for speed and tempo.
    std::ofstream(score) << kHead
                         << "track beat  # a one-row track repeats\nC-3 01 ...\nend\n"
                            "track tune\nC#2 01 C20\n... .. ...\nend\n"
                            "pattern p beat tune - -\norder p p\n";
    const CommandResult r =
        run_command(std::string(KORVELTA_GEN_MUSIC) + " " + score.string() + " " + out.string());
    ASSERT_EQ(r.status, 0) << r.output;
    Xmp xmp;
    ASSERT_EQ(xmp_load_module(xmp.context, out.c_str()), 0);
    xmp_module_info info{};
    xmp_get_module_info(xmp.context, &info);
    EXPECT_EQ(info.mod->chn, 4);
    // The order plays p twice, which makes two positions but only one stored pattern.
    EXPECT_EQ(info.mod->len, 2);
    EXPECT_EQ(info.mod->pat, 1);
    // Instrument 01 is at index 0, and its name is the text after the volume in the score, spaces
    // included.
    EXPECT_STREQ(info.mod->xxi[0].name, "bass drum");
    xmp_release_module(xmp.context);
    fs::remove_all(dir);
}

}  // namespace
