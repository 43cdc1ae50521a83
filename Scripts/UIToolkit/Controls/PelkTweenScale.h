#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

class PelkTable;

// Tweens the local scale of its object. The blend is not clamped: a curve
// above 1 carries the scale past `to`. With repositionTable set, the table
// on the object or its nearest ancestor repositions after every sample.
class PelkTweenScale : public PelkTweener {
public:
    using Vector3 = OrvaneEngine::Vector3;
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Scale";

    Vector3 from = Vector3(1.0f, 1.0f, 1.0f);
    Vector3 to = Vector3(1.0f, 1.0f, 1.0f);
    bool repositionTable = false;

    Vector3 get_value();
    void set_value(Vector3 value);
    // Obsolete (kValueAliasObsolete): value.
    Vector3 get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(Vector3 value) { set_value(value); }

    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value(); }
    void SetEndToCurrentValue() { to = get_value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // The group-0 scale tween of go restarted from the current scale to
    // scale; a duration of 0 or below jumps there and disables the tween.
    static PelkTweenScale* Begin(OrvaneEngine::GameObject* go, float duration, Vector3 scale);

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::Transform* cachedTransform = nullptr;
    PelkTable* table = nullptr;
};

}  // namespace Pelk
