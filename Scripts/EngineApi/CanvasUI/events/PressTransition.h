#pragma once

#include <cstdint>

namespace OrvaneEngine::CanvasUI {

// What a pointer's button did this frame.
enum class PressTransition : int32_t { Pressed = 0, Released = 1, PressedAndReleased = 2, Unchanged = 3 };

}  // namespace OrvaneEngine::CanvasUI
