// The loader's sound: the card record in "korvelta.cfg" and the setup program around it, the
// silent show, and the music as the headless recorder writes it.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "loader/tests/fixture_show.h"
#include "soundkit/tests/fixture_module.h"
#include "tests/support/program_run.h"

namespace {

using loader_testing::MakeShow;
using loader_testing::PartsFrom;
using loader_testing::PartsRun;
using loader_testing::RunLoader;
using loader_testing::Script;
using loader_testing::Started;
using testing_support::read_file;
using testing_support::write_file;

// Runs the loader from start to end, each case in a show directory of its own, and checks what it
// leaves behind: the exit code, the printed text, korvelta.cfg, the programs started and the
// recorded audio.wav. A test calls MakeShow first, then may write a script, a card record or a
// module, then calls RunLoader, and only after that reads the results. DetectedRecord builds the
// expected card record and also serves to plant one before a run. The music test compares the
// recording with libxmp's own output and then measures the fade at the end.
constexpr size_t kRecordBytes = 54;
constexpr size_t kWavHeader = 44;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    std::string data;
};

// Takes the fields from fixed offsets, which fits the plain 44-byte RIFF header: channels at 22,
// rate at 24, bits per sample at 34. An extra chunk before the samples would shift them. The
// values are copied as they stand, so the host has to be little-endian like the file.
Wav ReadWav(const std::string& path) {
    const std::string bytes = read_file(path);
    Wav w;
    // Too short for a header: the caller gets rate, channels and bits 0 and no samples.
    if (bytes.size() < kWavHeader) {
        return w;
    }
    std::memcpy(&w.channels, bytes.data() + 22, 2);
    std::memcpy(&w.rate, bytes.data() + 24, 4);
    std::memcpy(&w.bits, bytes.data() + 34, 2);
    w.data = bytes.substr(kWavHeader);
    return w;
}

bool Silent(const Wav& w) {
    // 8-bit WAV samples are unsigned and rest at 80h, 16-bit samples are signed and rest at 0.
    // Both bytes of a 16-bit zero are 0, so comparing single bytes works for either width. Without
    // the cast 80h would be the int 128, which a signed char never equals.
    const char silence = w.bits == 8 ? static_cast<char>(0x80) : 0;
    // Empty data passes too, since all_of holds for an empty range.
    return std::all_of(w.data.begin(), w.data.end(), [&](char c) { return c == silence; });
}

// A record as the detection writes it, byte by byte.
std::string DetectedRecord(uint8_t id, uint16_t version, const char* name, uint16_t port,
                           uint8_t irq, uint8_t dma, uint16_t min_rate, uint16_t max_rate,
                           uint8_t stereo, uint8_t mixer, uint8_t sample_size, uint8_t second_dma,
                           uint8_t second_irq) {
    // What is not written below stays 0: the rest of the name field and bytes 48 to 53.
    std::string r(kRecordBytes, '\0');
    // Words go low byte first: port 0x240 puts 40h at byte 35 and 02h at byte 36.
    auto word = [&](size_t at, uint16_t v) {
        r[at] = static_cast<char>(v & 0xFF);
        r[at + 1] = static_cast<char>(v >> 8);
    };
    r[0] = static_cast<char>(id);
    word(1, version);
    // The name has bytes 3 to 34, so at most 32 characters before it would run into the port.
    std::memcpy(r.data() + 3, name, std::strlen(name));
    word(35, port);
    r[37] = static_cast<char>(irq);
    r[38] = static_cast<char>(dma);
    word(39, min_rate);
    word(41, max_rate);
    r[43] = static_cast<char>(stereo);
    r[44] = static_cast<char>(mixer);
    r[45] = static_cast<char>(sample_size);
    r[46] = static_cast<char>(second_dma);
    r[47] = static_cast<char>(second_irq);
    return r;
}

