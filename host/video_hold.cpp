/*
 * Keeps a run of frames in memory, deflated, and later hands them on in order. Successive frames
 * with the same hash share one entry whose repeat count grows, and release_held unpacks each entry
 * for the caller's function and then empties the list.
 */
#include "host/video_hold.h"

#include <zlib.h>

#include <cstring>

#include "host/frame_image.h"

namespace host {
namespace {
constexpr size_t kPaletteBytes = sizeof(pc::FrameSlot::palette);
constexpr int kFastDeflate = 1;  // the frames are held briefly: speed over size
}  // namespace

void hold_frame(HeldFrames& held, const pc::FrameSlot& frame, int64_t times) {
    const uint64_t hash = frame_hash(frame);
    // Only the last entry is compared, which keeps the order: A, A, B, A becomes three entries,
    // the first with both counts added.
    if (!held.frames.empty() && held.frames.back().hash == hash) {
        held.frames.back().repeats += times;
        return;
    }
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    std::vector<uint8_t> raw(pixels + kPaletteBytes);
    std::memcpy(raw.data(), frame.pixels, pixels);
    std::memcpy(raw.data() + pixels, frame.palette, kPaletteBytes);
    HeldFrame h{frame.width, frame.height, times, hash, {}};
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    h.packed.resize(size);
    // size goes in as the room available and comes back as the bytes used, to which the buffer is
    // then cut.
    compress2(h.packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), kFastDeflate);
    h.packed.resize(size);
    held.frames.push_back(std::move(h));
}

void hold_repeats(HeldFrames& held, int64_t times) {
    if (!held.frames.empty()) {
        held.frames.back().repeats += times;
    }
}

bool release_held(
    HeldFrames& held,
    const std::function<bool(const uint8_t*, const uint8_t*, int, int, int64_t)>& send) {
    std::vector<uint8_t> unpacked(sizeof(pc::FrameSlot::pixels) + kPaletteBytes);
    bool ok = true;
    for (const HeldFrame& h : held.frames) {
        // uncompress overwrites size, so it is set afresh for each frame. The one buffer is
        // reused, so the pointers given to send hold only during the call.
        uLongf size = static_cast<uLongf>(unpacked.size());
        const size_t pixels = static_cast<size_t>(h.width) * h.height;
        if (uncompress(unpacked.data(), &size, h.packed.data(), h.packed.size()) != Z_OK ||
            !send(unpacked.data(), unpacked.data() + pixels, h.width, h.height, h.repeats)) {
            ok = false;
            break;
        }
    }
    held.frames.clear();
    held.frames.shrink_to_fit();
    return ok;
}

}  // namespace host
