#pragma once

#include <cstdint>

namespace OrvaneEngine {

// How a cursor image is drawn: by the platform when it can, or always by the
// engine.
enum class CursorMode : int32_t {
    Auto = 0,
    ForceSoftware = 1,
};

}  // namespace OrvaneEngine
