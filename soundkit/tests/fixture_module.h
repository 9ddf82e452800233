// A small ProTracker module for the tests: a looped square wave playing a few chords, four
// or eight channels, two patterns of 64 rows at speed 6 and 125 BPM (7.68 s each).
#pragma once

#include <string>

namespace soundkit_testing {

std::string FixtureModule(int channels = 4);
inline constexpr double kFixturePatternSeconds = 7.68;
inline constexpr int kFixturePatterns = 2;

}  // namespace soundkit_testing
