/*
 * Scales an object over time and can keep a surrounding table in step with it. OnUpdate writes the
 * blended scale through set_value and then, if the flag is set, calls RepositionTable. Begin takes
 * the current scale as the start and the given one as the end. The transform and the table are
 * each cached in a field that the helpers refill when it is no longer alive.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenScale.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

Vector3 PelkTweenScale::get_value() { return PelkTweenTargets::TransformOf(this, cachedTransform)->get_localScale(); }

void PelkTweenScale::set_value(Vector3 value)
{
    // A scale with a NaN or infinite part is skipped, and the object keeps its last one.
    if (PelkTweenTargets::IsFinite(value))
        PelkTweenTargets::TransformOf(this, cachedTransform)->set_localScale(value);
}

void PelkTweenScale::OnUpdate(float factor, bool)
{
    // From 1 to 2, a factor of 1.1 gives -0.1 + 2.2 = 2.1 on each axis.
    set_value(from * (1.0f - factor) + to * factor);
    // Runs after the scale is written so that the table is asked to work with the new one. The
    // flag is passed by reference and goes false when no table is found.
    if (repositionTable)
        PelkTweenTargets::RepositionTable(this, repositionTable, table);
}

PelkTweenScale* PelkTweenScale::Begin(GameObject* go, float duration, Vector3 scale)
{
    PelkTweenScale* tween = BeginOn<PelkTweenScale>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Read before the jump below can overwrite the current scale.
    tween->from = tween->get_value();
    tween->to = scale;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenScale;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenScale, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenScale::kComponentMenu), FIELD(from),
                    FIELD(to), FIELD(repositionTable), PRIVATE_FIELD(cachedTransform), PRIVATE_FIELD(table),
                    METHOD(get_value), METHOD(set_value), METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias),
                    VIRTUAL_METHOD(OnUpdate), VIRTUAL_METHOD(SetStartToCurrentValue),
                    VIRTUAL_METHOD(SetEndToCurrentValue), METHOD(SetCurrentValueToStart),
                    METHOD(SetCurrentValueToEnd),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenScale, OnUpdate);
