#pragma once

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GUI/GUIElement.h"

namespace OrvaneEngine {

class Texture;

// A texture element; colour and texture changes show when it is next drawn.
class GUITexture : public GUIElement {
public:
    Color get_color();
    void set_color(Color value);
    void set_texture(Texture* value);

    void INTERNAL_get_color(Color* value);
    void INTERNAL_set_color(Color* value);
};

}  // namespace OrvaneEngine
