// Console output over the BIOS teletype, echoed line by line to standard output when the run
// asks for it (a log, or --console).
#include "pc/dos_console.h"

#include "pc/bios_video.h"
#include "pc/machine.h"
#include "pc/platform.h"

namespace pc {
namespace {
// Each program's own (pc/platform.h).
thread_local uint8_t g_colour = kLightGrey;
thread_local std::string g_line;

void echo(char c) {
    if (m().config.console_echo == 0) {
        return;
    }
    if (c == '\n') {
        platform_console_line(g_line);
        g_line.clear();
    } else if (c != '\r') {
        g_line.push_back(c);
    }
}
}  // namespace

void console_write(const std::string& text) {
    for (char c : text) {
        if (c == '\n') {
            bios_teletype('\r', g_colour);
        }
        bios_teletype(static_cast<uint8_t>(c), g_colour);
        echo(c);
    }
}

void console_write_line(const std::string& text) {
    console_write(text + "\n");
}

void console_set_colour(uint8_t attribute) {
    g_colour = attribute;
}

void console_clear() {
    bios_clear_screen(g_colour);
}

void console_flush() {
    if (!g_line.empty()) {
        echo('\n');
    }
}

}  // namespace pc
