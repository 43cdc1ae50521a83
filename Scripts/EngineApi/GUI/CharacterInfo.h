#pragma once

#include <cstdint>

#include "Scripts/EngineApi/FontStyle.h"
#include "Scripts/EngineApi/Rect.h"

namespace OrvaneEngine {

// One glyph of a font as the engine hands it over (by reference, field for
// field in this order).
struct CharacterInfo {
    int32_t index = 0;  // the character
    Rect uv;            // where the glyph lies in the font texture
    Rect vert;          // where the glyph is placed relative to the pen
    float width = 0.0f;  // the advance
    int32_t size = 0;
    FontStyle style = FontStyle::Normal;
    bool flipped = false;  // the glyph lies rotated in the texture
};

}  // namespace OrvaneEngine
