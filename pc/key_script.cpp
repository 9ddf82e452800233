/*
 * Turns TIME:KEY text into timed scan codes and feeds them to the keyboard controller as machine
 * time passes. parse_key_script fills the key array in time order, queue_scripted_keys walks it
 * with the index next, and next_scripted_key_ns tells when there is more to do. Once the array is
 * used up, schedule_exhausted_enter can set one pending Enter, which queue_scripted_keys plays.
 * Playback works on the script in the shared machine block, so that must exist first.
 */
#include "pc/key_script.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/printable.h"
#include "pc/replay.h"
#include "pc/retrace_times.h"
#include "pc/scan_codes.h"
#include "pc/time_units.h"

namespace pc {
namespace {
constexpr int64_t kStrokeNs = 50 * kNsPerMillisecond;
constexpr uint8_t kLeftShiftMake = 0x2A;
constexpr int64_t kMaxScriptNs = 24LL * 3600 * kNsPerSecond;
constexpr uint8_t kEnterMake = 0x1C;
constexpr int64_t kExhaustedEnterDelayNs = kNsPerSecond;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

bool parse_time(const std::string& text, int64_t& ns) {
    if (text.size() >= 2 && text[0] == '@') {
        char* end = nullptr;
        const long long frame = std::strtoll(text.c_str() + 1, &end, 10);
        if (*end != '\0' || frame < 0 || frame > 10000000) {
            return false;
        }
        ns = retrace_time_ns(frame);
        return true;
    }
    if (text.size() < 2 || text.back() != 's') {
        return false;
    }
    const std::string number = text.substr(0, text.size() - 1);
    // Letting only digits and one dot through keeps strtod from accepting signs, exponents such as
    // 1e3, hex or inf.
    if (number.find_first_not_of("0123456789.") != std::string::npos ||
        number.find('.') != number.rfind('.') || number == ".") {
        return false;
    }
    const double seconds = std::strtod(number.c_str(), nullptr);
    if (!(seconds >= 0) || seconds * kNsPerSecond > static_cast<double>(kMaxScriptNs)) {
        return false;
    }
    ns = static_cast<int64_t>(seconds * kNsPerSecond + 0.5);
    return true;
}

struct Event {
    int64_t time;
    int order;
    uint8_t code;
};

void add(std::vector<Event>& events, int64_t time, uint8_t code, bool extended) {
    if (extended) {
        events.push_back({time, static_cast<int>(events.size()), kExtendedPrefix});
    }
    events.push_back({time, static_cast<int>(events.size()), code});
}
}  // namespace

std::string quoted(const std::string& item) {
    const std::string text = printable(item);
    return "\"" + text + "\"";
}

// The script is written only after every item has parsed, so an error leaves it as it was.
std::string parse_key_script(const std::string& text, KeyScript& script) {
    std::vector<Event> events;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) {
            return "key script item " + quoted(item) + " is not TIME:KEY";
        }
        int64_t time = 0;
        if (!parse_time(item.substr(0, colon), time)) {
            return "key script item " + quoted(item) + " has a bad time (use 2.5s or @FRAME)";
        }
        std::string key = item.substr(colon + 1);
        enum class Half { both, press, release } half = Half::both;
        if (key.rfind("press:", 0) == 0) {
            half = Half::press;
            key = key.substr(6);
        } else if (key.rfind("release:", 0) == 0) {
            half = Half::release;
            key = key.substr(8);
        }
        bool shifted = false;
        // A capital is looked up as its small letter with Shift around it: "2.5s:A" gives Shift
        // and a at 2.5 s, then the break codes of a and Shift at 2.55 s.
        if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
            shifted = true;
            key[0] = static_cast<char>(key[0] - 'A' + 'a');
        }
        const PcKey* named = key_named_in_script(key);
        if (named == nullptr) {
            return "key script item " + quoted(item) + " names an unknown key";
        }
        const uint8_t code = named->code;
        const bool extended = named->extended;
        if (half != Half::release) {
            if (shifted) {
                add(events, time, kLeftShiftMake, false);
            }
            add(events, time, code, extended);
        }
        if (half != Half::press) {
            const int64_t up = half == Half::both ? time + kStrokeNs : time;
            add(events, up, static_cast<uint8_t>(code | kBreakBit), extended);
            if (shifted) {
                add(events, up, kLeftShiftMake | kBreakBit, false);
            }
        }
    }
    // Half of the 8192 slots stay free, because queue_scripted_keys appends entries while the
    // script plays. A plain stroke takes two entries, a capital or an extended key four.
    if (events.size() > static_cast<size_t>(kMaxScriptedKeys) / 2) {
        return "key script has too many keys";
    }
    // The sort must be stable: at equal times the order of adding counts, such as prefix before
    // code and Shift before letter.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    script.count = static_cast<int32_t>(events.size());
    script.next = 0;
    script.exhausted_enter_ns = -1;
    for (size_t i = 0; i < events.size(); ++i) {
        script.keys[i] = ScriptedKey{events[i].time, events[i].code};
    }
    return {};
}

// The result is later than time_ns even when an entry is already due, so a caller stepping to it
// moves on.
int64_t next_scripted_key_ns(int64_t time_ns) {
    const KeyScript& script = m().script;
    int64_t next = kNever;
    if (script.next < script.count) {
        next = script.keys[script.next].time_ns;
    }
    if (script.exhausted_enter_ns >= 0 && script.exhausted_enter_ns < next) {
        next = script.exhausted_enter_ns;
    }
    return next > time_ns ? next : time_ns + 1;
}

void queue_scripted_keys(int64_t time_ns) {
    KeyScript& script = m().script;
    while (script.next < script.count && script.keys[script.next].time_ns <= time_ns) {
        const ScriptedKey& key = script.keys[script.next];
        // A key with road 0 plays whatever the road's end; a road key at or after that end is
        // stepped over without being queued.
        if (key.road == 0 || key.time_ns < script.road_ends_ns.load()) {
            queue_scan_code(key.scan_code);
        }
        ++script.next;
    }
    if (script.exhausted_enter_ns >= 0 && script.exhausted_enter_ns <= time_ns) {
        // The break code follows the make like any key stroke of the script.
        const int64_t release = script.exhausted_enter_ns + kStrokeNs;
        script.exhausted_enter_ns = -1;
        queue_scan_code(kEnterMake);
        note_answer(ScriptedKey{time_ns, kEnterMake}, ScriptedKey{release, kEnterMake | kBreakBit});
        if (script.count < kMaxScriptedKeys) {
            // The break code becomes an ordinary entry: for an Enter due at 3 s it is set for 3.05
            // s and queued by a later call. Until then schedule_exhausted_enter finds an unplayed
            // entry and starts no new Enter.
            script.keys[script.count++] = ScriptedKey{release, kEnterMake | kBreakBit};
        }
    }
}

void end_scripted_road(int64_t time_ns) {
    m().script.road_ends_ns.store(time_ns);
}

int64_t schedule_exhausted_enter(int64_t time_ns) {
    KeyScript& script = m().script;
    if (script.next < script.count) {
        return script.keys[script.next].time_ns;
    }
    // A pending Enter is not pushed back: asked at 10 s the answer is 11 s, and asked again at
    // 10.4 s it is still 11 s.
    if (script.exhausted_enter_ns < 0) {
        script.exhausted_enter_ns = time_ns + kExhaustedEnterDelayNs;
    }
    return script.exhausted_enter_ns;
}

}  // namespace pc