TEST(CardRecord, ASoundBlasterProIsDetectedIntoANewFileBeforeTheSetupRuns) {
    const std::string dir = MakeShow("record-sbpro");
    const std::string record = dir + "/record";
    // The port option is hexadecimal: 240 has to come back as 0x240 in the record.
    const auto run = RunLoader(dir, {}, {"--sound", "sbpro,port=240,irq=5", "--record", record});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(
        read_file(dir + "/korvelta.cfg"),
        DetectedRecord(2, 0x0302, "Sound Blaster Pro", 0x240, 5, 1, 4000, 22050, 1, 1, 1, 8, 0));
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(Started(dir).empty());
    EXPECT_EQ(Started(dir).front().program, "korvel19.dat");
    EXPECT_EQ(Started(dir).front().tail, "") << "the setup gets an empty command tail";
    EXPECT_EQ(Started(dir).front().card_id, "2") << "the file exists when the setup starts";
    const Wav wav = ReadWav(record + "/audio.wav");
    // The music plays at 20000 Hz, below the 22050 that the record gives as the highest rate.
    EXPECT_EQ(wav.rate, 20000u);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.bits, 8);
    EXPECT_FALSE(Silent(wav));
}

TEST(CardRecord, TheUltrasoundComesFromUltrasndAndPlaysAtItsOwnRate) {
    // pcrun sets ULTRASND=240,1,1,11,7 for its Gravis Ultrasound.
    const std::string dir = MakeShow("record-gus");
    const std::string record = dir + "/record";
    ASSERT_EQ(RunLoader(dir, {}, {"--sound", "gus", "--record", record}).exit_code, 0);
    // The options name only the card, so port 240, DMA 1 and 1, and interrupts 11 and 7 are the
    // five ULTRASND values in the record's own order.
    EXPECT_EQ(read_file(dir + "/korvelta.cfg"), DetectedRecord(10, 256, "Gravis Ultrasound", 0x240,
                                                               11, 1, 19293, 44100, 1, 1, 1, 1, 7));
    const Wav wav = ReadWav(record + "/audio.wav");
    EXPECT_EQ(wav.rate, 44100u);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_FALSE(Silent(wav));
}

TEST(CardRecord, AnExistingFileIsReadNotDetectedAndTheSetupRunsOnEveryStart) {
    // A Sound Blaster Pro record on a machine with a Sound Blaster 16 stays as it is, and the
    // SB 16 plays it as the Pro: 8-bit stereo.
    const std::string dir = MakeShow("record-existing");
    const std::string pro =
        DetectedRecord(2, 0x0302, "Sound Blaster Pro", 0x220, 7, 1, 4000, 22050, 1, 1, 1, 8, 0);
    write_file(dir + "/korvelta.cfg", pro);
    for (int start = 0; start < 2; ++start) {
        // Each start records into its own directory but shares korvelta.cfg, so the second start
        // meets the file as the first one left it.
        const std::string record = dir + "/record" + std::to_string(start);
        ASSERT_EQ(RunLoader(dir, {}, {"--record", record}).exit_code, 0);
        EXPECT_EQ(read_file(dir + "/korvelta.cfg"), pro);
        EXPECT_EQ(ReadWav(record + "/audio.wav").bits, 8);
    }
    // The list covers both runs, so one setup per start makes 2.
    const auto starts = Started(dir);
    EXPECT_EQ(std::count_if(starts.begin(), starts.end(),
                            [](const auto& s) { return s.program == "korvel19.dat"; }),
              2);
}

struct SilentCase {
    // Becomes part of the test name and the directory name, so it must be unique and hold only
    // letters, digits and underscores, as gtest demands.
    const char* label;
    std::vector<std::string> options;
    const char* preset;  // a card ID written into korvelta.cfg before the start, or ""
    const char* script;
    // The line that must come directly before the notice about running without sound; it shows how
    // far the loader got.
    const char* before_message;
};

