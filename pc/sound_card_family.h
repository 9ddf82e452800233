// What each card family's file gives the port dispatch of sound_card.cpp. A family answers
// only when its card is fitted and the port is one it decodes.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint8_t kFloatingBus = 0xFF;  // what an undecoded port reads

// A DSP's read buffer, which the card answers through; read empty, it gives the last byte
// again, as the data latch keeps it.
void read_buffer_push(uint8_t* buffer, uint8_t head, uint8_t& count, uint8_t value);
uint8_t read_buffer_pop(const uint8_t* buffer, uint8_t& head, uint8_t& count);

// Each read returns false, leaving value, for a port its family does not answer.
bool sound_blaster_read(uint16_t port, uint8_t& value);
void sound_blaster_write(uint16_t port, uint8_t value);
bool pro_audio_spectrum_read(uint16_t port, uint8_t& value);
void pro_audio_spectrum_write(uint16_t port, uint8_t value);
bool aria_read(uint16_t port, uint8_t& value);
void aria_write(uint16_t port, uint8_t value);
bool ultrasound_read(uint16_t port, uint8_t& value);
void ultrasound_write(uint16_t port, uint8_t value);

}  // namespace pc
