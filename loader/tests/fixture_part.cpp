// A stand-in for a part program (or the setup program) in the loader's tests. It appends how
// it was started to "fixture.log" and then does what its line in "fixture.txt" says:
//   NAME [frames=N] [exit=N] [cfg_id=N] [cfg_remove=1]
// frames: wait N retraces (the music plays on); cfg_id: rewrite the card ID in korvelta.cfg;
// cfg_remove: delete korvelta.cfg; exit: the exit code (default 0).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/boot.h"
#include "pc/dos.h"
#include "runtime/video.h"

namespace {

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string card_file_state() {
    std::ifstream in("korvelta.cfg", std::ios::binary);
    if (!in) {
        return "-";
    }
    char id = 0;
    in.read(&id, 1);
    return std::to_string(static_cast<unsigned char>(id));
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    const std::string name = base_name(argv[0]);
    std::string tail;
    for (const std::string& a : pc::dos_arguments()) {
        tail += (tail.empty() ? "" : " ") + a;
    }
    {
        std::ofstream log("fixture.log", std::ios::app);
        log << name << " [" << tail << "] cfg=" << card_file_state() << "\n";
    }
    int frames = 0;
    int exit_code = 0;
    int cfg_id = -1;
    bool cfg_remove = false;
    std::ifstream script("fixture.txt");
    std::string line;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string who;
        words >> who;
        if (who != name) {
            continue;
        }
        std::string item;
        while (words >> item) {
            const size_t eq = item.find('=');
            const std::string key = item.substr(0, eq);
            const int value = eq == std::string::npos ? 1 : std::stoi(item.substr(eq + 1));
            if (key == "frames") {
                frames = value;
            } else if (key == "exit") {
                exit_code = value;
            } else if (key == "cfg_id") {
                cfg_id = value;
            } else if (key == "cfg_remove") {
                cfg_remove = value != 0;
            }
        }
    }
    for (int i = 0; i < frames; ++i) {
        runtime::WaitRetrace();
    }
    if (cfg_id >= 0) {
        std::fstream cfg("korvelta.cfg", std::ios::binary | std::ios::in | std::ios::out);
        cfg.put(static_cast<char>(cfg_id));
    }
    if (cfg_remove) {
        std::remove("korvelta.cfg");
    }
    pc::dos_terminate(static_cast<uint8_t>(exit_code));
}
