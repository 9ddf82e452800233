// Writes a score and its samples as a standard 31-instrument ProTracker module ("M.K." for
// four channels, "8CHN" for eight).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instruments.h"
#include "score.h"

namespace music {

struct ModuleResult {
    std::vector<uint8_t> bytes;
    std::optional<ScoreError> error;
};

// `samples[i]` is the sample of `score.instruments[i]`.
ModuleResult build_module(const Score& score, const std::vector<SampleData>& samples);

}  // namespace music
