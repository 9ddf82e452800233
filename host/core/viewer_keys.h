// A viewer's keys on their way into the machine, as the window and the page pass them: each
// one the machine takes goes into the key journal at the machine time it entered, and a key of
// the viewer's own after a seek back replaces the road ahead.
#pragma once

#include <cstdint>

#include "host/core/key_journal.h"
#include "host/core/snapshot_shelf.h"

namespace host {

// The keys the machine has taken since the last call, into the journal.
void journal_taken_keys(KeyJournal& journal);
// A scan code (make or break) of the viewer's; extended: it follows the extended prefix. It
// enters the machine at the clock's next step, after the present one.
void pass_viewer_key(KeyJournal& journal, SnapshotShelf& shelf, uint8_t code, bool extended);

}  // namespace host
