// Virtual DMA services (interrupt 4Bh) of the machine's memory manager, which a DMA driver
// asks for the physical address of its buffer; offered when the machine is started with them.
#pragma once

#include <cstdint>

namespace pc {

// The memory manager runs DOS in virtual 8086 mode with conventional memory backed by pages
// from 1 MB up, so the physical address of a buffer is not its linear address.
inline constexpr uint32_t kVdsPhysicalBase = 0x100000;
bool vds_present();
// Lock DMA region (8103h): the region's physical address; false when the region crosses a
// 64 KB physical boundary, which a DMA controller cannot transfer across.
bool vds_lock(uint32_t linear, uint32_t size, uint32_t& physical);
// Disable DMA translation (810Bh) for one channel: the driver programs it with physical
// addresses itself.
void vds_disable_translation(uint8_t channel);
bool vds_translation_disabled(uint8_t channel);

}  // namespace pc
