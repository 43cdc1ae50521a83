#pragma once

#include <cstdint>

// A gradient baked for fast evaluation: up to 16 entries, each a packed colour
// (ColorRGBA32 layout) at a time on the 0 … 65535 scale. Times are strictly
// ascending; reciprocals[k] (1 ≤ k < count) is 16777216 / (times[k] −
// times[k−1]) + 1, so a lookup interpolates with 8.8 fixed-point lanes.
struct OptimizedGradient {
    static constexpr int kMaxEntries = 16;

    uint32_t colors[kMaxEntries] = {};
    uint32_t times[kMaxEntries] = {};
    uint32_t reciprocals[kMaxEntries] = {};  // entry 0 unused
    uint32_t count = 0;
};
