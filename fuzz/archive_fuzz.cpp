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
        config.headless = 1;
        pc::create_machine(config);
        char dir[] = "/tmp/korvelta-archive-fuzz-XXXXXX";
        if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
            std::abort();
        }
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
