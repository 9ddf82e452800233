// The emulated sound card's I/O ports, as its detection and its drivers probe them, and the
// virtual DMA services of the machine's memory manager that a DMA driver asks for addresses.
#pragma once

#include <cstdint>

namespace pc {

uint8_t sound_card_read(uint16_t port);
void sound_card_write(uint16_t port, uint8_t value);

// The interrupt vector of a hardware interrupt line (IRQ 2 arrives as IRQ 9 on an AT).
uint8_t irq_vector(uint8_t irq);

// Virtual DMA services (interrupt 4Bh), offered when the machine is started with them.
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
