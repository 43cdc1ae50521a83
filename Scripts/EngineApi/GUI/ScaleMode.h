#pragma once

#include <cstdint>

namespace OrvaneEngine {

// How GUI::DrawImage fits a texture into its rectangle: stretched to the
// rectangle, cropped so that it fills the rectangle at its own aspect, or
// shrunk so that it fits inside at its own aspect.
enum class ScaleMode : int32_t {
    StretchToFill = 0,
    FillAndCrop = 1,
    FitInside = 2,
};

}  // namespace OrvaneEngine
