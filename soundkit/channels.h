// The channel distributor: which output device owns which of the kit's 32 channels, and the
// opening of channels for the player.
#pragma once

#include "pc/machine.h"

namespace soundkit {

inline constexpr int kMaxChannels = 32;

// A device's channel functions.
struct ChannelDevice {
    const char* name;
    bool (*open)(int count);
    void (*close)();
    // What the device renders once its channels are open.
    pc::SoundFormat (*format)();
};

void ResetChannels();
void RegisterChannels(const ChannelDevice* device, int first, int count);
// Opens count channels on output device `device` (0: the device of the lowest channels).
bool OpenChannels(int device, int count);
void CloseChannels();
// The device whose channels are open, or nullptr.
const ChannelDevice* OpenDevice();

}  // namespace soundkit
