#include "pc/program_starts.h"

#include <algorithm>
#include <cstring>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/replay.h"

namespace pc {

void note_program_start(const std::string& path) {
    ProgramStarts& table = m().program_starts;
    // Only the program in front starts another, so the table has one writer at a time.
    const int32_t at = table.count.load();
    if (at >= kMaxProgramStarts) {
        return;
    }
    ProgramStart& start = table.starts[at];
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::memset(start.name, 0, sizeof start.name);
    std::memcpy(start.name, name.data(), std::min(name.size(), sizeof start.name - 1));
    start.frame = m().clock.last_frame.load() + 1;
    note_start_for_replay(at, start.frame);
    table.count.store(at + 1);
}

}  // namespace pc
