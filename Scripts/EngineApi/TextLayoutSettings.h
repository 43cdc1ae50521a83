#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/FontStyle.h"
#include "Scripts/EngineApi/TextAnchor.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// How the text generator is asked to lay a text out; copied on every call.
struct TextLayoutSettings {
    // The font to lay out with (a script-side font object).
    Object* font = nullptr;
    Color color;
    int32_t fontSize = 0;  // 0: the font's own size
    float lineSpacing = 0.0f;
    bool richText = false;
    float scaleFactor = 0.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool bestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    bool updateBounds = false;
    int32_t verticalWrap = 0;    // 0 truncate at the bottom, 1 overflow
    int32_t horizontalWrap = 0;  // 0 wrap at the width, 1 overflow
    Vector2 extents;
    Vector2 pivot;
    bool allowOutOfBounds = false;

    // True when every field but allowOutOfBounds agrees: the colours as four
    // byte channels, the two floats and the four components of extents and
    // pivot nearly equal (Mathf::NearlyEqual), the rest exactly, and the
    // fonts the same live object or both dead.
    bool Equals(const TextLayoutSettings& other) const;

private:
    static bool ColorsMatch(Color left, Color right);
    static bool PointsMatch(Vector2 left, Vector2 right);
};

}  // namespace OrvaneEngine
