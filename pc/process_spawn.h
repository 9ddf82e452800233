// Starting a host process (Linux only): fork and exec with the descriptors, the working
// directory and the environment the caller asks for. Whether exec succeeded is known when
// spawn_process returns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pc {

struct SpawnRequest {
    std::string program;             // a path, or a name looked up on PATH with search_path
    std::vector<std::string> words;  // the arguments after the program's own name
    bool search_path = false;
    std::string directory;                                         // empty: the caller's own
    std::vector<std::pair<std::string, std::string>> environment;  // set or replaced
    std::vector<std::pair<int, int>> descriptors;  // {descriptor in the child, caller's}
    bool own_process_group = false;  // a Ctrl+C to the caller's group does not reach it
    // Run in the child between fork and exec, and when exec failed; async-signal-safe only.
    std::function<void()> before_exec;
    std::function<void()> exec_failed;
};

struct Spawned {
    int32_t pid = 0;        // 0: not started
    int error = 0;          // errno of what failed
    bool in_child = false;  // the error is the child's (chdir, exec), not the caller's resources
};

Spawned spawn_process(const SpawnRequest& request);

}  // namespace pc
