#pragma once

#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

namespace Pelk {

// The widget that draws an engine Sprite asset instead of a record of the
// toolkit's atlases. So far it holds the sprite and takes the one queued in
// nextSprite at its next per-frame update (how sprite animations drive it);
// its drawing comes with the controls. Main thread only.
class PelkOrvane2DSprite : public PelkSpriteBase {
public:
    using Sprite = OrvaneEngine::Sprite;

    static constexpr const char* kComponentMenu = "Pelk/UI/Pelk Orvane2D Sprite";

    // ---- Fields after PelkSpriteBase's, in order ----
    Sprite* sprite = nullptr;
    // Shown at the next per-frame update when it differs from sprite; then
    // cleared.
    Sprite* nextSprite = nullptr;

    Sprite* get_sprite() { return sprite; }
    // A different sprite detaches the widget from its panel (it attaches
    // again at its next update), is stored and clears nextSprite.
    void set_sprite(Sprite* value);

    // Applies nextSprite, then the widget's own per-frame work.
    void PerFrame();
};

}  // namespace Pelk
