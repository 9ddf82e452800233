#include "soundkit/kit_heap.h"

namespace soundkit {
namespace {

constexpr uint32_t kGranule = 8;  // the run-time library hands out heap memory in 8-byte units

alignas(16) uint8_t g_heap[kHeapBytes];
uint32_t g_used = 0;

}  // namespace

bool HeapAllocate(uint32_t bytes, FarBlock& block) {
    const uint32_t rounded = (bytes + kGranule - 1) / kGranule * kGranule;
    if (rounded > kHeapBytes - g_used) {
        return false;
    }
    // Pointers come normalised: offset below 16.
    block.segment = static_cast<uint16_t>(kHeapSegment + g_used / 16);
    block.offset = static_cast<uint16_t>(g_used % 16);
    g_used += rounded;
    return true;
}

uint8_t* HeapPointer(uint16_t segment, uint16_t offset) {
    return g_heap + (LinearAddress(segment, offset) - LinearAddress(kHeapSegment, 0));
}

}  // namespace soundkit
