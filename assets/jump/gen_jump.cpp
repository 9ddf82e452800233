// Writes jump.map and its previews: the picture as the part starts (phase 0 lit), two later
// phases, and all twelve lit at once to judge their spacing.
#include <cstdio>
#include <string>

#include "jump_scene.h"
#include "lib/files.h"
#include "lib/generator.h"
#include "lib/png.h"

namespace {

constexpr int kPreviewPhases[] = {4, 8};

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        // 2 marks a command line that gave no directories; 1 below marks a faulty scene or a
        // failed write.
        return 2;
    }
    const jump::Scene scene = jump::compose_scene();
    const auto problems = jump::scene_problems(scene);
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "jump.map: %s\n", problem.c_str());
    }
    // Leaves before the first write, so a faulty scene does not replace a map from an earlier run.
    if (!problems.empty()) {
        return 1;
    }
    // The && chain stops at the first failure: once ok is false, no later preview is written.
    bool ok = assetlib::write_map(dirs->out / "jump.map", scene.palette, scene.picture) &&
              assetlib::write_preview(dirs->preview / "jump.png", scene.picture, scene.palette);
    for (int phase : kPreviewPhases) {
        char name[32];
        std::snprintf(name, sizeof name, "jump_phase%02d.png", phase);
        ok = ok && assetlib::write_preview(dirs->preview / name, scene.picture,
                                           jump::rotated(scene.palette, phase));
    }
    // In the unrotated palette kFirstPhase holds the figure's colour. Only a copy is changed, so
    // the scene keeps its single lit entry.
    assetlib::Palette all = scene.palette;
    for (int k = 0; k < jump::kPhases; ++k) {
        all[jump::kFirstPhase + k] = scene.palette[jump::kFirstPhase];
    }
    ok = ok && assetlib::write_preview(dirs->preview / "jump_all_phases.png", scene.picture, all);
    return ok ? 0 : 1;
}
