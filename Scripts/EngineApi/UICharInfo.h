#pragma once

#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// One character the text generator laid out: the pen position before it and
// its advance.
struct UICharInfo {
    Vector2 cursorPos;
    float charWidth = 0.0f;
};

}  // namespace OrvaneEngine
