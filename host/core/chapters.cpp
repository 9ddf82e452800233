/*
 * Relates a run's frames to times and to the programs it starts. chapters_of copies the machine's
 * start records into a list, which chapters_text prints and resolve_start_point searches for a
 * named slot. A start point without a slot is a frame number, checked against the survey's last
 * frame. Both show times through frame_time_text, so a listing and an error message agree.
 */
#include "host/core/chapters.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "pc/clock.h"
#include "pc/printable.h"
#include "show_slots.h"

namespace host {
namespace {
constexpr int64_t kCentisecondNs = pc::kNsPerSecond / 100;
}  // namespace

std::string frame_time_text(int64_t frame) {
    // Cut down to whole centiseconds, 6000 to the minute: 7345 gives 7345 / 6000 = 1, 73 % 60 = 13
    // and 45, so "1:13.45". Minutes run on past 59, as there is no hours field.
    const int64_t centis = pc::retrace_time_ns(frame) / kCentisecondNs;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(centis / 6000),
                  static_cast<long long>(centis / 100 % 60), static_cast<long long>(centis % 100));
    return text;
}

std::string part_name(const std::string& file_name) {
    for (const show_slots::Slot& slot : show_slots::kPrograms) {
        if (strcasecmp(slot.file, file_name.c_str()) == 0) {
            return slot.name;
        }
    }
    return {};
}

std::vector<Chapter> chapters_of(const pc::ProgramStart* starts, size_t count) {
    std::vector<Chapter> chapters;
    for (size_t i = 0; i < count; ++i) {
        const pc::ProgramStart& s = starts[i];
        // The name is a fixed array, and strnlen stops at its size should a name fill it with no
        // terminating zero.
        chapters.push_back({std::string(s.name, strnlen(s.name, sizeof s.name)), s.frame});
    }
    return chapters;
}

std::string chapters_text(const std::vector<Chapter>& chapters) {
    std::string text;
    for (const Chapter& c : chapters) {
        char line[96];
        std::snprintf(line, sizeof line, "%-14s @%-8lld %s\n", c.name.c_str(),
                      static_cast<long long>(c.frame), frame_time_text(c.frame).c_str());
        text += line;
    }
    return text;
}

std::string resolve_start_point(const StartPoint& point, const RunSurvey& survey, int64_t& frame) {
    if (!point.slot.empty()) {
        // A slot takes precedence over the frame number. The first match wins, so a program
        // started more than once resolves to its earliest start in the list.
        for (const Chapter& c : survey.chapters) {
            if (strcasecmp(c.name.c_str(), point.slot.c_str()) == 0) {
                frame = c.frame;
                return {};
            }
        }
        std::string started;
        for (const Chapter& c : survey.chapters) {
            started += (started.empty() ? "" : ", ") + c.name;
        }
        return "--start-at: the run never starts " + pc::printable(point.slot) +
               (started.empty() ? std::string() : "; it starts " + started);
    }
    // The last frame itself is still a valid target. On an error the caller's frame is left as it
    // was.
    if (point.frame > survey.last_frame) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "--start-at: frame %lld (%s) is past the run's end at frame %lld (%s)",
                      static_cast<long long>(point.frame), frame_time_text(point.frame).c_str(),
                      static_cast<long long>(survey.last_frame),
                      frame_time_text(survey.last_frame).c_str());
        return text;
    }
    frame = point.frame;
    return {};
}

}  // namespace host
