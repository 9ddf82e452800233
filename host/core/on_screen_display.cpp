/*
 * Builds the display as one line of text and, when the show's end is known, a second line with a
 * bar of fixed width.
 */
#include "host/core/on_screen_display.h"

#include <algorithm>

namespace host {
namespace {
constexpr int kBarCells = 40;
constexpr char kDone = static_cast<char>(0xDB);      // a full block
constexpr char kToCome = static_cast<char>(0xB0);    // a light shade
constexpr char kPartMark = static_cast<char>(0xB3);  // a thin upright line
}  // namespace

std::vector<std::string> on_screen_display(const RunPlace& place) {
    std::string first = frame_time_text(place.frame);
    if (place.end_frame > 0) {
        first += " / " + frame_time_text(place.end_frame);
    }
    if (place.part >= 0) {
        first += "   part " + std::to_string(place.part + 1);
        // The total is left out when it does not reach this part: index 2 with 2 parts known gives
        // just "part 3".
        if (place.parts > place.part) {
            first += " of " + std::to_string(place.parts);
        }
        const std::string name = part_name(place.part_file);
        first += ": " + (name.empty() ? place.part_file : name);
    }
    if (place.recording) {
        first += "   REC";
    }
    std::vector<std::string> lines{first};
    if (place.end_frame > 0) {
        std::string bar(kBarCells, kToCome);
        const auto cell_of = [&](int64_t frame) {
            // Multiplies before dividing to keep the fraction: frame 500 of 1000 is 500 * 40 /
            // 1000 = cell 20. The last frame would give 40, so it is held to 39.
            return static_cast<int>(
                std::clamp<int64_t>(frame * kBarCells / place.end_frame, 0, kBarCells - 1));
        };
        // The current frame's own cell counts as done, so at least one cell is filled even at
        // frame 0.
        std::fill(bar.begin(), bar.begin() + cell_of(place.frame) + 1, kDone);
        for (const int64_t start : place.part_frames) {
            const int at = cell_of(start);
            // Marks show only in the part still to come, and a start in cell 0 gets none.
            if (at > 0 && bar[at] != kDone) {
                bar[at] = kPartMark;
            }
        }
        lines.push_back(bar);
    }
    return lines;
}

}  // namespace host
