/*
 * Drives a MaterialFader's alpha from a tween: OnUpdate mixes from and to, and the result reaches
 * the fader through set_value. Reads and writes share one component lookup, so the first access
 * settles which fader is used.
 */
#include "Scripts/FrontEnd/TweenMaterialFader.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/MaterialFader.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

namespace FrontEnd {

MaterialFader* TweenMaterialFader::RequireFader()
{
    if (!cached) {
        // Set before the lookup, so a miss is remembered too and later calls raise without
        // searching again.
        cached = true;
        fader = get_gameObject()->GetComponent<MaterialFader>();
    }
    return Required(fader);
}

float TweenMaterialFader::get_value() { return RequireFader()->get_alpha(); }

void TweenMaterialFader::set_value(float value)
{
    // Fetched before the finite check, so a missing fader raises whatever the value; a NaN or
    // infinite value leaves the alpha as it was.
    MaterialFader* target = RequireFader();
    if (Pelk::PelkTweenTargets::IsFinite(value))
        target->SetAlpha(value);
}

void TweenMaterialFader::OnUpdate(float factor, bool)
{
    // From 1 to 0 at factor 0.25 gives 0.75; a factor of 1.1 is held at 1 and gives 0.
    set_value(from + (to - from) * std::clamp(factor, 0.0f, 1.0f));
}

TweenMaterialFader* TweenMaterialFader::Begin(OrvaneEngine::GameObject* go, float duration, float alpha)
{
    TweenMaterialFader* tween = BeginOn<TweenMaterialFader>(go, duration);
    if (tween == nullptr)
        return nullptr;
    tween->from = tween->get_value();
    tween->to = alpha;
    // Comes last because the jump needs both ends in place.
    Pelk::PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace FrontEnd

using FrontEnd::TweenMaterialFader;

ORVANE_SCRIPT_CLASS(FrontEnd::TweenMaterialFader, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, TweenMaterialFader::kComponentMenu), FIELD(from),
                    FIELD(to), PRIVATE_FIELD(cached), PRIVATE_FIELD(fader), METHOD(get_value), METHOD(set_value),
                    METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias), VIRTUAL_METHOD(OnUpdate),
                    VIRTUAL_METHOD(SetStartToCurrentValue), VIRTUAL_METHOD(SetEndToCurrentValue), METHOD(Begin));
PELK_NATIVE_BODY(FrontEnd::TweenMaterialFader, OnUpdate);
