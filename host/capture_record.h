// How a capture was made, kept in its own tags, so that anyone with the show can make the
// same run again and check the capture against it (pcrun --verify).
#pragma once

#include <string>
#include <vector>

#include "host/options.h"

namespace host {

// The words of the command line that shape the run (its options and the program's name and
// arguments), without those that only say where the outputs go.
std::vector<std::string> run_words(const std::vector<std::string>& args);
// The tags a capture carries: the run's words, the version of pcrun, and a line for a person.
std::vector<std::pair<std::string, std::string>> capture_tags(const std::vector<std::string>& words,
                                                              const std::string& version);
// The options of a headless run that checks `file` against the run it was made of, its
// program found in the show directory `dir`. Returns an error text.
std::string options_to_verify(const std::string& file, const std::string& dir, Options& out);

}  // namespace host
