// Where each open DOS file handle of this program stands. A twin shares its files with the
// program it was taken of (pc/snapshot.h), offsets and all: a resumed twin puts them back.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// By handle; -1 for a handle that is not open.
std::vector<int64_t> dos_handle_offsets();
void dos_put_back_handle_offsets(const std::vector<int64_t>& offsets);

}  // namespace pc
