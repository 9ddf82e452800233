#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/options.h"

// The input is the command line, arguments separated by NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    host::Options options;
    const std::string error = host::parse_options(args, options);
    if (error.find('\n') != std::string::npos) {
        __builtin_trap();  // errors are one line
    }
    return 0;
}
