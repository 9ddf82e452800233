// The loader's heap as DOS gave it, from which the kit takes its mixing buffer: real-mode
// blocks with a segment and an offset, so the buffer's paragraph and physical address work
// out as they do on the PC.
#pragma once

#include <cstdint>

namespace soundkit {

// 8063 paragraphs, all the loader keeps so that each part finds room for its buffers.
inline constexpr uint32_t kHeapBytes = 129008;
// Where DOS left the heap: above the loader's code, data and 10000-byte stack.
inline constexpr uint16_t kHeapSegment = 0x2000;

struct FarBlock {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

// A block from the heap (never given back: the kit keeps its buffers to the end); false when
// the heap cannot hold it.
bool HeapAllocate(uint32_t bytes, FarBlock& block);
// The memory at segment:offset, which must lie in the heap.
uint8_t* HeapPointer(uint16_t segment, uint16_t offset);
inline uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
    return segment * 16u + offset;
}

}  // namespace soundkit
