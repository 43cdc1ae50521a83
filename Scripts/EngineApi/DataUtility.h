#pragma once

#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine::Sprites {

// Sprite geometry for drawing sliced sprites. All static.
class DataUtility {
public:
    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    // In pixels, laid out as a border.
    static Vector4 GetPadding(Sprite* sprite);
    // The smallest size the sliced sprite can be drawn at: the sum of its
    // opposite borders on each axis.
    static Vector2 GetMinSize(Sprite* sprite);

    static void Internal_GetMinSize(Sprite* sprite, Vector2* value);
};

}  // namespace OrvaneEngine::Sprites
