#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// The base of the toolkit's tweens: the timing of a factor that runs from 0
// to 1 over a duration. This holds the tween's settings and state and the
// start of a tween from code (BeginOn<T>); the per-frame step, easing and
// finish notifications belong to the tweens built on it. Main thread only.
class PelkTweener : public OrvaneEngine::ScriptBehaviour {
public:
    enum class Method : int32_t { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
    enum class Style : int32_t { Once = 0, Loop = 1, PingPong = 2 };

    // Factor change per second of a tween without duration.
    static constexpr float kInstantRate = 1000.0f;

    Method method = Method::Linear;
    Style style = Style::Once;
    // Applied after the easing method when set; the straight line value = time.
    OrvaneEngine::AnimationCurve* animationCurve = nullptr;
    bool ignoreTimeScale = true;
    float delay = 0.0f;
    // Seconds of one pass from 0 to 1.
    float duration = 1.0f;
    bool steepEasing = false;
    // Group 0 is the one BeginOn<T> reuses.
    int32_t tweenGroup = 0;
    // Receives finishMessageName when a once-style tween ends.
    OrvaneEngine::GameObject* finishMessageTarget = nullptr;
    ScriptString* finishMessageName = nullptr;

    PelkTweener();

    // The signed factor change per second: recomputed (±1/duration, or
    // ±1000 without a positive duration, keeping the play direction) when
    // the duration changed since the last read.
    float get_rate();
    float get_tweenFactor() const { return factor; }
    bool get_started() const { return started; }

    // The tween of type T on go to start: its group-0 tween, else a new one
    // (null, logged, when none can be added); restarted forward over
    // duration seconds, style Once, a fresh straight curve, no finish
    // message, enabled. An absent go raises a null-reference error.
    template <class T>
    static T* BeginOn(OrvaneEngine::GameObject* go, float duration)
    {
        T* tween = RequireObject(go)->GetComponent<T>();
        if (OrvaneEngine::Object::op_Implicit(tween) && tween->tweenGroup != 0)
            tween = FirstOfGroupZero(go->GetComponents<T>());
        if (!OrvaneEngine::Object::op_Implicit(tween)) {
            tween = go->AddComponent<T>();
            if (!OrvaneEngine::Object::op_Implicit(tween)) {
                ReportAddFailure(go, ScriptClassOf<T*>());
                return nullptr;
            }
        }
        Restart(tween, duration);
        return tween;
    }

    // The straight line value = time in two keys.
    static OrvaneEngine::AnimationCurve* NewStraightCurve();

private:
    ORVANE_SCRIPT_ACCESS;

    template <class T>
    static T* FirstOfGroupZero(Array<T*>* tweens)
    {
        for (int32_t i = 0; tweens != nullptr && i < tweens->Count(); ++i) {
            T* t = (*tweens)[static_cast<uintptr_t>(i)];
            if (OrvaneEngine::Object::op_Implicit(t) && t->tweenGroup == 0)
                return t;
        }
        return nullptr;
    }
    static OrvaneEngine::GameObject* RequireObject(OrvaneEngine::GameObject* go);
    static void ReportAddFailure(OrvaneEngine::GameObject* go, ScriptClass* type);
    static void Restart(PelkTweener* tween, float duration);

    // The start time has been fixed.
    bool started = false;
    // Clock time at which the factor may move.
    float startTime = 0.0f;
    // The duration rate was last computed for.
    float cachedDuration = 0.0f;
    // Signed factor change per second; its sign is the play direction.
    float rate = kInstantRate;
    // The un-eased position in the tween.
    float factor = 0.0f;
};

}  // namespace Pelk
