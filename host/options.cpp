/*
 * Turns the words of pcrun's command line into an Options and holds the usage text. parse_options
 * goes from left to right until the first word without a leading dash: that is the program, and
 * what follows it belongs to the program. The helpers above it check and convert single values.
 * The first error text ends the walk, and fields set before it stay set, so the options are of use
 * only after an empty result.
 */
#include "host/options.h"

#include <cstdlib>

#include "host/video_stream.h"
#include "pc/clock.h"
#include "pc/printable.h"

namespace host {
namespace {

// Accepts text only when all of it is one number from min to max, and leaves out alone otherwise.
// In base 16 strtol takes the 0x prefix or goes without it: "220" and "0x220" both give 544.
bool parse_int(const std::string& text, long min, long max, long& out, int base = 10) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, base);
    // strtol leaves end at the first character it could not use, so "7x" is refused. A number too
    // large for a long comes back as the largest long, which is above each max used here.
    if (*end != '\0' || v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}

// Takes a card name and then settings that override the card's defaults. "sb16,port=240,irq=5"
// first sets port 0x220, IRQ 7 and DMA 1 from the table, then port 0x240 and IRQ 5; DMA stays 1.
// Settings are stored as they are read, so a refused item leaves the earlier ones changed.
bool parse_sound(const std::string& text, pc::SoundCardConfig& sound) {
    struct Card {
        const char* name;
        pc::SoundCard card;
        uint16_t port;
        uint8_t irq;
        uint8_t dma;
    };
    static constexpr Card kCards[] = {
        {"none", pc::SoundCard::none, 0, 0, 0},
        {"sb", pc::SoundCard::sb, 0x220, 7, 1},
        {"sbpro", pc::SoundCard::sbpro, 0x220, 7, 1},
        {"sb16", pc::SoundCard::sb16, 0x220, 7, 1},
        {"pas", pc::SoundCard::pas, 0x388, 7, 1},
        {"pasplus", pc::SoundCard::pasplus, 0x388, 7, 1},
        {"pas16", pc::SoundCard::pas16, 0x388, 7, 1},
        {"aria", pc::SoundCard::aria, 0x290, 10, 5},
        {"gus", pc::SoundCard::gus, 0x240, 11, 1},
    };
    const size_t comma = text.find(',');
    // Without a comma find gives npos, and substr then takes the whole text as the name.
    const std::string name = text.substr(0, comma);
    const Card* found = nullptr;
    for (const Card& c : kCards) {
        if (name == c.name) {
            found = &c;
        }
    }
    if (found == nullptr) {
        return false;
    }
    // The table has no columns for high_dma and virtual_dma, so these keep what sound already held
    // unless hdma or vds is given.
    sound.card = found->card;
    sound.port = found->port;
    sound.irq = found->irq;
    sound.dma = found->dma;
    std::string rest = comma == std::string::npos ? "" : text.substr(comma + 1);
    // Each pass cuts one item off the front. A comma at the very end leaves nothing to read and is
    // accepted, while an empty item between two commas has no equals sign and is refused.
    while (!rest.empty()) {
        const size_t next = rest.find(',');
        const std::string item = rest.substr(0, next);
        rest = next == std::string::npos ? "" : rest.substr(next + 1);
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            return false;
        }
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        long v = 0;
        // The key and its value are tested together, so a known key with a bad value, such as
        // irq=16, matches no branch and ends in the same refusal as an unknown key. When a key
        // comes twice the last one holds.
        if (key == "port" && parse_int(value, 0, 0xFFFF, v, 16)) {
            sound.port = static_cast<uint16_t>(v);
        } else if (key == "irq" && parse_int(value, 0, 15, v)) {
            sound.irq = static_cast<uint8_t>(v);
        } else if (key == "dma" && parse_int(value, 0, 7, v)) {
            sound.dma = static_cast<uint8_t>(v);
        } else if (key == "hdma" && parse_int(value, 0, 7, v)) {
            sound.high_dma = static_cast<uint8_t>(v);
        } else if (key == "vds" && parse_int(value, 0, 1, v)) {
            sound.virtual_dma = static_cast<uint8_t>(v);
        } else {
            return false;
        }
    }
    return true;
}

