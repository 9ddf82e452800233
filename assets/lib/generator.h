// The command line every generator shares: where the resources go, where the previews go.
//
//   int main(int argc, char** argv) {
//       const auto dirs = assetlib::parse_generator_dirs(argc, argv);
//       if (!dirs) return 2;
//       ...
//       return write_map(dirs->out / "jump.map", palette, picture) &&
//              write_preview(dirs->preview / "jump.png", picture, palette) ? 0 : 1;
//   }
#pragma once

#include <filesystem>
#include <optional>

namespace assetlib {

struct GeneratorDirs {
    std::filesystem::path out;
    std::filesystem::path preview;
};

// "<program> <out-dir> <preview-dir>"; both are created if missing. Prints the usage and
// returns nothing on a wrong command line or a directory that cannot be made.
std::optional<GeneratorDirs> parse_generator_dirs(int argc, char** argv);

}  // namespace assetlib
