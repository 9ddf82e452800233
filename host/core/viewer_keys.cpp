/*
 * Journals the keys the machine has taken and posts the viewer's new ones.
 */
#include "host/core/viewer_keys.h"

#include "pc/clock.h"
#include "pc/key_script.h"
#include "pc/live_keys.h"
#include "pc/scan_codes.h"

namespace host {

void journal_taken_keys(KeyJournal& journal) {
    pc::ScriptedKey key{};
    while (pc::take_stamped_live_key(key)) {
        journal.add(key.time_ns, key.scan_code);
    }
}

void pass_viewer_key(KeyJournal& journal, SnapshotShelf& shelf, uint8_t code, bool extended) {
    // Keys already taken go into the journal before the old road is cut; snapshots, journal and
    // script are all cut at the same next.
    journal_taken_keys(journal);
    const int64_t next = pc::now_ns() + 1;
    shelf.drop_from(next);
    if (journal.take_new_road(next)) {
        pc::end_scripted_road(next);
    }
    if (extended) {
        pc::post_live_key(pc::kExtendedPrefix);
    }
    pc::post_live_key(code);
}

}  // namespace host
