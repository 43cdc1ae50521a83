#include "Scripts/UIToolkit/Controls/PelkTweener.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

using namespace OrvaneEngine;

namespace Pelk {

PelkTweener::PelkTweener() : animationCurve(NewStraightCurve()) {}

AnimationCurve* PelkTweener::NewStraightCurve()
{
    Array<Keyframe>* keys = Array<Keyframe>::New(2);
    (*keys)[0] = Keyframe(0.0f, 0.0f, 0.0f, 1.0f);
    (*keys)[1] = Keyframe(1.0f, 1.0f, 1.0f, 0.0f);
    return AnimationCurve::New(keys);
}

float PelkTweener::get_rate()
{
    if (duration != cachedDuration) {
        cachedDuration = duration;
        const float magnitude = std::fabs(duration > 0.0f ? 1.0f / duration : kInstantRate);
        rate = rate >= 0.0f ? magnitude : -magnitude;
    }
    return rate;
}

GameObject* PelkTweener::RequireObject(GameObject* go)
{
    if (!Object::op_Implicit(go))
        RaiseScriptException(nullptr);
    return go;
}

void PelkTweener::ReportAddFailure(GameObject* go, ScriptClass* type)
{
    const std::string text =
        "Pelk tweener: could not add a " + type->FullName() + " to " + PelkTools::HierarchyPath(go);
    Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), go);
}

void PelkTweener::Restart(PelkTweener* tween, float duration)
{
    tween->started = false;
    tween->duration = duration;
    tween->factor = 0.0f;
    tween->rate = std::fabs(tween->get_rate());
    tween->style = Style::Once;
    tween->animationCurve = NewStraightCurve();
    tween->finishMessageTarget = nullptr;
    tween->finishMessageName = nullptr;
    tween->set_enabled(true);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkTweener::Method);
ORVANE_SCRIPT_ENUM(Pelk::PelkTweener::Style);
ORVANE_SCRIPT_CLASS(Pelk::PelkTweener, OrvaneEngine::ScriptBehaviour, CLASS_FLAGS(kClassAbstract), FIELD(method),
                    FIELD(style), FIELD(animationCurve), FIELD(ignoreTimeScale), FIELD(delay), FIELD(duration),
                    FIELD(steepEasing), FIELD(tweenGroup), FIELD(finishMessageTarget), FIELD(finishMessageName),
                    PRIVATE_FIELD(started), PRIVATE_FIELD(startTime), PRIVATE_FIELD(cachedDuration),
                    PRIVATE_FIELD(rate), PRIVATE_FIELD(factor), METHOD(get_rate));
