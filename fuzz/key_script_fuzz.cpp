/*
 * Feeds arbitrary text to the key script parser and traps when an accepted script has keys out of
 * time order.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto script = std::make_unique<pc::KeyScript>();
    const std::string error =
        pc::parse_key_script(std::string(reinterpret_cast<const char*>(data), size), *script);
    if (error.empty()) {
        // Starts at 1 to compare each key with the one before; equal times pass.
        for (int i = 1; i < script->count; ++i) {
            if (script->keys[i].time_ns < script->keys[i - 1].time_ns) {
                __builtin_trap();  // the script must come out in time order
            }
        }
    }
    return 0;
}
