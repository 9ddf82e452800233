// Benchmarks of the scrollers run on a headless machine of this process, with the retrace
// waits left out; frames are measured with bench/frame_cost.h.
#pragma once

#include "bench/frame_cost.h"
#include "pc/bios_video.h"
#include "pc/tests/machine_fixture.h"

namespace bench {

inline void StartMachine() {
    pc_test::headless_machine();
    pc::bios_set_video_mode(pc::kMode13h);
}

}  // namespace bench
