// AMP, the module player: loads a tracker module from a DOS file and plays it on the open
// channels, called from the timer about 100 times a second. Each call renders the tick's
// share of the output (libxmp does the mixing) and hands it to the card.
#pragma once

#include <cstdint>
#include <string>

namespace soundkit {

inline constexpr uint16_t kPlayFromStart = 1;
inline constexpr uint8_t kMaxVolume = 64;

struct Module {
    int channels = 0;
};

// False when the player cannot be set up (no memory for its state).
bool PlayerInit(uint16_t options);
void PlayerShutdown();

// Reads the whole file and loads it; nullptr when the file cannot be read or is no module
// the player knows. One module at a time.
Module* LoadModule(const std::string& name);
// Starts the module on the open channels, from its first position.
bool PlayModule(Module* module, uint16_t mode);
bool ModulePlaying();
// Output volume 0..64.
void SetVolume(uint8_t volume);
void StopModule();

// The timer routine.
void PlayerTick();
// What a tick puts into the card's buffer: the playing module, or silence.
void RenderTick(uint8_t* out, uint32_t bytes);

}  // namespace soundkit
