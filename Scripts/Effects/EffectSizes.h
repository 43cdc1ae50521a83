#pragma once

#include <algorithm>
#include <cstdint>

namespace Effects {

// A source size divided down for a temporary, never below one texel: the
// temporary pool reads a size of 0 as "the camera's size".
inline int32_t ReducedSize(int32_t size, int32_t divisor) { return std::max(size / divisor, 1); }

}  // namespace Effects
