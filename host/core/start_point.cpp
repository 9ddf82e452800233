/*
 * Turns the text of a start option into a frame number or a program's file name. The forms are
 * told apart by their characters, in a fixed order: a leading @, a negative number, a name, and
 * last a time, which becomes nanoseconds and then a frame. The point is reset and marked set
 * before the text is checked, so only an empty returned string says that it can be used.
 */
#include "host/core/start_point.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "pc/clock.h"
#include "pc/printable.h"

namespace host {
namespace {
constexpr double kLongestSeconds = 24.0 * 3600;

bool all_digits(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Screens text before strtod sees it, which would also take "1e5", "inf", "0x10" or leading
// blanks. A file name of digits and dots alone counts as a number too, so "1942" is read as
// seconds.
bool looks_numeric(const std::string& text) {
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ':') {
            return false;
        }
    }
    return !text.empty();
}
}  // namespace

bool parse_seconds(const std::string& text, int64_t& ns) {
    if (!looks_numeric(text) || text.find(':') != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const double s = std::strtod(text.c_str(), &end);
    // The characters alone do not make a number: "1.2.3" stops strtod at the second dot, and "."
    // leaves end at the start.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(s) || s < 0 || s > kLongestSeconds) {
        return false;
    }
    ns = std::llround(s * pc::kNsPerSecond);
    return true;
}

std::string parse_start_point(const std::string& text, StartPoint& point) {
    point = StartPoint{};
    point.set = true;
    if (!text.empty() && text[0] == '@') {
        const std::string digits = text.substr(1);
        if (!all_digits(digits) || digits.size() > 9) {
            return "--start-at: expected a frame number after @, not \"" + pc::printable(text) +
                   "\"";
        }
        point.frame = std::atoll(digits.c_str());
        return {};
    }
    if (text.size() > 1 && text[0] == '-' && looks_numeric(text.substr(1))) {
        return "--start-at: " + pc::printable(text) +
               " is before the run starts: a time counts from 0, the run's start";
    }
    if (!looks_numeric(text)) {
        if (text.empty() || text.find('/') != std::string::npos) {
            return "--start-at: expected seconds, m:ss.s, @FRAME or a program's file name";
        }
        point.slot = text;
        return {};
    }
    int64_t ns = 0;
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!parse_seconds(text, ns)) {
            return "--start-at: \"" + pc::printable(text) + "\" is not a time in seconds";
        }
    } else {
        const std::string minutes = text.substr(0, colon);
        int64_t seconds_ns = 0;
        // "1:23.5" gives minutes "1" and 23.5 s, so 60 s + 23.5 s = 83.5 s. "1:60" is refused, and
        // so is ":30", whose minutes are empty.
        if (!all_digits(minutes) || minutes.size() > 4 ||
            !parse_seconds(text.substr(colon + 1), seconds_ns) ||
            seconds_ns >= 60 * pc::kNsPerSecond) {
            return "--start-at: \"" + pc::printable(text) + "\" is not a time as m:ss.s";
        }
        ns = std::atoll(minutes.c_str()) * 60 * pc::kNsPerSecond + seconds_ns;
    }
    point.frame = pc::frame_at(ns);
    return {};
}

}  // namespace host
