// mkarchive MANIFEST DATA_FILE DIRECTORY_FILE
//
// Builds the resource archive from a manifest of lines "NAME SOURCE_FILE": the payloads one
// after another in the data file, and one 21-byte directory record per resource (length,
// scrambled name, data offset; bytes 17..20 hold the payload size, which no program reads).
// Both files are written next to their final names and renamed only when complete.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/archive_format.h"

namespace {

struct Entry {
    std::string name;
    std::string source;
};

// The directory holds a name in a field of fixed width, so longer names are refused here rather
// than cut. Upper-case letters are refused too.
bool valid_name(const std::string& name) {
    if (name.empty() || name.size() > static_cast<size_t>(runtime::kMaxNameLength)) {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Entries keep the manifest's order, which becomes the order of the payloads and records. Reading
// stops at the first bad line, with its number in the error.
bool read_manifest(const std::string& path, std::vector<Entry>& entries, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open the manifest " + path;
        return false;
    }
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number matches what an editor shows.
        ++number;
        std::istringstream fields(line);
        Entry e;
        if (!(fields >> e.name)) {
            continue;
        }
        // The source is the whole rest of the line, so a path may contain spaces; blanks at the
        // end also stay part of it.
        std::getline(fields >> std::ws, e.source);
        if (e.source.empty() || !valid_name(e.name)) {
            error = path + ":" + std::to_string(number) +
                    ": expected \"name source\" with a DOS name of at most 12 characters";
            return false;
        }
        if (!seen.insert(e.name).second) {
            error = path + ":" + std::to_string(number) + ": " + e.name + " is listed twice";
            return false;
        }
        entries.push_back(e);
    }
    // Also catches a manifest made up of blank lines.
    if (entries.empty()) {
        error = path + ": no resources listed";
        return false;
    }
    return true;
}

// Writes the lowest byte first whatever the host's byte order: 300 becomes 2C 01 00 00.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// The temporary file lies beside the final one, so the rename stays within one file system. If
// anything fails, an earlier file under the final name is left untouched.
bool write_file(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string temp = path + ".part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check that follows also sees a late write
    // error such as a full disk.
    out.close();
    if (!out || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkarchive MANIFEST DATA_FILE DIRECTORY_FILE\n");
        return 2;
    }
    std::vector<Entry> entries;
    std::string error;
    if (!read_manifest(argv[1], entries, error)) {
        std::fprintf(stderr, "mkarchive: %s\n", error.c_str());
        return 2;
    }
    std::string data;
    std::string directory;
    // Both files are built in memory first; a source that cannot be opened ends the tool before
    // either output is touched.
    for (const Entry& e : entries) {
        std::ifstream in(e.source, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "mkarchive: cannot read %s (resource %s)\n", e.source.c_str(),
                         e.name.c_str());
            return 2;
        }
        const std::string payload((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        directory.push_back(static_cast<char>(e.name.size()));
        for (int i = 0; i < runtime::kMaxNameLength; ++i) {
            const uint8_t c =
                i < static_cast<int>(e.name.size()) ? static_cast<uint8_t>(e.name[i]) : 0;
            // The sum is cut back to eight bits, so scrambling wraps at 256 and a reader can undo
            // it by subtracting. Padding bytes stay plain zeros.
            directory.push_back(
                static_cast<char>(i < static_cast<int>(e.name.size())
                                      ? static_cast<uint8_t>(c + runtime::kNameScramble)
                                      : 0));
        }
        // The offset must be taken before the payload is appended. Payloads of 10 and 5 bytes give
        // the pairs 0, 10 and 10, 5.
        put32(directory, static_cast<uint32_t>(data.size()));
        put32(directory, static_cast<uint32_t>(payload.size()));
        data += payload;
    }
    // The directory is written only once the data file it points into is in place.
    if (!write_file(argv[2], data, error) || !write_file(argv[3], directory, error)) {
        std::fprintf(stderr, "mkarchive: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
