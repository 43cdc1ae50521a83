#pragma once

#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine {

// A rectangle of a texture drawn as a 2D image; read-only to scripts.
class Sprite : public Object {
public:
    // The sprite's rectangle in its source texture, in pixels.
    Rect get_rect();
    float get_pixelsPerUnit();
    // The texture holding the sprite (an atlas when it was packed).
    Texture2D* get_texture();
    // The rectangle inside that texture.
    Rect get_textureRect();
    // Raises for a sprite not packed as a rectangle.
    Vector2 get_textureRectOffset();
    // In pixels: x and z the horizontal edges, y and w the vertical ones.
    Vector4 get_border();

    // ---- The engine calls the members above go through ----
    void INTERNAL_get_rect(Rect* value);
    void INTERNAL_get_textureRect(Rect* value);
    static void Internal_GetTextureRectOffset(Sprite* sprite, Vector2* value);
    void INTERNAL_get_border(Vector4* value);
};

}  // namespace OrvaneEngine
