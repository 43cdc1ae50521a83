/*
 * Drives a camera's field of view from the tween's samples. OnUpdate blends the two ends and hands
 * the result to set_value, while Begin reads the current value through get_value to start from it.
 * Both accessors get the camera from RequireCamera, which keeps it in cachedCamera between calls.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenFieldOfView.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

float PelkTweenFieldOfView::get_value()
{
    return PelkTweenTargets::RequireCamera(this, cachedCamera)->get_fieldOfView();
}

void PelkTweenFieldOfView::set_value(float value)
{
    // The camera is fetched before the value is tested, so a missing camera raises even when the
    // value would be dropped as not finite.
    Camera* camera = PelkTweenTargets::RequireCamera(this, cachedCamera);
    if (PelkTweenTargets::IsFinite(value))
        camera->set_fieldOfView(value);
}

// The weights sum to 1 but may leave the range 0 to 1: from 45 to 60, a factor of 1.2 gives -9 +
// 72 = 63.
void PelkTweenFieldOfView::OnUpdate(float factor, bool) { set_value(from * (1.0f - factor) + to * factor); }

PelkTweenFieldOfView* PelkTweenFieldOfView::Begin(GameObject* go, float duration, float fieldOfView)
{
    PelkTweenFieldOfView* tween = BeginOn<PelkTweenFieldOfView>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Raises if go has no camera, and does so after BeginOn has already returned the tween.
    tween->from = tween->get_value();
    tween->to = fieldOfView;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenFieldOfView;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenFieldOfView, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenFieldOfView::kComponentMenu), FIELD(from),
                    FIELD(to), PRIVATE_FIELD(cachedCamera), METHOD(get_value), METHOD(set_value),
                    METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias), VIRTUAL_METHOD(OnUpdate),
                    VIRTUAL_METHOD(SetStartToCurrentValue), VIRTUAL_METHOD(SetEndToCurrentValue),
                    METHOD(SetCurrentValueToStart), METHOD(SetCurrentValueToEnd),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenFieldOfView, OnUpdate);
