#pragma once

#include <cstdint>

namespace OrvaneEngine {

// How much of the processor the background work of a request may take.
enum class ThreadPriority : int32_t {
    Low = 0,
    BelowNormal = 1,
    Normal = 2,
    High = 4,
};

}  // namespace OrvaneEngine
