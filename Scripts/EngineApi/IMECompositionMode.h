#pragma once

#include <cstdint>

namespace OrvaneEngine {

// Whether text input composes characters through an input method editor.
enum class IMECompositionMode : int32_t {
    Auto = 0,
    On = 1,
    Off = 2,
};

}  // namespace OrvaneEngine
