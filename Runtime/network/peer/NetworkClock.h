#pragma once

#include <cstdint>

namespace Net {

// The network layer's clocks: monotonic, from an arbitrary start.
uint64_t GetTimeMS();
uint64_t GetTimeUS();

}  // namespace Net
