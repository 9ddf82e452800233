/*
 * Turns the two command-line arguments into directories that exist on disk, or reports the problem
 * on stderr and yields nothing.
 */
#include "lib/generator.h"

#include <cstdio>
#include <system_error>

namespace assetlib {

std::optional<GeneratorDirs> parse_generator_dirs(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out-dir> <preview-dir>\n", argc > 0 ? argv[0] : "gen");
        return std::nullopt;
    }
    GeneratorDirs dirs{argv[1], argv[2]};
    for (const auto& dir : {dirs.out, dirs.preview}) {
        // With an error_code, failure comes back as a value instead of an exception; a directory
        // that already exists is not an error.
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) {
            std::fprintf(stderr, "cannot make %s: %s\n", dir.c_str(), error.message().c_str());
            return std::nullopt;
        }
    }
    return dirs;
}

}  // namespace assetlib
