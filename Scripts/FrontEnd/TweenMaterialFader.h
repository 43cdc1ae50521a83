#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace FrontEnd {

class MaterialFader;

// Fades 3D renderers: tweens the alpha of the MaterialFader on its object
// (looked up once, on first use). Without one a sample raises
// "System"."NullReferenceException". The factor is clamped to [0, 1].
class TweenMaterialFader : public Pelk::PelkTweener {
public:
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Alpha";

    float from = 1.0f;
    float to = 1.0f;

    // The fader's alpha; a write goes through its SetAlpha.
    float get_value();
    void set_value(float value);
    // Obsolete (kValueAliasObsolete): value.
    float get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(float value) { set_value(value); }

    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value(); }
    void SetEndToCurrentValue() { to = get_value(); }

    // The group-0 fade tween of go restarted from the current alpha to
    // alpha; a duration of 0 or below jumps there and disables the tween.
    static TweenMaterialFader* Begin(OrvaneEngine::GameObject* go, float duration, float alpha);

private:
    ORVANE_SCRIPT_ACCESS;

    MaterialFader* RequireFader();

    bool cached = false;
    MaterialFader* fader = nullptr;
};

}  // namespace FrontEnd
