/*
 * Moves an object between two poses by blending world position, world rotation and local scale on
 * each sample. OnUpdate rereads the end transforms every time, so ends that move are followed,
 * while the object's own pose is captured once and stands in when `from` is absent. The Begin
 * overloads restart a tween through BeginOn, set its ends and leave the later samples to the base
 * class's step.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenTransform.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkTweenTransform::OnUpdate(float factor, bool isFinished)
{
    if (!IsAlive(to))
        return;
    // The start pose has to be read before the first write below, since afterwards the transform
    // holds blended values. It is taken again only when the cached transform is no longer alive.
    if (!IsAlive(cachedTransform)) {
        cachedTransform = get_transform();
        startPosition = cachedTransform->get_position();
        startRotation = cachedTransform->get_rotation();
        startScale = cachedTransform->get_localScale();
    }
    const bool fromSet = IsAlive(from);
    const Vector3 fromPosition = fromSet ? from->get_position() : startPosition;
    const Vector3 fromScale = fromSet ? from->get_localScale() : startScale;
    const Quaternion fromRotation = fromSet ? from->get_rotation() : startRotation;
    // The factor is not clamped here: x from 0 to 8 gives 2 at 0.25 and 10 at 1.25.
    const Vector3 position = fromPosition * (1.0f - factor) + to->get_position() * factor;
    const Vector3 scale = fromScale * (1.0f - factor) + to->get_localScale() * factor;
    // Each part is tested on its own, so a position that is not finite does not hold back scale or
    // rotation.
    if (PelkTweenTargets::IsFinite(position))
        cachedTransform->set_position(position);
    if (PelkTweenTargets::IsFinite(scale))
        cachedTransform->set_localScale(scale);
    const Quaternion rotation = Quaternion::Slerp(fromRotation, to->get_rotation(), factor);
    if (PelkTweenTargets::IsFinite(rotation))
        cachedTransform->set_rotation(rotation);
    // Runs after the three writes, so the blended local scale is set under the old parent. Loop
    // and ping-pong steps pass isFinished as false and do not reach this.
    if (reparentAtEnd && isFinished)
        cachedTransform->set_parent(to);
}

PelkTweenTransform* PelkTweenTransform::Begin(GameObject* go, float duration, Transform* to)
{
    return Begin(go, duration, nullptr, to);
}

PelkTweenTransform* PelkTweenTransform::Begin(GameObject* go, float duration, Transform* from, Transform* to)
{
    PelkTweenTransform* tween = BeginOn<PelkTweenTransform>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Both ends must be in place before the jump, which samples at once through OnUpdate.
    tween->from = from;
    tween->to = to;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenTransform;

namespace PelkTweenTransformSignatures {
using Begin = PelkTweenTransform*(OrvaneEngine::GameObject*, float, OrvaneEngine::Transform*);
using BeginFrom = PelkTweenTransform*(OrvaneEngine::GameObject*, float, OrvaneEngine::Transform*,
                                      OrvaneEngine::Transform*);
}  // namespace PelkTweenTransformSignatures

// Begin is overloaded, so each form is registered with an explicit signature.
ORVANE_SCRIPT_CLASS(Pelk::PelkTweenTransform, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenTransform::kComponentMenu), FIELD(from),
                    FIELD(to), FIELD(reparentAtEnd), PRIVATE_FIELD(cachedTransform), PRIVATE_FIELD(startPosition),
                    PRIVATE_FIELD(startRotation), PRIVATE_FIELD(startScale), VIRTUAL_METHOD(OnUpdate),
                    STATIC_METHOD_SIG(Begin, PelkTweenTransformSignatures::Begin),
                    STATIC_METHOD_SIG(Begin, PelkTweenTransformSignatures::BeginFrom));
PELK_NATIVE_BODY(Pelk::PelkTweenTransform, OnUpdate);
