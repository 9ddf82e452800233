// Snapshots at program starts. Between parts only the loader and the owner are alive, so a run
// that keeps snapshots (a window's, live or replaying: the two are one run) holds the loader at
// each EXEC in a twin (a copy of its process, pc/platform.h) with a copy of the machine as it
// stood there: everything but the frames and the older part of the sound's data. A seek resumes the
// nearest twin before its target and replays on from there rather than from the run's start; the
// twin stays held for the next one.
//
// A snapshot is valid only for the road it was taken on: which of them still are is the
// owner's to know (host/core/snapshot_shelf.h).
#pragma once

#include <cstdint>

namespace pc {

// Inside the machine, at an EXEC: held here in a twin when the run keeps snapshots and has
// none of this start yet. Returns at once in the program, and in a
// resumed twin once the owner lets it go.
void take_snapshot_here();

// The owner: the run keeps snapshots from now on (where the platform can make twins).
void keep_snapshots();
// The owner: resumes the twin of slot as the run's program over the machine as it stood there,
// held until let_resumed_go. The program's id; 0 when the twin could not resume.
int32_t resume_snapshot(int slot);
// The owner has set the replay's stop and keys: the resumed program goes on.
void let_resumed_go(int slot);
// The owner ends the twin of slot; the slot is free again.
void drop_snapshot(int slot);

}  // namespace pc
