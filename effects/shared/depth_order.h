// Back-to-front ordering of the 3-D effects. Larger depth is farther from the viewer.
//
// TakeDeepest: the repeated maximum search of the face-sorting effects. Scans the records
// in number order, a later one replacing the pick only when strictly deeper (so the lowest
// number wins a tie), marks the pick taken (depth -1000) and returns its index. Calling it
// n times yields the n farthest faces, far to near; the cubes skip the first picks (hidden
// faces) and draw the rest. FindDeepest is the same search without the marking.
//
// BuildFarFirstOrder: the insertion order of the cube frame's items and the smiley's balls.
// Every place starts as the nearest item (the first of equal nearest ones); then each item
// in number order is inserted before the first entry that is not deeper than itself (or at
// the last place), the rest shifting on and the last entry dropping out. The result lists
// all items from deepest to nearest; among equal depths a later item stands first.
#pragma once

#include <cstdint>

namespace fx {

inline constexpr int32_t kTakenDepth = -1000;

// Any record with an `int32_t depth` member. FindDeepest leaves the depth alone, for a
// caller that colours the pick by its depth before marking it taken.
template <typename Record>
int FindDeepest(const Record* records, int count) {
    int pick = 0;
    for (int i = 1; i < count; ++i) {
        if (records[i].depth > records[pick].depth) {
            pick = i;
        }
    }
    return pick;
}

template <typename Record>
int TakeDeepest(Record* records, int count) {
    const int pick = FindDeepest(records, count);
    records[pick].depth = kTakenDepth;
    return pick;
}

// order receives count 0-based item indexes; depth_of(i) gives item i's depth.
template <typename DepthOf>
void BuildFarFirstOrder(int count, DepthOf depth_of, uint8_t* order) {
    int nearest = 0;
    for (int i = 1; i < count; ++i) {
        if (depth_of(i) < depth_of(nearest)) {
            nearest = i;
        }
    }
    for (int p = 0; p < count; ++p) {
        order[p] = static_cast<uint8_t>(nearest);
    }
    for (int item = 0; item < count; ++item) {
        int place = 0;
        while (place < count - 1 && depth_of(order[place]) > depth_of(item)) {
            ++place;
        }
        for (int p = count - 1; p > place; --p) {
            order[p] = order[p - 1];
        }
        order[place] = static_cast<uint8_t>(item);
    }
}

}  // namespace fx
