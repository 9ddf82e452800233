// The resource archive reader: "KORVELT1.DAT" holds the payloads, "KORVELT1.TBL" a directory of
// 21-byte records mapping a name to the payload's position. The reader knows nothing of
// payload sizes: the caller reads exactly what its layout says.
#pragma once

#include <cstdint>
#include <string>

namespace runtime {

// True when the named file can be opened and closed again.
bool FileExists(const std::string& name);
// Opens both files; true on failure (either file missing), in which case nothing is open.
bool OpenArchive();
// Looks the name up from the first record on; true when not found (the data position is
// then 0). Found: the data file stands at the payload.
bool FindResource(const std::string& name);
// Closes both files; non-zero when the archive was not open.
uint8_t CloseArchive();

// Sequential reads of the payload; returns the bytes delivered (short at the end of the data).
uint32_t ReadPayload(void* destination, uint32_t count);
// The same, but a short read stops the program with the run-time I/O error report.
void ReadPayloadChecked(void* destination, uint32_t count);

}  // namespace runtime
