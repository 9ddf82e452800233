/*
 * Maps each channel to the device that registered it and remembers the one device that is open.
 * Devices register their ranges first; OpenChannels then turns a device number into an owner and
 * calls its open function, and CloseChannels calls the matching close. Only pointers are stored,
 * so a registered device must outlive its registration.
 */
#include "soundkit/channels.h"

namespace soundkit {
namespace {

const ChannelDevice* g_owner[kMaxChannels] = {};
const ChannelDevice* g_open_device = nullptr;

// Output devices are numbered in the order of their lowest channel.
const ChannelDevice* device_number(int device) {
    const ChannelDevice* last = nullptr;
    int n = -1;
    for (const ChannelDevice* owner : g_owner) {
        if (owner != nullptr && owner != last) {
            ++n;
            // Remembering the last owner makes neighbouring channels count once: with 0..13 owned
            // by one device and 14..31 by another, those are devices 0 and 1.
            last = owner;
            if (n == device) {
                return owner;
            }
        }
    }
    return nullptr;
}

int channels_of(const ChannelDevice* device) {
    int n = 0;
    for (const ChannelDevice* owner : g_owner) {
        n += owner == device ? 1 : 0;
    }
    return n;
}

}  // namespace

void ResetChannels() {
    // Closing comes first, so that the open device is shut down before its channels lose their
    // owner.
    CloseChannels();
    for (const ChannelDevice*& owner : g_owner) {
        owner = nullptr;
    }
}

void RegisterChannels(const ChannelDevice* device, int first, int count) {
    // Channels outside 0..31 are dropped: first 28 with count 8 claims 28..31. A later
    // registration takes over channels already owned.
    for (int c = first; c < first + count && c < kMaxChannels; ++c) {
        if (c >= 0) {
            g_owner[c] = device;
        }
    }
}

bool OpenChannels(int device, int count) {
    const ChannelDevice* d = device_number(device);
    if (d == nullptr || count < 1 || count > channels_of(d) || !d->open(count)) {
        return false;
    }
    g_open_device = d;
    return true;
}

void CloseChannels() {
    if (g_open_device != nullptr) {
        g_open_device->close();
    }
    g_open_device = nullptr;
}

const ChannelDevice* OpenDevice() {
    return g_open_device;
}

}  // namespace soundkit
