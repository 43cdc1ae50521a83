/*
 * Turns an object between two orientations that are stored as Euler angles but applied as
 * quaternions. OnUpdate either blends the angles and converts the result, or converts both ends
 * and blends the quaternions. Both ways end in set_value, which writes the local rotation through
 * the cached transform. Begin goes the other way and breaks quaternions down into angles.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenRotation.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

Quaternion PelkTweenRotation::get_value()
{
    return PelkTweenTargets::TransformOf(this, cachedTransform)->get_localRotation();
}

void PelkTweenRotation::set_value(Quaternion value)
{
    // The four parts are tested as a vector and a single float; one part that is not finite drops
    // the whole rotation.
    if (PelkTweenTargets::IsFinite(Vector3(value.x, value.y, value.z)) && PelkTweenTargets::IsFinite(value.w))
        PelkTweenTargets::TransformOf(this, cachedTransform)->set_localRotation(value);
}

void PelkTweenRotation::OnUpdate(float factor, bool)
{
    if (useSlerp) {
        // From 0 to 270 degrees about one axis, the midpoint here is -45 degrees, since the
        // shorter arc runs backwards through 90. The per-axis blend below gives 135.
        set_value(Quaternion::Slerp(Quaternion::FromEulerDegrees(from), Quaternion::FromEulerDegrees(to), factor));
        return;
    }
    // Clamped before both weights are formed, so that they stay within 0 to 1 and still sum to 1.
    const float f = std::clamp(factor, 0.0f, 1.0f);
    set_value(Quaternion::FromEulerDegrees(from * (1.0f - f) + to * f));
}

PelkTweenRotation* PelkTweenRotation::Begin(GameObject* go, float duration, Quaternion rot)
{
    PelkTweenRotation* tween = BeginOn<PelkTweenRotation>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Different angle triples can describe the same rotation, so from and to may differ from the
    // angles a caller built the rotation with, and the per-axis path follows the triples stored
    // here.
    tween->from = tween->get_value().get_eulerAngles();
    tween->to = rot.get_eulerAngles();
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenRotation;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenRotation, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenRotation::kComponentMenu), FIELD(from),
                    FIELD(to), FIELD(useSlerp), PRIVATE_FIELD(cachedTransform), METHOD(get_value), METHOD(set_value),
                    METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias), VIRTUAL_METHOD(OnUpdate),
                    VIRTUAL_METHOD(SetStartToCurrentValue), VIRTUAL_METHOD(SetEndToCurrentValue),
                    METHOD(SetCurrentValueToStart), METHOD(SetCurrentValueToEnd),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenRotation, OnUpdate);
