/*
 * Helpers shared by the tweens for finding their target, blending pixels, repositioning a table
 * and finishing at once. The lookups take the tween's own cache field by reference, so what they
 * find stays with the tween for its next sample.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"

#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// Searches only when the cached component is null or no longer alive, so a replaced component is
// picked up on the next call. If none is found it raises, so callers use the result without a
// check.
template <class T>
T* RequireOnObject(PelkTweener* tween, T*& cached)
{
    if (!IsAlive(cached))
        cached = tween->get_gameObject()->GetComponent<T>();
    if (!IsAlive(cached))
        RaiseScriptException(nullptr);
    return cached;
}

}  // namespace

Camera* PelkTweenTargets::RequireCamera(PelkTweener* tween, Camera*& cached) { return RequireOnObject(tween, cached); }

PelkWidget* PelkTweenTargets::RequireWidget(PelkTweener* tween, PelkWidget*& cached)
{
    return RequireOnObject(tween, cached);
}

Transform* PelkTweenTargets::TransformOf(PelkTweener* tween, Transform*& cached)
{
    if (!IsAlive(cached))
        cached = tween->get_transform();
    return cached;
}

bool PelkTweenTargets::BlendPixels(int32_t from, int32_t to, float factor, int32_t& pixels)
{
    // Integers beyond 16777216 may lose their last digits as floats.
    const float blend = static_cast<float>(from) * (1.0f - factor) + static_cast<float>(to) * factor;
    // Tested before rounding, as NaN and infinity have no integer value; pixels is then left
    // untouched.
    if (!IsFinite(blend))
        return false;
    pixels = Mathf::RoundAsInt(blend);
    return true;
}

void PelkTweenTargets::RepositionTable(PelkTweener* tween, bool& repositionTable, PelkTable*& table)
{
    if (!IsAlive(table))
        table = PelkTools::FindUpward<PelkTable>(tween->get_gameObject());
    if (IsAlive(table))
        table->set_repositionNow(true);
    else
        repositionTable = false;
}

void PelkTweenTargets::JumpToEndWhenInstant(PelkTweener* tween, float duration)
{
    // A NaN duration fails this test too and is treated as instant.
    if (duration > 0.0f)
        return;
    // The sample needs the tween's end value already set, so callers assign to first.
    tween->Sample(1.0f, true);
    tween->set_enabled(false);
}

}  // namespace Pelk