// Counts the time in hundredths of a second and then in nanoseconds since midnight: 01:02:03.04 is
// 3723 seconds, so 372304 hundredths of 10,000,000 ns each. ns is written only on success.
bool parse_time_of_day(const std::string& text, int64_t& ns) {
    int h = 0, m = 0, s = 0, hh = 0;
    char tail = 0;
    // The last %c is there to catch what follows the time: "12:00:00.00x" fills five fields, so
    // exactly 4 means four numbers and nothing after them.
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d.%2d%c", &h, &m, &s, &hh, &tail) != 4) {
        return false;
    }
    // %2d also reads a sign, as in -1, so the lower bounds are needed too.
    if (h > 23 || m > 59 || s > 59 || hh > 99 || h < 0 || m < 0 || s < 0 || hh < 0) {
        return false;
    }
    ns = ((h * 3600LL + m * 60LL + s) * 100 + hh) * (pc::kNsPerSecond / 100);
    return true;
}

// Every option that takes the next word as its value; the parser below and korvelta both go
// by it.
constexpr const char* kOptionsWithValues[] = {
    "-C",           "--dir",       "--record",      "--video",       "--verify",
    "--video-size", "--video-fps", "--frame-log",   "--wav",         "--keys",
    "--sound",      "--cpu",       "--adapter",     "--time",        "--hold",
    "--start-at",   "--until",     "--max-seconds", "--capture-dir", "--scale",
};

}  // namespace

// Compares whole words, so the short and the long form of an option each need an entry of their
// own. An option that takes a value has to be added both to this table and to the chain in
// parse_options.
bool option_takes_value(const std::string& option) {
    for (const char* o : kOptionsWithValues) {
        if (option == o) {
            return true;
        }
    }
    return false;
}

// Made from the table that option_takes_value searches, so the two agree. The last line ends in a
// newline too.
std::string options_with_values_text() {
    std::string text;
    for (const char* option : kOptionsWithValues) {
        text += option;
        text += '\n';
    }
    return text;
}

