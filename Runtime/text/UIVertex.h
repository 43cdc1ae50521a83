#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"

// The records the text layout hands out. Scripts see the same records field
// for field (their value types copy them unchanged), so neither the fields
// nor their order may change.

// One vertex of a laid-out glyph quad. The layout writes position, colour
// and uv0; the rest keep their defaults.
struct UIVertex {
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, -1.0f};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector2f uv0{0.0f, 0.0f};
    Vector2f uv1{0.0f, 0.0f};
    Vector4f tangent{1.0f, 0.0f, 0.0f, -1.0f};
};

// One laid-out character: the pen position before it and its advance.
struct UICharInfo {
    Vector2f cursorPos{0.0f, 0.0f};
    float charWidth = 0.0f;
};

// One laid-out line: the index of its first character and its height.
struct UILineInfo {
    int32_t startCharIdx = 0;
    int32_t height = 0;
};
