/*
 * Drives a camera's orthographic size from the tween's samples. Begin starts from the size the
 * camera has now, and OnUpdate passes each blend to set_value. Reads and writes share
 * cachedCamera, and RequireCamera looks the camera up again once the cached one is no longer
 * alive.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenOrthographicSize.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

float PelkTweenOrthographicSize::get_value()
{
    return PelkTweenTargets::RequireCamera(this, cachedCamera)->get_orthographicSize();
}

void PelkTweenOrthographicSize::set_value(float value)
{
    // Looked up before the finite test, so an object without a camera raises whatever the value
    // is.
    Camera* camera = PelkTweenTargets::RequireCamera(this, cachedCamera);
    // A NaN or infinite size never reaches the camera, which keeps its last one.
    if (PelkTweenTargets::IsFinite(value))
        camera->set_orthographicSize(value);
}

// The factor is not clamped here, so an overshooting curve carries on past the end: from 5 to 10,
// a factor of 1.1 gives -0.5 + 11 = 10.5.
void PelkTweenOrthographicSize::OnUpdate(float factor, bool) { set_value(from * (1.0f - factor) + to * factor); }

PelkTweenOrthographicSize* PelkTweenOrthographicSize::Begin(GameObject* go, float duration, float size)
{
    PelkTweenOrthographicSize* tween = BeginOn<PelkTweenOrthographicSize>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Both ends must be in place before the jump below, since it samples the tween at once.
    tween->from = tween->get_value();
    tween->to = size;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenOrthographicSize;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenOrthographicSize, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenOrthographicSize::kComponentMenu),
                    FIELD(from), FIELD(to), PRIVATE_FIELD(cachedCamera), METHOD(get_value), METHOD(set_value),
                    METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias), VIRTUAL_METHOD(OnUpdate),
                    VIRTUAL_METHOD(SetStartToCurrentValue), VIRTUAL_METHOD(SetEndToCurrentValue),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenOrthographicSize, OnUpdate);
