#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The space a transform's Rotate and Translate take their values in.
enum class TransformSpace : int32_t {
    World = 0,
    Self = 1,
};

}  // namespace OrvaneEngine
