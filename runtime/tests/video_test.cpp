#include "runtime/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

std::vector<uint8_t> counting(size_t n) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t{1});
    return v;
}

TEST(FastMove, CopiesEveryByteAtAnyAlignment) {
    for (size_t dst_offset : {0u, 1u}) {
        for (uint16_t count : {1, 2, 3, 320, 64000}) {
            std::vector<uint8_t> src = counting(count);
            alignas(16) static uint8_t dst[64002];
            std::fill(std::begin(dst), std::end(dst), 0);
            runtime::FastMove(src.data(), dst + dst_offset, count);
            EXPECT_TRUE(std::equal(src.begin(), src.end(), dst + dst_offset))
                << count << " at " << dst_offset;
            EXPECT_EQ(dst[dst_offset + count], 0) << "nothing past the end";
        }
    }
}

TEST(FastMove, NothingIsNothingAtAnyAlignment) {
    alignas(16) uint8_t dst[4] = {};
    const uint8_t src[4] = {1, 2, 3, 4};
    for (size_t dst_offset : {0u, 1u}) {
        runtime::FastMove(src, dst + dst_offset, 0);
        EXPECT_TRUE(std::all_of(std::begin(dst), std::end(dst), [](uint8_t b) { return b == 0; }))
            << "at " << dst_offset;
    }
}

TEST(FastMove, OverlapIsCopiedForwardInWords) {
    // Destination one byte above the source: each word is read before it is written, which a
    // byte-by-byte copy would not do.
    alignas(16) uint8_t buf[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    runtime::FastMove(buf + 1, buf + 2, 6);
    const uint8_t words[] = {1, 2, 2, 3, 3, 5, 5, 7};
    EXPECT_TRUE(std::equal(std::begin(words), std::end(words), buf));
    // Odd destination one byte above: the first byte alone, then words over copied bytes.
    alignas(16) uint8_t odd[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    runtime::FastMove(odd, odd + 1, 5);
    const uint8_t expected[] = {1, 1, 1, 3, 3, 5, 7, 8};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), odd));
}

}  // namespace