// The defaults in this text are written out by hand, while the working ones are in Options, the
// machine's configuration and the parser. A change to one of those, such as scale 3 or the 5
// second hold, has to be made here as well.
std::string usage_text() {
    return "usage: pcrun [options] PROGRAM [ARGS...]\n"
           "Runs one program of the show on the emulated PC.\n\n"
           "  -C, --dir DIR        the DOS current directory (default: the directory of PROGRAM)\n"
           "  --headless           no window and no audio device; virtual time\n"
           "  --record DIR         every frame as DIR/frame-NNNNNN.png and the sound as "
           "DIR/audio.wav\n"
           "  --video FILE         stream frames and sound to ffmpeg while running; the container\n"
           "                       follows the name (.mp4 H.264+AAC, .mkv lossless+FLAC,\n"
           "                       .webm VP9+Opus, .gif palette-exact)\n"
           "  --video-size WxH     the video's size (default 1600x1200, nearest-neighbour, 4:3)\n"
           "  --video-fps N        the video's frames a second (default the VGA's 70.086): each\n"
           "                       is the picture on the screen at its time\n"
           "  --frame-log FILE     one line per frame: frame number, video mode, picture hash\n"
           "  --wav FILE           the sound alone as a WAV file, exact to the sample\n"
           "  --keys SCRIPT        scripted keys \"TIME:KEY ...\" (TIME 2.5s or @FRAME; KEY esc, "
           "enter,\n"
           "                       backspace, space, tab, f1..f12, a..z, 0..9, up, down, left, "
           "right,\n"
           "                       a capital letter, press:KEY, release:KEY)\n"
           "  --sound CARD[,port=HEX][,irq=N][,dma=N]\n"
           "                       none|sb|sbpro|sb16|pas|pasplus|pas16|aria|gus (default sb16)\n"
           "  --cpu 8086|286|386   processor class the programs see (default 386)\n"
           "  --adapter vga|ega    display adapter the BIOS reports (default vga)\n"
           "  --time HH:MM:SS.hh   DOS time of day at start (default 12:00:00.00)\n"
           "  --max-seconds N      end the run after N seconds of machine time (exit status 124)\n"
           "  --hold SECONDS       headless: the last screen stays this long in every output\n"
           "                       (default 5)\n"
           "  --start-at WHEN      start at 83.5 (seconds), 1:23.5, @FRAME, or a program's file\n"
           "                       name such as korvel17.dat (its first frame in the run)\n"
           "  --until WHEN         headless: end every output there (the forms of --start-at; a\n"
           "                       program's name ends the span where that program starts), with\n"
           "                       no last screen held\n"
           "  --chapters           print the programs a straight run starts, each with its first\n"
           "                       and last frame and time and its name in words, and exit\n"
           "  --chapter-list       the parts as a video's description lists them (0:00 name)\n"
           "  --verify FILE.mkv    run again, headless, what the capture says it was made of (the\n"
           "                       show directory: -C or here) and check its every picture\n"
           "  --fullscreen, --scale N  full screen, or a 320N x 240N window (default 3; lowered\n"
           "                       to fit the screen)\n"
           "  --capture-dir DIR    screenshots and window captures (default "
           "$XDG_PICTURES_DIR/korvelta)\n"
           "  --console            echo the programs' DOS text to standard output in a terminal "
           "too\n"
           "  --no-progress        no progress line on the terminal\n"
           "  --stats              at the end: frames published and missed, audio underruns,\n"
           "                       latency and sound dropped; in the window, each seek's time\n"
           "  --help, --version\n"
           "  --options-with-values  the options above that take a value, one a line\n\n"
           "Exit status: the program's DOS exit code.\n"
           "In the window: Alt+Enter full screen, Ctrl+F5 screenshot, Ctrl+F6 start/stop a WAV,\n"
           "Ctrl+F7 start/stop a video, Ctrl+F9 or closing quits (exit status 0). Pause or Alt+P\n"
           "pause and resume, Alt+. steps one frame while paused, Alt+F12 held fast-forwards,\n"
           "Alt+Left / Alt+Right go 10 s back / forward, Alt+PageUp / Alt+PageDown go to the\n"
           "previous / next part. When the program ends its last screen stays until a key,\n"
           "Ctrl+F9 or closing.\n";
}

