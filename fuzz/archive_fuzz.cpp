// The archive reader over a fuzzed directory and data file. A directory that is not a whole
// number of records ends the program with the I/O error report by design, so the fuzzer
// gives it only whole records; everything else must be read without a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/machine.h"
#include "runtime/archive.h"
#include "runtime/archive_format.h"

namespace {
std::string g_dir;

// The scratch directory goes when the fuzzer ends.
void remove_scratch() {
    std::remove((g_dir + "/" + runtime::kArchiveDirectoryFile).c_str());
    std::remove((g_dir + "/" + runtime::kArchiveDataFile).c_str());
    rmdir(g_dir.c_str());
}

void write(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        pc::MachineConfig config;
        config.virtual_time = 1;
        pc::create_machine(config);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                              "/korvelta-archive-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
            std::abort();
        }
        g_dir = pattern;
        std::atexit(remove_scratch);
        ready = true;
    }
    if (size < 2) {
        return 0;
    }
    // First byte: how many records; then the records, then the data file.
    const size_t records = 1 + data[0] % 8;
    const size_t table = records * runtime::kRecordBytes;
    if (size < 1 + table) {
        return 0;
    }
    write(runtime::kArchiveDirectoryFile, data + 1, table);
    write(runtime::kArchiveDataFile, data + 1 + table, size - 1 - table);
    if (runtime::OpenArchive()) {
        std::abort();
    }
    uint8_t payload[768];
    for (const char* name : {"backgr.map", "a", "ball.pal", ""}) {
        if (!runtime::FindResource(name)) {
            runtime::ReadPayload(payload, sizeof payload);
        }
    }
    runtime::CloseArchive();
    return 0;
}
