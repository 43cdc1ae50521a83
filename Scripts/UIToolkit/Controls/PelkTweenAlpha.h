#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/SpriteRenderer.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

class PelkRect;

// Tweens an alpha: of the toolkit rect on its object, else of its sprite
// renderer's colour, else of its renderer's material colour, else of the
// first toolkit rect on the object or below it (found once, on first use).
// Without any the value reads 1 and writes do nothing. The factor is
// clamped to [0, 1]: a curve above 1 stops at `to`.
class PelkTweenAlpha : public PelkTweener {
public:
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Alpha";

    float from = 1.0f;
    float to = 1.0f;

    float get_value();
    void set_value(float value);
    // Obsolete (kValueAliasObsolete): value.
    float get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(float value) { set_value(value); }

    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value(); }
    void SetEndToCurrentValue() { to = get_value(); }

    // The group-0 alpha tween of go restarted from the current alpha to
    // alpha; a duration of 0 or below jumps there and disables the tween.
    static PelkTweenAlpha* Begin(OrvaneEngine::GameObject* go, float duration, float alpha);

private:
    ORVANE_SCRIPT_ACCESS;

    void Cache();

    bool cached = false;
    PelkRect* rect = nullptr;
    OrvaneEngine::SpriteRenderer* spriteRenderer = nullptr;
    OrvaneEngine::Material* material = nullptr;
};

}  // namespace Pelk
