// The show's programs as the tests name them, from show/slots.txt (the generated show_slots.h).
#pragma once

#include <string>
#include <vector>

#include "show_slots.h"

namespace testing_support {

// The effects' file names in the order of their slots.
inline std::vector<std::string> part_files() {
    std::vector<std::string> files;
    for (const show_slots::Slot& slot : show_slots::kParts) {
        files.emplace_back(slot.file);
    }
    return files;
}

// Every program's file name in the order a whole run starts them.
inline std::vector<std::string> program_files() {
    std::vector<std::string> files;
    for (const show_slots::Slot& slot : show_slots::kPrograms) {
        files.emplace_back(slot.file);
    }
    return files;
}

// The last part of a program's folder, "grains" for effects/grains.
inline std::string folder_name(const show_slots::Slot& slot) {
    const std::string dir = slot.directory;
    return dir.substr(dir.rfind('/') + 1);
}

}  // namespace testing_support
