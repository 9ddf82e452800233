// The synthesised instruments of the module. Drums are designed to be played at C-3
// (16574 Hz on a PAL Paula); tonal instruments are single periods of a fixed length, so their
// pitch follows the note like any tracker sample.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace music {

enum class InstrumentKind { kick, snare, hihat, openhat, crash, tom, bass, lead, arp, pad, bell };

struct SampleData {
    std::vector<int8_t> data;  // even length
    size_t loop_start = 0;     // bytes; loop_length 0 means a one-shot sample
    size_t loop_length = 0;
};

std::optional<InstrumentKind> instrument_kind(std::string_view name);
std::string instrument_kind_names();  // for error messages

SampleData synthesise(InstrumentKind kind);

}  // namespace music
