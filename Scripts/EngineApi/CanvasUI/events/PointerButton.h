#pragma once

#include <cstdint>

namespace OrvaneEngine::CanvasUI {

// The mouse button a pointer record stands for.
enum class PointerButton : int32_t { Left = 0, Right = 1, Middle = 2 };

}  // namespace OrvaneEngine::CanvasUI
