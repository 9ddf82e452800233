/*
 * Passes live keys from the host to the clock and back through one ring and three rising counters,
 * where journaled never passes taken and taken never passes posted. A slot is reused only once its
 * stamped key has been read back.
 */
#include "pc/live_keys.h"

#include "pc/keyboard.h"

namespace pc {

bool post_live_key(uint8_t code) {
    LiveKeys& live = m().live_keys;
    const int64_t posted = live.posted.load();
    if (posted - live.journaled.load() >= kLiveKeySlots) {
        return false;
    }
    live.keys[posted % kLiveKeySlots] = ScriptedKey{0, code};
    // The slot is filled before posted moves on, because queue_live_keys reads every slot below
    // posted.
    live.posted.store(posted + 1);
    return true;
}

bool take_stamped_live_key(ScriptedKey& key) {
    LiveKeys& live = m().live_keys;
    const int64_t journaled = live.journaled.load();
    if (journaled == live.taken.load()) {
        return false;
    }
    key = live.keys[journaled % kLiveKeySlots];
    live.journaled.store(journaled + 1);
    return true;
}

void queue_live_keys(int64_t time_ns) {
    LiveKeys& live = m().live_keys;
    const int64_t posted = live.posted.load();
    for (int64_t k = live.taken.load(); k < posted; ++k) {
        ScriptedKey& key = live.keys[k % kLiveKeySlots];
        key.time_ns = time_ns;
        queue_scan_code(key.scan_code);
        live.taken.store(k + 1);
    }
}

}  // namespace pc
