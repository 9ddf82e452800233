// korvelta: the loader, the program the user starts. It checks the machine and the files,
// brings up the sound card and the music, sets mode 13h once and runs the seventeen parts as
// DOS children while the music plays from the timer; at the end it shows the closing screen
// and fades the music out.
#include <string>

#include "loader/closing.h"
#include "loader/loader_state.h"
#include "loader/machine_checks.h"
#include "loader/slot_run.h"
#include "loader/slots.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/boot.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "runtime/archive.h"
#include "soundkit/channels.h"
#include "soundkit/player.h"
#include "soundkit/sound_startup.h"

namespace {

constexpr uint32_t kMixingRate = 20000;
constexpr uint32_t kMixingBufferSize = 2048;
constexpr uint8_t kCannotRun = 1;
constexpr uint8_t kLoaderDone = 0;
constexpr int kOutputDevice = 0;
constexpr const char* kModuleFile = "korvelta.mod";

[[noreturn]] void Refuse(const char* message) {
    pc::console_write_line(message);
    pc::dos_terminate(kCannotRun);
}

void WriteBanner() {
    pc::console_write_line("TavLoader V1.0");
    pc::console_write_line("");
    pc::console_write_line("Running Korvelta");
    pc::console_write_line(
        "Code, music and some graphics by Tavrin Ossek, graphics by Senna Dulor of Qel");
    pc::console_write_line("This is a BETA version ! ");
    pc::console_set_colour(pc::kLightRed);
    pc::console_write_line("SPREAD THIS AND DIE !");
    pc::console_set_colour(pc::kLightGrey);
    pc::console_write_line("");
}

void CheckFiles() {
    pc::console_write_line("Checking if all files are present ...");
    for (const std::string& file : loader::CheckedFiles()) {
        if (!runtime::FileExists(file)) {
            pc::console_write_line("File not found");
            pc::dos_terminate(kLoaderDone);
        }
    }
}

void RunSilent() {
    pc::console_write_line("Running demo without sound ...");
    pc::bios_read_key();
    loader::SoundOn = false;
}

// The module is not checked by the kit's loader; a module that does not load makes the show
// silent, as a failed sound start-up does, rather than play from nothing.
void StartMusicOutput() {
    pc::console_write_line("Loading modfile");
    loader::Music = soundkit::LoadModule(kModuleFile);
    if (loader::Music == nullptr) {
        RunSilent();
        return;
    }
    pc::console_write_line("Init Voice Output");
    const bool output = soundkit::StartOutput(loader::CardRecord);
    pc::console_write_line("Init Channels");
    if (!output || !soundkit::OpenChannels(kOutputDevice, loader::Music->channels)) {
        loader::SoundOn = false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    if (loader::ProcessorClass() < loader::kClass386) {
        Refuse("At least a 386 processor is required to run this demo ...");
    }
    if (!loader::DisplayIsVga()) {
        Refuse("A VGA card is required to run this demo ...");
    }
    loader::StartSlot = loader::ParseStartSlot(pc::dos_arguments());
    loader::SoundOn = true;
    pc::console_clear();
    WriteBanner();
    CheckFiles();
    pc::console_write_line("Files check OK");
    pc::console_write_line("Replay speed is 20000Hz  (default 486 speed)");
    pc::console_write_line("This will be changed for slower machines ...");
    pc::console_write_line("");
    pc::console_write_line("Init DSMI");
    if (soundkit::SoundStartup(kMixingRate, kMixingBufferSize, loader::CardRecord) !=
        soundkit::kSoundReady) {
        RunSilent();
    }
    if (loader::SoundOn) {
        StartMusicOutput();
    }
    loader::EndOfShow = false;
    pc::console_write_line("If you can read this, the demo is hanging :-(");
    if (loader::SoundOn) {
        pc::console_write_line("Starting Music");
        if (!soundkit::PlayModule(loader::Music, soundkit::kPlayFromStart)) {
            loader::SoundOn = false;
        }
    }
    pc::bios_set_video_mode(pc::kMode13h);
    loader::RunSlots();
    loader::EndShow();
}
