#pragma once

#include <cstdint>

namespace OrvaneEngine {

// Where a laid-out text block sits inside its extents, row by row from the
// top left; the text engine takes the number unchanged.
enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

}  // namespace OrvaneEngine
