#pragma once

#include <cstdint>

namespace OrvaneEngine::CanvasUI {

// Where a navigation event moves the selection.
enum class NavigationDirection : int32_t { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

}  // namespace OrvaneEngine::CanvasUI
