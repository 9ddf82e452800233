// The run-time error report. The address is where in this program the error was raised,
// as a segment:offset pair of the program's own image, so the same build reports the same.
// The exit routines run first, as the run-time library runs them before its report: what
// they restore (text mode for a part started alone) does not wipe the message.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/dos_process_end.h"

namespace pc {

void runtime_error(uint8_t code) {
    Dl_info info{};
    const auto caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    uintptr_t offset = caller;
    if (dladdr(__builtin_return_address(0), &info) != 0 && info.dli_fbase != nullptr) {
        offset = caller - reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
    run_exit_routines();
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %u at %04X:%04X.", code,
                  static_cast<unsigned>((offset >> 16) & 0xFFFF),
                  static_cast<unsigned>(offset & 0xFFFF));
    console_write_line(text);
    dos_terminate(code);
}

}  // namespace pc
