/*
 * Tests a run's outcomes in order of precedence, so a quit, signal or time limit hides how the
 * stopped program itself ended.
 */
#include "host/core/exit_codes.h"

namespace host {

int run_exit_code(const RunResult& result) {
    if (result.quit) {
        return 0;
    }
    if (result.signal != 0) {
        // SIGINT, number 2, gives 130.
        return kExitBySignal + result.signal;
    }
    if (result.time_limit) {
        return kExitTimeLimit;
    }
    if (result.end.normal) {
        return result.end.code;
    }
    return kExitBySignal + result.end.signal;
}

}  // namespace host
