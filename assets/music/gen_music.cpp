// gen_music SCORE OUTPUT: composes the module from its text score.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "instruments.h"
#include "lib/files.h"
#include "mod_file.h"
#include "score.h"

namespace {

int report(const std::string& path, const music::ScoreError& e) {
    std::cerr << path;
    if (e.line > 0) {
        std::cerr << ":" << e.line;
    }
    std::cerr << ": error: " << e.message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, other failures with 1.
    if (argc != 3) {
        std::cerr << "usage: gen_music SCORE OUTPUT.mod\n";
        return 2;
    }
    const std::string score_path = argv[1];
    const std::string output_path = argv[2];
    std::ifstream in(score_path, std::ios::binary);
    if (!in) {
        std::cerr << score_path << ": error: cannot read the score\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    const music::ScoreResult parsed = music::parse_score(text.str());
    if (parsed.error) {
        return report(score_path, *parsed.error);
    }
    // build_module pairs samples with instruments by index, so this loop must push exactly one per
    // instrument, in the same order.
    std::vector<music::SampleData> samples;
    for (const music::Instrument& ins : parsed.score.instruments) {
        samples.push_back(music::synthesise(ins.kind));
    }
    const music::ModuleResult module = music::build_module(parsed.score, samples);
    if (module.error) {
        return report(score_path, *module.error);
    }
    // Writing comes after parsing and building have both succeeded, so a mistake in the score
    // leaves an existing output untouched.
    if (!assetlib::write_file(output_path, module.bytes)) {
        std::cerr << output_path << ": error: cannot write the module\n";
        return 1;
    }
    return 0;
}