class SilentShow : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentShow, RunsToTheEndAfterOneKey) {
    const SilentCase c = GetParam();
    const std::string dir = MakeShow(std::string("silent-") + c.label);
    if (*c.preset != '\0') {
        // A complete Sound Blaster 16 record in which only the ID is then replaced, so in the id_
        // cases nothing but the ID can cause the silence.
        std::string r = DetectedRecord(6, 0x0405, "Sound Blaster 16 ASP", 0x220, 7, 5, 4000, 44100,
                                       1, 1, 2, 8, 0);
        r[0] = static_cast<char>(std::stoi(c.preset));
        write_file(dir + "/korvelta.cfg", r);
    }
    if (std::string(c.label) == "module_does_not_load") {
        write_file(dir + "/korvelta.mod", std::string(5000, 'x'));
    }
    Script(dir, c.script);
    std::vector<std::string> options = c.options;
    const std::string record = dir + "/record";
    options.insert(options.end(), {"--record", record});
    const auto run = RunLoader(dir, {}, options);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // Both lines are matched as one string, so nothing may be printed between them.
    EXPECT_TRUE(
        Contains(run.out, std::string(c.before_message) + "\nRunning demo without sound ...\n"))
        << run.out;
    EXPECT_FALSE(Contains(run.out, "Starting Music"));
    EXPECT_EQ(PartsRun(dir), PartsFrom("korvelt2.dat"));
    EXPECT_TRUE(Silent(ReadWav(record + "/audio.wav")));
}

// In card_elsewhere the record says port 0x220 while the card sits at 260h, so a playable ID alone
// is not enough. Only module_does_not_load gets past the setup message to the loading of the
// module.
const SilentCase kSilent[] = {
    {"id_0", {}, "0", "", "Running setup system ..."},
    {"id_7", {}, "7", "", "Running setup system ..."},
    {"id_9", {}, "9", "", "Running setup system ..."},
    {"id_11", {}, "11", "", "Running setup system ..."},
    {"no_card", {"--sound", "none"}, "", "", "Running setup system ..."},
    {"setup_chose_none", {}, "", "korvel19.dat cfg_id=0\n", "Running setup system ..."},
    {"card_elsewhere", {"--sound", "sb16,port=260"}, "6", "", "Running setup system ..."},
    {"module_does_not_load", {}, "", "", "Loading modfile"},
};
INSTANTIATE_TEST_SUITE_P(Reasons, SilentShow, ::testing::ValuesIn(kSilent),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CardRecord, NoCardFoundIsRecordedAsIdZero) {
    const std::string dir = MakeShow("record-none");
    ASSERT_EQ(RunLoader(dir, {}, {"--sound", "none"}).exit_code, 0);
    // Finding no card still writes a record of full length, with every byte 0.
    EXPECT_EQ(read_file(dir + "/korvelta.cfg"), std::string(kRecordBytes, '\0'));
}

