#pragma once

#include <cstdint>

namespace OrvaneEngine {

// Where a touch is in its life during the frame.
enum class TouchPhase : int32_t {
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

}  // namespace OrvaneEngine
