#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

// Tweens the local rotation of its object between two sets of Euler angles
// in degrees: per axis (so 0 to 270 turns through 270 degrees), or with
// useSlerp along the shorter arc between the two rotations. The factor is
// clamped to [0, 1] either way.
class PelkTweenRotation : public PelkTweener {
public:
    using Vector3 = OrvaneEngine::Vector3;
    using Quaternion = OrvaneEngine::Quaternion;
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Rotation";

    Vector3 from;
    Vector3 to;
    bool useSlerp = false;

    // The local rotation.
    Quaternion get_value();
    void set_value(Quaternion value);
    // Obsolete (kValueAliasObsolete): value.
    Quaternion get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(Quaternion value) { set_value(value); }

    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value().get_eulerAngles(); }
    void SetEndToCurrentValue() { to = get_value().get_eulerAngles(); }
    void SetCurrentValueToStart() { set_value(Quaternion::FromEulerDegrees(from)); }
    void SetCurrentValueToEnd() { set_value(Quaternion::FromEulerDegrees(to)); }

    // The group-0 rotation tween of go restarted from the Euler angles of
    // the current rotation to those of rot; a duration of 0 or below jumps
    // there and disables the tween.
    static PelkTweenRotation* Begin(OrvaneEngine::GameObject* go, float duration, Quaternion rot);

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::Transform* cachedTransform = nullptr;
};

}  // namespace Pelk
