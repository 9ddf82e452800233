// Program start-up: join the machine of the run, keep the program's arguments.
#include "pc/boot.h"

#include "pc/bios_keyboard.h"
#include "pc/platform.h"

namespace pc {
namespace {
// Each program's own (pc/platform.h).
thread_local std::vector<std::string> g_arguments;
}  // namespace

void boot(int argc, char** argv) {
    platform_join_run(argc, argv);
    install_bios_keyboard();
    for (int i = 1; i < argc; ++i) {
        g_arguments.emplace_back(argv[i]);
    }
}

const std::vector<std::string>& program_arguments() {
    return g_arguments;
}

}  // namespace pc
