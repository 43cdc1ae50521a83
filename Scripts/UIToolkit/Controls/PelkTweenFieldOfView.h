#pragma once

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

// Tweens the field of view of the camera on its object (found on first
// use and again when it is gone). The blend is not clamped: a curve above
// 1 carries it past `to`. Without a camera the value raises
// "System"."NullReferenceException".
class PelkTweenFieldOfView : public PelkTweener {
public:
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Field of View";

    float from = 45.0f;
    float to = 45.0f;

    float get_value();
    void set_value(float value);
    // Obsolete (kValueAliasObsolete): value.
    float get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(float value) { set_value(value); }

    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value(); }
    void SetEndToCurrentValue() { to = get_value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // The group-0 field-of-view tween of go restarted from the current value
    // to fieldOfView; a duration of 0 or below jumps there and disables it.
    static PelkTweenFieldOfView* Begin(OrvaneEngine::GameObject* go, float duration, float fieldOfView);

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::Camera* cachedCamera = nullptr;
};

}  // namespace Pelk
