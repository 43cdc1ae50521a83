#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Rect.h"

namespace Pelk {

class PelkAtlas;
class PelkSpriteData;

// An atlas image drawn in place of a character sequence (an emoticon, a
// button picture). The sequence and the sprite name are stored; the sprite
// record, its placement and its texture rectangle are found by Validate and
// kept until MarkAsChanged. Plain data held by its font. Main thread only.
class BitmapSymbol : public ScriptObject {
public:
    // ---- Fields, in scene-data order ----
    ScriptString* sequence = nullptr;
    ScriptString* spriteName = nullptr;

    // ---- Cached by Validate ----
    PelkSpriteData* record = nullptr;
    bool isValid = false;
    int32_t length = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t advance = 0;
    OrvaneEngine::Rect imageRect{0.0f, 0.0f, 0.0f, 0.0f};

    static BitmapSymbol* New();

    // The sequence's length in UTF-16 units, counted once; a symbol of
    // length 0 never matches.
    int32_t get_length();
    // Placement in pixels and the texture rectangle: valid after Validate.
    int32_t get_offsetX() { return offsetX; }
    int32_t get_offsetY() { return offsetY; }
    int32_t get_width() { return width; }
    int32_t get_height() { return height; }
    int32_t get_advance() { return advance; }
    OrvaneEngine::Rect get_imageRect() { return imageRect; }

    // Drops the valid flag (the record is looked up again).
    void MarkAsChanged();
    // Finds the sprite in the atlas and caches its placement; false without
    // an atlas, a sprite name, a record of that name or an atlas texture.
    bool Validate(PelkAtlas* atlas);
};

}  // namespace Pelk