std::string parse_options(const std::vector<std::string>& args, Options& o) {
    // Only the sound settings are reset here; the other fields start from what the caller passed
    // in.
    o.machine.sound = pc::SoundCardConfig{};
    size_t i = 0;
    // Takes the next word and moves i on to it, so that the loop's own step goes to the word
    // after. The word is taken whatever it looks like: in "--wav --stats" the file name is
    // --stats.
    auto value = [&](const std::string& flag, std::string& out) -> std::string {
        if (i + 1 >= args.size()) {
            return flag + " needs a value";
        }
        out = args[++i];
        return {};
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        std::string err;
        // An empty word counts as the program, while a lone dash goes on and ends as an unknown
        // option.
        if (a.empty() || a[0] != '-') {
            break;
        }
        // The word after this one is the program even if its name starts with a dash.
        if (a == "--") {
            ++i;
            break;
        }
        // This and the next two options return at once, so the words after them are not checked
        // and no PROGRAM is needed.
        if (a == "--help" || a == "-h") {
            o.show_help = true;
            return {};
        }
        if (a == "--version") {
            o.show_version = true;
            return {};
        }
        if (a == "--options-with-values") {
            o.show_options_with_values = true;
            return {};
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-progress") {
            o.progress = false;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--chapters") {
            o.chapters = true;
        } else if (a == "--chapter-list") {
            // The list is a form of the chapters output, so it turns that on by itself.
            o.chapters = true;
            o.chapter_list = true;
        } else if (a == "--hold") {
            err = value(a, v);
            // The value is parsed only if there was one, which keeps the "needs a value" text from
            // being replaced.
            if (err.empty() && !parse_seconds(v, o.hold_ns)) {
                err = "--hold: expected seconds, 0 or more";
            }
        } else if (a == "--start-at") {
            err = value(a, v);
            if (err.empty()) {
                err = parse_start_point(v, o.start_at);
            }
        } else if (a == "--until") {
            err = value(a, v);
            if (err.empty()) {
                err = parse_start_point(v, o.until, a);
            }
        } else if (a == "--console") {
            o.console = true;
        } else if (a == "--capture-dir") {
            err = value(a, o.capture_dir);
        } else if (a == "--video-size") {
            err = value(a, v);
            if (err.empty()) {
                err = parse_video_size(v, o.video_width, o.video_height);
            }
        } else if (a == "--video-fps") {
            err = value(a, v);
            if (err.empty()) {
                err = parse_video_fps(v, o.video_fps);
            }
        } else if (a == "-C" || a == "--dir") {
            err = value(a, o.dir);
        } else if (a == "--record") {
            err = value(a, o.record_dir);
        } else if (a == "--video") {
            err = value(a, o.video_file);
        } else if (a == "--verify") {
            err = value(a, o.verify_file);
        } else if (a == "--frame-log") {
            err = value(a, o.frame_log);
        } else if (a == "--wav") {
            err = value(a, o.wav_file);
        } else if (a == "--keys") {
            err = value(a, o.keys);
        } else if (a == "--sound") {
            err = value(a, v);
            if (err.empty() && !parse_sound(v, o.machine.sound)) {
                err = "--sound: unknown card or setting \"" + pc::printable(v) + "\"";
            }
        } else if (a == "--cpu") {
            // With no word after the option v stays empty and matches none of the names, and the
            // test of err in the last branch keeps the first error text.
            err = value(a, v);
            if (v == "8086") {
                o.machine.cpu = pc::CpuClass::i8086;
            } else if (v == "286") {
                o.machine.cpu = pc::CpuClass::i286;
            } else if (v == "386") {
                o.machine.cpu = pc::CpuClass::i386;
            } else if (err.empty()) {
                err = "--cpu: expected 8086, 286 or 386";
            }
        } else if (a == "--adapter") {
            err = value(a, v);
            if (v == "vga") {
                o.machine.adapter = pc::Adapter::vga;
            } else if (v == "ega") {
                o.machine.adapter = pc::Adapter::ega;
            } else if (err.empty()) {
                err = "--adapter: expected vga or ega";
            }
        } else if (a == "--time") {
            err = value(a, v);
            if (err.empty() && !parse_time_of_day(v, o.machine.start_time_of_day_ns)) {
                err = "--time: expected HH:MM:SS.hh";
            }
        } else if (a == "--max-seconds") {
            err = value(a, v);
            // n stays 0 when the value is absent or refused, and that 0 is stored all the same, as
            // it is for --scale. The error return at the end of the loop body then tells the
            // caller not to use it.
            long n = 0;
            if (err.empty() && !parse_int(v, 1, 24L * 3600, n)) {
                err = "--max-seconds: expected a whole number of seconds from 1 to 86400";
            }
            o.machine.max_machine_ns = n * pc::kNsPerSecond;
        } else if (a == "--scale") {
            err = value(a, v);
            long n = 0;
            if (err.empty() && !parse_int(v, 1, 8, n)) {
                err = "--scale: expected 1 to 8";
            }
            o.scale = static_cast<int>(n);
        } else {
            err = "unknown option " + pc::printable(a);
        }
        // The branches only set err and this one test ends the parse, so a new option needs no
        // return of its own. Of several mistakes the first is reported.
        if (!err.empty()) {
            return err;
        }
    }
    // Reached when every word was an option or an option's value, or when "--" came last.
    if (i >= args.size()) {
        // A capture to check names its program itself.
        return o.verify_file.empty() ? "no PROGRAM given" : std::string();
    }
    // Words after the program are passed on unread, even those that look like options: "--stats A
    // --wav" runs A with the argument --wav and opens no WAV file.
    o.program = args[i];
    o.program_args.assign(args.begin() + static_cast<long>(i) + 1, args.end());
    return {};
}

}  // namespace host
