/*
 * Moves an object between two positions, in local or world space. The worldSpace flag steers both
 * get_value and set_value, so from and to are read in the space that is set when a sample runs.
 * Awake looks up the rect that set_value needs for anchored moves, and the transform is fetched on
 * first use. Begin reads the current position as the start and leaves the moving to OnUpdate, or
 * to an immediate jump when there is no duration.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenPosition.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

// The only place that sets cachedRect. Until it has run, or when the object has no rect, local
// moves write the transform directly.
void PelkTweenPosition::Awake() { cachedRect = get_gameObject()->GetComponent<PelkRect>(); }

Vector3 PelkTweenPosition::get_value()
{
    Transform* t = PelkTweenTargets::TransformOf(this, cachedTransform);
    return worldSpace ? t->get_position() : t->get_localPosition();
}

void PelkTweenPosition::set_value(Vector3 value)
{
    // A position with a NaN or infinite part is dropped before any transform is touched.
    if (!PelkTweenTargets::IsFinite(value))
        return;
    Transform* t = PelkTweenTargets::TransformOf(this, cachedTransform);
    // World space is tested first, so here even an anchored rect is placed through its transform.
    if (worldSpace) {
        t->set_position(value);
    } else if (IsAlive(cachedRect) && cachedRect->IsAnchored()) {
        // The rect is moved by a difference, not to a position: a target of (10, 5) from a local
        // position of (4, 5) shifts it by (6, 0). Only x and y are passed on.
        const Vector3 shift = value - t->get_localPosition();
        PelkMathUtil::ShiftRect(cachedRect, shift.x, shift.y);
    } else {
        t->set_localPosition(value);
    }
}

// Not clamped: from x 0 to x 100, a factor of 1.1 gives 110.
void PelkTweenPosition::OnUpdate(float factor, bool) { set_value(from * (1.0f - factor) + to * factor); }

PelkTweenPosition* PelkTweenPosition::Begin(GameObject* go, float duration, Vector3 pos)
{
    PelkTweenPosition* tween = BeginOn<PelkTweenPosition>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Uses the worldSpace value the tween already has; this overload does not reset it, so pos is
    // taken in that space.
    tween->from = tween->get_value();
    tween->to = pos;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

PelkTweenPosition* PelkTweenPosition::Begin(GameObject* go, float duration, Vector3 pos, bool worldSpace)
{
    PelkTweenPosition* tween = BeginOn<PelkTweenPosition>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Must be set before get_value, which uses it to choose the space. Otherwise from could hold a
    // local position while to holds a world one.
    tween->worldSpace = worldSpace;
    tween->from = tween->get_value();
    tween->to = pos;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenPosition;

namespace PelkTweenPositionSignatures {
using Begin = PelkTweenPosition*(OrvaneEngine::GameObject*, float, OrvaneEngine::Vector3);
using BeginInSpace = PelkTweenPosition*(OrvaneEngine::GameObject*, float, OrvaneEngine::Vector3, bool);
}  // namespace PelkTweenPositionSignatures

// Begin has two overloads, so each entry gives the function type that picks one of them.
ORVANE_SCRIPT_CLASS(Pelk::PelkTweenPosition, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenPosition::kComponentMenu), FIELD(from),
                    FIELD(to), FIELD(worldSpace), PRIVATE_FIELD(cachedTransform),
                    PRIVATE_FIELD(cachedRect), METHOD(get_value), METHOD(set_value),
                    METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias), METHOD(Awake),
                    VIRTUAL_METHOD(OnUpdate), VIRTUAL_METHOD(SetStartToCurrentValue),
                    VIRTUAL_METHOD(SetEndToCurrentValue), METHOD(SetCurrentValueToStart),
                    METHOD(SetCurrentValueToEnd),
                    STATIC_METHOD_SIG(Begin, PelkTweenPositionSignatures::Begin),
                    STATIC_METHOD_SIG(Begin, PelkTweenPositionSignatures::BeginInSpace));
PELK_NATIVE_BODY(Pelk::PelkTweenPosition, OnUpdate);
