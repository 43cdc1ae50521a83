#pragma once

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/SpriteRenderer.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

class PelkWidget;

// Tweens a colour: of the toolkit widget on its object, else of its sprite
// renderer, else of its renderer's material, else of its light, else of
// the first widget on the object or below it (found once, on first use).
// A light is switched on while its colour is brighter than black (red +
// green + blue above 0.01) and off otherwise. Without a target the value
// reads opaque black and writes do nothing. The factor is clamped to
// [0, 1]: a curve above 1 stops at `to`.
class PelkTweenColor : public PelkTweener {
public:
    using Color = OrvaneEngine::Color;
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Color";

    Color from = Color(1.0f, 1.0f, 1.0f, 1.0f);
    Color to = Color(1.0f, 1.0f, 1.0f, 1.0f);

    Color get_value();
    void set_value(Color value);
    // Obsolete (kValueAliasObsolete): value.
    Color get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(Color value) { set_value(value); }

    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value(); }
    void SetEndToCurrentValue() { to = get_value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // The group-0 colour tween of go restarted from the current colour to
    // color; a duration of 0 or below jumps there and disables the tween.
    static PelkTweenColor* Begin(OrvaneEngine::GameObject* go, float duration, Color color);

private:
    ORVANE_SCRIPT_ACCESS;

    void Cache();

    bool cached = false;
    PelkWidget* widget = nullptr;
    OrvaneEngine::SpriteRenderer* spriteRenderer = nullptr;
    OrvaneEngine::Material* material = nullptr;
    OrvaneEngine::Light* light = nullptr;
};

}  // namespace Pelk
