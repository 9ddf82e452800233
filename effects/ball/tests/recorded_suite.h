// One recorded run of a program per test process, shared by the tests of a suite when they
// run in one process. Its directory is named for the first test that asks, so that tests
// that ctest runs in parallel, each in its own process, never share a directory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "effects/cubes/tests/effect_run.h"

namespace effect_test {

inline const RecordedRun& SuiteRun(const std::string& program) {
    static RecordedRun* run = nullptr;
    if (run == nullptr) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        run = new RecordedRun(
            RunRecorded(std::string(test->test_suite_name()) + "-" + test->name(), program));
    }
    return *run;
}

}  // namespace effect_test
