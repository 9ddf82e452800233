// AllocAlignedScreen over a heap that hands out misaligned screens. The test links with the
// heap wrapped (--wrap=malloc,--wrap=free), so the runtime's own calls come here.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#include "pc/dos_console.h"
#include "pc/tests/machine_fixture.h"
#include "runtime/frame.h"
#include "runtime/video.h"

extern "C" void* __real_malloc(size_t bytes);
extern "C" void __real_free(void* block);

namespace {

constexpr int kMaxShifted = 256;
constexpr uintptr_t kParagraph = 16;

// How many screen-sized blocks to come are handed out one byte past what the heap gave.
int g_misaligned = 0;
void* g_shifted[kMaxShifted] = {};

}  // namespace

extern "C" void* __wrap_malloc(size_t bytes) {
    if (bytes < runtime::kScreenBytes || g_misaligned == 0) {
        return __real_malloc(bytes);
    }
    --g_misaligned;
    auto* block = static_cast<uint8_t*>(__real_malloc(bytes + 1)) + 1;
    for (void*& slot : g_shifted) {
        if (slot == nullptr) {
            slot = block;
            break;
        }
    }
    return block;
}

extern "C" void __wrap_free(void* block) {
    for (void*& slot : g_shifted) {
        if (block != nullptr && slot == block) {
            slot = nullptr;
            __real_free(static_cast<uint8_t*>(block) - 1);
            return;
        }
    }
    __real_free(block);
}

namespace {

TEST(AlignedScreen, MisalignedBlocksAreTriedAgainUntilOneIsAligned) {
    pc_test::headless_machine();
    g_misaligned = 3;
    const uint8_t* screen = runtime::AllocAlignedScreen();
    EXPECT_EQ(g_misaligned, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(screen) % kParagraph, 0u);
}

TEST(AlignedScreenDeath, AHeapThatNeverAlignsEndsWithTheHeapError) {
    pc_test::headless_machine();
    EXPECT_EXIT(
        {
            g_misaligned = INT_MAX;
            runtime::AllocAlignedScreen();
        },
        ::testing::ExitedWithCode(pc::kRuntimeHeapOverflow), "");
}

}  // namespace