TEST(CardRecord, AFileGoneAfterTheSetupHaltsTheDemo) {
    const std::string dir = MakeShow("record-removed");
    // The file is there when the setup starts and gone when it ends, so the loader has to look for
    // it again afterwards.
    Script(dir, "korvel19.dat cfg_remove=1\n");
    const auto run = RunLoader(dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(Contains(
        run.out, "Running setup system ...\nConfiguration file not found !\ndemo halted.\n"))
        << run.out;
    EXPECT_TRUE(PartsRun(dir).empty());
}

TEST(CardRecord, AShortFileIsARuntimeError) {
    const std::string dir = MakeShow("record-short");
    // One byte less than a record. The first byte is 6, the ID of the Sound Blaster 16 preset
    // above, so the length and not the ID stops the run.
    write_file(dir + "/korvelta.cfg", std::string(53, '\x06'));
    const auto run = RunLoader(dir);
    EXPECT_EQ(run.exit_code, 100);
    EXPECT_TRUE(Contains(run.out, "Init DSMI\nRuntime error 100 at ")) << run.out;
    EXPECT_TRUE(Started(dir).empty()) << "stopped before the setup";
}

// libxmp's own rendering of the fixture module in the Sound Blaster 16's format.
std::string ReferenceRender(size_t bytes) {
    const std::string mod = soundkit_testing::FixtureModule();
    // Comes back all zero when libxmp cannot load or start the module.
    std::string out(bytes, '\0');
    xmp_context ctx = xmp_create_context();
    // Format 0 is libxmp's default, signed 16-bit stereo, which with 20000 Hz is what the test
    // asserts of the WAV before comparing.
    if (xmp_load_module_from_memory(ctx, mod.data(), static_cast<long>(mod.size())) == 0 &&
        xmp_start_player(ctx, 20000, 0) == 0) {
        // The final 0 turns loop checking off, so the buffer is filled even when the module is
        // shorter.
        xmp_play_buffer(ctx, out.data(), static_cast<int>(out.size()), 0);
        xmp_end_player(ctx);
        xmp_release_module(ctx);
    }
    xmp_free_context(ctx);
    return out;
}

double Rms(const std::string& data, size_t first_frame, size_t frames) {
    double sum = 0;
    // Here i counts single samples, two to a frame: first_frame 10 starts at sample 20, which is
    // byte 40. The caller must keep the range inside data and frames above 0.
    for (size_t i = first_frame * 2; i < (first_frame + frames) * 2; ++i) {
        int16_t s = 0;
        std::memcpy(&s, data.data() + 2 * i, 2);
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / (2.0 * frames));
}

TEST(Music, TheRecordingIsTheModuleSampleForSampleAndTheSameOnEveryRun) {
    // Three parts, the music going on across their EXECs; the title skipped with Esc.
    const char* script =
        "korvelt2.dat frames=100\nkorvelt3.dat frames=60 exit=11\nkorvelt5.dat frames=90\n";
    std::array<std::string, 2> takes;
    std::string frame_log;
    for (size_t take = 0; take < takes.size(); ++take) {
        const std::string dir = MakeShow("music-take-" + std::to_string(take));
        Script(dir, script);
        const std::string log = dir + "/frames.log";
        ASSERT_EQ(RunLoader(dir, {}, {"--record", dir + "/record", "--frame-log", log}).exit_code,
                  0);
        takes[take] = read_file(dir + "/record/audio.wav");
        frame_log = log;
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two long binary strings.
    EXPECT_TRUE(takes[0] == takes[1]) << "two runs, two different recordings";

    const Wav wav = ReadWav(std::filesystem::path(frame_log).parent_path() / "record/audio.wav");
    ASSERT_EQ(wav.rate, 20000u);
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.bits, 16);
    // The parts take 250 frames of 1796/125875 s; the music starts with the show at time 0.
    constexpr size_t kFrameBytes = 4;
    // The script's 100 + 60 + 90 frames make 250. The product is 8,980,000,000, which needs more
    // than 32 bits, and dividing last keeps the precision: 71340 sample frames, or 285360 bytes.
    const size_t parts_frames = size_t{250} * 1796 * 20000 / 125875;
    const std::string reference = ReferenceRender(parts_frames * kFrameBytes);
    ASSERT_GE(wav.data.size(), reference.size());
    EXPECT_TRUE(wav.data.compare(0, reference.size(), reference) == 0)
        << "the music through three EXECs";

    // The closing: 65 volume steps of 30 ms (1.95 s, 136.7 frames of the display), falling to
    // silence.
    const auto frames = testing_support::read_frame_log(frame_log);
    const auto closing =
        std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.mode == 0x03; });
    EXPECT_GE(closing - 1, 136) << "frame 0 is text mode too";
    EXPECT_LE(closing - 1, 137);
    const size_t fade_start = parts_frames;
    const size_t step = 600;  // 30 ms
    const size_t total = wav.data.size() / kFrameBytes;
    // 65 steps are 39000 sample frames, so the total must lie between 110340 and 110940, at most
    // one step over.
    EXPECT_GE(total, fade_start + 65 * step);
    EXPECT_LE(total, fade_start + 65 * step + step);
    // The first four steps, 120 ms, set the level that the half-way check is measured against; the
    // floor of 1000 makes sure there is music to fade.
    const double full = Rms(wav.data, fade_start, 4 * step);
    EXPECT_GT(full, 1000.0);
    EXPECT_LT(Rms(wav.data, fade_start + 32 * step, 2 * step), 0.6 * full) << "half way down";
    // Covers the last 200 sample frames, 10 ms. An RMS of exactly 0.0 means that each sample there
    // is 0.
    EXPECT_EQ(Rms(wav.data, total - step / 3, step / 3), 0.0) << "volume 0 at the end";
}

}  // namespace
