// AllocAlignedScreen asks the heap for a paragraph-aligned block. The test links with the
// aligned allocation wrapped (--wrap=aligned_alloc), so a heap that has no room can be shown.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "pc/dos_console.h"
#include "pc/tests/machine_fixture.h"
#include "runtime/frame.h"
#include "runtime/video.h"

extern "C" void* __real_aligned_alloc(size_t alignment, size_t bytes);

namespace {

constexpr uintptr_t kParagraph = 16;
bool g_heap_full = false;

}  // namespace

extern "C" void* __wrap_aligned_alloc(size_t alignment, size_t bytes) {
    return g_heap_full ? nullptr : __real_aligned_alloc(alignment, bytes);
}

namespace {

TEST(AlignedScreen, TheScreenBeginsAtAParagraph) {
    pc_test::headless_machine();
    for (int i = 0; i < 4; ++i) {
        (void)runtime::AllocBuffer(1 + i * 7);  // odd sizes before it move nothing
        const uint8_t* screen = runtime::AllocAlignedScreen();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(screen) % kParagraph, 0u);
    }
}

TEST(AlignedScreenDeath, AHeapWithNoRoomEndsWithTheHeapError) {
    pc_test::headless_machine();
    EXPECT_EXIT(
        {
            g_heap_full = true;
            runtime::AllocAlignedScreen();
        },
        ::testing::ExitedWithCode(pc::kRuntimeHeapOverflow), "");
}

}  // namespace
