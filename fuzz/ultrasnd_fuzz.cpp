// ULTRASND as the kit's Gravis Ultrasound detection reads it: "port,dma,dma2,irq,irq2", the
// port in hexadecimal. Whatever it accepts, written out again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "soundkit/detect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    soundkit::UltrasndSetting setting;
    if (!soundkit::ParseUltrasnd(text, setting)) {
        return 0;
    }
    char again[64];
    const int n = std::snprintf(again, sizeof again, "%X,%u,%u,%u,%u", setting.port, setting.dma,
                                setting.second_dma, setting.irq, setting.second_irq);
    soundkit::UltrasndSetting reread;
    if (!soundkit::ParseUltrasnd(std::string_view(again, static_cast<size_t>(n)), reread) ||
        reread.port != setting.port || reread.dma != setting.dma ||
        reread.second_dma != setting.second_dma || reread.irq != setting.irq ||
        reread.second_irq != setting.second_irq) {
        __builtin_trap();
    }
    return 0;
}
