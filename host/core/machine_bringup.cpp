/*
 * Creates or renews the machine's block, then puts both through the same set-up: fonts, key script
 * and sound card environment. The first failure ends the set-up and is returned with its exit code
 * and step. Power-on is a separate call, to be made once a bring-up has succeeded.
 */
#include "host/core/machine_bringup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/core/exit_codes.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/console_font.h"
#include "pc/key_script.h"

namespace host {
namespace {
// The card's second IRQ (MIDI) as the card's own set-up left it.
constexpr unsigned kUltrasoundMidiIrq = 7;

void set_ultrasnd(const pc::SoundCardConfig& sound) {
    if (sound.card != pc::SoundCard::gus) {
        return;
    }
    char text[64];
    // The port is in hexadecimal without a prefix, and the one DMA channel serves for both playing
    // and recording. Port 0x220, DMA 1 and IRQ 11 give "220,1,1,11,7".
    std::snprintf(text, sizeof text, "%X,%u,%u,%u,%u", sound.port, sound.dma, sound.dma, sound.irq,
                  kUltrasoundMidiIrq);
    // The 1 replaces a value inherited from the host's environment, which could describe another
    // card.
    setenv("ULTRASND", text, 1);
}

BringUpFailure set_up_machine(const pc::MachineConfig& config, const std::string& keys) {
    pc::Machine& mach = pc::m();
    std::string font_error =
        pc::load_console_font(pc::kConsoleFont16, 16, mach.font_8x16, pc::kConsoleFont16Fill);
    // The second font is tried only when the first loaded, so the first error is the one reported.
    if (font_error.empty()) {
        font_error =
            pc::load_console_font(pc::kConsoleFont8, 8, mach.font_8x8, pc::kConsoleFont8Fill);
    }
    if (!font_error.empty()) {
        return {kExitHostFailure, font_error + " (the console-setup-linux package has it)",
                BringUpStep::fonts};
    }
    const std::string key_error = pc::parse_key_script(keys, mach.script);
    if (!key_error.empty()) {
        // A bad key script is the user's input, hence the usage code, where a missing font is a
        // failure of the host.
        return {kExitUsage, "--keys: " + key_error, BringUpStep::keys};
    }
    set_ultrasnd(config.sound);
    return {};
}
}  // namespace

BringUpFailure create_run_machine(const pc::MachineConfig& config, const std::string& keys) {
    if (pc::create_machine(config) < 0) {
        // errno is read straight after the failed call, before another call can change it. The
        // step is left at its default, machine.
        return {kExitHostFailure,
                std::string("cannot create the machine's memory: ") + std::strerror(errno)};
    }
    return set_up_machine(config, keys);
}

BringUpFailure renew_run_machine(const pc::MachineConfig& config, const std::string& keys) {
    pc::renew_machine(config);
    return set_up_machine(config, keys);
}

void power_on_machine() {
    pc::start_clock();
    pc::bios_set_video_mode(pc::kTextMode3);
    pc::publish_first_frame();
}

}  // namespace host
