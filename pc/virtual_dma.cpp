// Virtual DMA services, interrupt 4Bh:
//   8103h lock DMA region: the physical address of a region that does not cross 64 KB
//   810Bh disable DMA translation for one channel (0..7)
#include "pc/virtual_dma.h"

#include "pc/machine.h"

namespace pc {
namespace {
constexpr uint32_t kDmaPageBytes = 0x10000;
constexpr uint8_t kDmaChannels = 8;
}  // namespace

bool vds_present() {
    return m().config.sound.virtual_dma != 0;
}

bool vds_lock(uint32_t linear, uint32_t size, uint32_t& physical) {
    if (!vds_present() || size == 0) {
        return false;
    }
    const uint32_t first = linear + kVdsPhysicalBase;
    const uint32_t last = first + size - 1;
    if (first / kDmaPageBytes != last / kDmaPageBytes) {
        return false;
    }
    m().sound_card.vds_locked_linear = linear;
    m().sound_card.vds_locked_size = size;
    physical = first;
    return true;
}

void vds_disable_translation(uint8_t channel) {
    if (vds_present() && channel < kDmaChannels) {
        m().sound_card.vds_translation_off |= static_cast<uint8_t>(1u << channel);
    }
}

bool vds_translation_disabled(uint8_t channel) {
    return channel < kDmaChannels && (m().sound_card.vds_translation_off & (1u << channel)) != 0;
}

}  // namespace pc
