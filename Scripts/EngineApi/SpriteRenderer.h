#pragma once

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Sprite.h"

namespace OrvaneEngine {

// Draws a sprite tinted by a colour.
class SpriteRenderer : public Renderer {
public:
    void set_sprite(Sprite* value);
    Color get_color();
    void set_color(Color value);

    // ---- The engine calls the members above go through ----
    void SetSprite_INTERNAL(Sprite* sprite);
    void INTERNAL_get_color(Color* value);
    void INTERNAL_set_color(Color* value);
};

}  // namespace OrvaneEngine
