#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

class PelkRect;

// Tweens the local position of its object, or the world position when
// worldSpace is set. In local space an anchored toolkit rect on the object
// is moved by the change with its anchors, so that they follow. The blend
// is not clamped: a curve above 1 carries the position past `to`.
class PelkTweenPosition : public PelkTweener {
public:
    using Vector3 = OrvaneEngine::Vector3;
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Position";

    Vector3 from;
    Vector3 to;
    bool worldSpace = false;

    // The world position when worldSpace, else the local one.
    Vector3 get_value();
    void set_value(Vector3 value);
    // Obsolete (kValueAliasObsolete): value.
    Vector3 get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(Vector3 value) { set_value(value); }

    void Awake();
    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value(); }
    void SetEndToCurrentValue() { to = get_value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // The group-0 position tween of go restarted from the current value to
    // pos; a duration of 0 or below jumps to pos and disables the tween.
    static PelkTweenPosition* Begin(OrvaneEngine::GameObject* go, float duration, Vector3 pos);
    static PelkTweenPosition* Begin(OrvaneEngine::GameObject* go, float duration, Vector3 pos, bool worldSpace);

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::Transform* cachedTransform = nullptr;
    PelkRect* cachedRect = nullptr;
};

}  // namespace Pelk
