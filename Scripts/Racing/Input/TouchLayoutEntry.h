#pragma once

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Racing {

// Where a touch-drive pro layout puts one control: rect (x, y) in screen
// fractions from the bottom left, (z, w) the width and height in pixels.
struct TouchLayoutEntry {
    bool shown = true;
    OrvaneEngine::Vector4 rect;
};

}  // namespace Racing
