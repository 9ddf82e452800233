// What the page (host.js and sound_worklet.js) knows of the module: the run's states, the
// seeks it may ask for and the sound ring's layout. The page asks for both once, through
// korvelta_web_interface(), as JSON; no number of them is written in the page's scripts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/core/transport.h"
#include "pc/machine.h"

namespace web {

// The run, as korvelta_web_state() reports it.
enum class RunState : uint32_t { idle, running, ended };

struct NamedValue {
    const char* name;
    uint32_t value;
};

inline constexpr NamedValue kRunStates[] = {
    {"idle", static_cast<uint32_t>(RunState::idle)},
    {"running", static_cast<uint32_t>(RunState::running)},
    {"ended", static_cast<uint32_t>(RunState::ended)},
};

// The seeks, as korvelta_web_seek() takes them.
inline constexpr NamedValue kSeeks[] = {
    {"back", static_cast<uint32_t>(host::Seek::back)},
    {"forward", static_cast<uint32_t>(host::Seek::forward)},
    {"previous_part", static_cast<uint32_t>(host::Seek::previous_part)},
    {"next_part", static_cast<uint32_t>(host::Seek::next_part)},
};

// A field of pc::SoundRing the worklet reads: where it lies from the ring's start, and its
// width, which the worklet checks against the view it reads it through.
struct RingField {
    const char* name;
    size_t offset;
    size_t bytes;
};

inline constexpr size_t kDeviceConsumedOffset =
    offsetof(pc::SoundRing, consumed) +
    static_cast<size_t>(pc::SoundReader::device) * sizeof(pc::SoundRing::consumed[0]);

inline constexpr RingField kSoundRingFields[] = {
    {"data", offsetof(pc::SoundRing, data), sizeof(pc::SoundRing::data)},
    {"written", offsetof(pc::SoundRing, written), sizeof(pc::SoundRing::written)},
    {"consumed", kDeviceConsumedOffset, sizeof(pc::SoundRing::consumed[0])},
    {"rate", offsetof(pc::SoundRing, format) + offsetof(pc::SoundFormat, rate),
     sizeof(pc::SoundFormat::rate)},
    {"channels", offsetof(pc::SoundRing, format) + offsetof(pc::SoundFormat, channels),
     sizeof(pc::SoundFormat::channels)},
    {"bits", offsetof(pc::SoundRing, format) + offsetof(pc::SoundFormat, bits),
     sizeof(pc::SoundFormat::bits)},
};

// The worklet reads the counters as 64-bit atomics, the rate as 32 bits, the rest as bytes.
static_assert(sizeof(pc::SoundRing::written) == 8 &&
              alignof(decltype(pc::SoundRing::written)) == 8);
static_assert(offsetof(pc::SoundRing, written) % 8 == 0 && kDeviceConsumedOffset % 8 == 0);
static_assert(sizeof(pc::SoundRing::consumed[0]) == 8);
static_assert(sizeof(pc::SoundFormat::rate) == 4 &&
              (offsetof(pc::SoundRing, format) + offsetof(pc::SoundFormat, rate)) % 4 == 0);
static_assert(sizeof(pc::SoundFormat::channels) == 1 && sizeof(pc::SoundFormat::bits) == 1);
static_assert(sizeof(pc::SoundRing::data) == pc::kSoundRingBytes);
static_assert(alignof(pc::SoundRing) >= 8);

}  // namespace web
