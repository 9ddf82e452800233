// A show directory for the loader's tests: the loader, the stand-in program under every
// part's name and the setup's, empty archive files, a fixture module and a closing screen
// of yellow full blocks.
#pragma once

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace loader_testing {

inline constexpr const char* kLoader = "korvelta.exe";
// Every part in the order the loader runs them from slot 1.
const std::vector<std::string>& AllParts();

std::string MakeShow(const std::string& name);
// What the stand-ins do: lines "NAME frames=N exit=N cfg_id=N cfg_remove=1".
void Script(const std::string& dir, const std::string& lines);

struct Start {
    std::string program;
    std::string tail;
    std::string card_id;  // the first byte of korvelta.cfg when it started, "-" without one
};
// The programs the loader started, in order.
std::vector<Start> Started(const std::string& dir);
// The parts alone (started with "DemoRun"), by name.
std::vector<std::string> PartsRun(const std::string& dir);
// The parts from the given one to the last, in order.
std::vector<std::string> PartsFrom(const std::string& first);

testing_support::RunOutput RunLoader(const std::string& dir,
                                     const std::vector<std::string>& args = {},
                                     const std::vector<std::string>& pcrun_options = {});

}  // namespace loader_testing
