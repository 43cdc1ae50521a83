#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The pixel format of a render texture, passed to the engine as its number
// (0 to 20). Named here are the formats the engine itself names.
enum class RenderTextureFormat : int32_t {
    Depth = 1,
    Default = 7,
    DefaultHDR = 9,
};

}  // namespace OrvaneEngine
