/*
 * Works out where captures go and finds an unused, time-stamped file name there. capture_dir only
 * builds a path: an explicit choice comes back as it stands, while the other sources get the
 * korvelta folder added. new_capture_path then creates the directories and counts up until a name
 * is free.
 */
#include "host/capture_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace host {
namespace {
// An unset variable and an empty one look the same to the callers, so both fall through to the
// next source.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The XDG_PICTURES_DIR line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
std::string pictures_from_user_dirs(const std::string& home) {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        // The key has to start the line, so commented-out entries are skipped; the first match
        // wins.
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        }
        return value;
    }
    return {};
}

// mkdir -p: every missing directory on the way.
std::string make_directories(const std::string& dir) {
    // Stops at each slash and at the end: "/a/b" makes "/a" at 2 and "/a/b" at 4. Starting at 1
    // avoids an empty path before a leading slash.
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') {
            continue;
        }
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return "cannot create " + part + ": " + std::strerror(errno);
        }
    }
    // mkdir also gives EEXIST for a plain file, so the full path must prove to be a directory. An
    // empty dir skips the loop and fails here.
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "cannot create " + dir + ": " + std::strerror(ENOTDIR);
    }
    return {};
}
}  // namespace

std::string capture_dir(const std::string& chosen) {
    if (!chosen.empty()) {
        return chosen;
    }
    const std::string home = environment("HOME");
    std::string pictures = environment("XDG_PICTURES_DIR");
    if (pictures.empty()) {
        pictures = pictures_from_user_dirs(home);
    }
    if (pictures.empty()) {
        pictures = home + "/Pictures";
    }
    return pictures + "/korvelta";
}

std::string new_capture_path(const std::string& dir, const std::string& suffix, std::string& path) {
    const std::string error = make_directories(dir);
    if (!error.empty()) {
        return error;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 1;; ++n) {
        path = dir + "/korvelta-" + stamp + "-" + std::to_string(n) + suffix;
        struct stat st {};
        // lstat does not follow links, so a dangling symbolic link still counts as a name in use.
        if (lstat(path.c_str(), &st) != 0) {
            return {};
        }
    }
}

}  // namespace host
