/*
 * Turns host key events into clock rates, window messages and one pending seek. transport_key
 * changes the clock at once for pause, stepping and fast-forward, but only stores a seek, which
 * waits in a single slot until transport_take_seek collects it. g_paused and g_hurrying are not
 * both true: pausing clears the second, and fast-forward starts only while playing.
 */
#include "host/transport.h"

#include "host/window.h"
#include "host/window_notice.h"
#include "pc/clock.h"

namespace host {
namespace {
constexpr const char* kTitle = "Korvelta";
constexpr const char* kPausedTitle =
    "Korvelta: paused (Pause or Alt+P resumes, Alt+. one frame on)";

bool g_paused = false;
bool g_hurrying = false;
Seek g_seek = Seek::none;

void set_paused(bool paused) {
    g_paused = paused;
    // A pause ends a fast-forward too, so the later release of F12 finds nothing to undo and does
    // not set a stopped clock running again.
    g_hurrying = false;
    pc::set_clock_rate(paused ? 0 : pc::kRealTimeRate);
    window_set_title(paused ? kPausedTitle : kTitle);
    window_notice(paused ? "Paused" : "Playing");
}

Seek seek_for(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_LEFT:
            return Seek::back;
        case SDL_SCANCODE_RIGHT:
            return Seek::forward;
        case SDL_SCANCODE_PAGEUP:
            return Seek::previous_part;
        case SDL_SCANCODE_PAGEDOWN:
            return Seek::next_part;
        default:
            return Seek::none;
    }
}
}  // namespace

bool transport_key(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const bool fresh = down && !key.repeat;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const SDL_Scancode sc = key.keysym.scancode;
    // The release of F12 ends a fast-forward even when Alt went up first.
    if (sc == SDL_SCANCODE_F12 && (alt || (!down && g_hurrying))) {
        if (fresh && !g_paused) {
            g_hurrying = true;
            pc::set_clock_rate(kFastForwardRate);
            window_notice("Fast-forward");
        } else if (!down && g_hurrying) {
            g_hurrying = false;
            pc::set_clock_rate(pc::kRealTimeRate);
        }
        // Repeats and presses that change nothing are still claimed, so they do not reach the
        // machine.
        return true;
    }
    if (sc == SDL_SCANCODE_PAUSE || (alt && sc == SDL_SCANCODE_P)) {
        if (fresh) {
            set_paused(!g_paused);
        }
        return true;
    }
    if (alt && sc == SDL_SCANCODE_PERIOD) {
        // Key repeats count here, unlike for the other keys: holding the key steps on frame after
        // frame.
        if (down && g_paused) {
            pc::step_clock_one_frame();
        }
        return true;
    }
    const Seek seek = alt ? seek_for(sc) : Seek::none;
    if (seek != Seek::none) {
        if (fresh) {
            // A second seek before the first is taken replaces it.
            g_seek = seek;
        }
        return true;
    }
    return false;
}

Seek transport_take_seek() {
    const Seek seek = g_seek;
    g_seek = Seek::none;
    return seek;
}

bool transport_paused() {
    return g_paused;
}

}  // namespace host
