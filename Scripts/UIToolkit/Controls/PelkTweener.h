#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

// The base of the toolkit's tweens: the timing of a factor that runs from 0
// to 1 over a duration, after a start delay, on scaled or unscaled time, in
// one of three play styles, eased by a method and an optional curve, played
// forward or in reverse, with notifications when a once-style tween ends.
//
// A derived tween supplies the three overridable operations (script
// virtuals, in slot order): OnUpdate(factor, isFinished), which applies an
// eased factor in [0, 1] to its target (abstract here), and
// SetStartToCurrentValue / SetEndToCurrentValue, which capture the target's
// current value (empty here). The Call* functions dispatch them.
//
// Finish notifications are not reentrant across tweens: while one tween's
// run (`current` set), another tween that ends samples its end and disables
// itself but notifies nobody. Main thread only.
class PelkTweener : public OrvaneEngine::ScriptBehaviour {
public:
    enum class Method : int32_t { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
    enum class Style : int32_t { Once = 0, Loop = 1, PingPong = 2 };

    // Factor change per second of a tween without duration.
    static constexpr float kInstantRate = 1000.0f;
    static constexpr const char* kObsoletePlayText = "Use PlayForward() instead";
    // The editor's context-menu entries of the derived tweens' value
    // operations, and what their obsolete value aliases tell their callers.
    static constexpr const char* kSetStartMenu = "Set 'From' to current value";
    static constexpr const char* kSetEndMenu = "Set 'To' to current value";
    static constexpr const char* kAssumeStartMenu = "Assume value of 'From'";
    static constexpr const char* kAssumeEndMenu = "Assume value of 'To'";
    static constexpr const char* kValueAliasObsolete = "Use 'value' instead";

    // The tween whose finish notifications are running, else null.
    static PelkTweener* current;

    Method method = Method::Linear;
    Style style = Style::Once;
    // Applied after the easing method when set; the straight line value = time.
    OrvaneEngine::AnimationCurve* animationCurve = nullptr;
    bool ignoreTimeScale = true;
    float delay = 0.0f;
    // Seconds of one pass from 0 to 1.
    float duration = 1.0f;
    bool steepEasing = false;

private:
    // The state the per-frame step and sample read, kept beside the public
    // fields they read with it (the members' order is not the scene data's,
    // which follows the registration list).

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
    // The straight curve this tween made itself (its keys cannot change):
    // while animationCurve is that one, value = time and it is not evaluated.
    OrvaneEngine::AnimationCurve* ownStraightCurve = nullptr;
    // OnUpdate's typed body for this tween's class, found on its first
    // sample (a class's methods do not change); null until then, or when the
    // class registered none.
    void (*onUpdateBody)(ScriptObject*, float, bool) = nullptr;

public:
    // Group 0 is the one BeginOn<T> reuses.
    int32_t tweenGroup = 0;
    // Run when a once-style tween ends.
    EventDelegate::List* onFinished = nullptr;
    // Receives finishMessageName (with the tween) when a once-style tween ends.
    OrvaneEngine::GameObject* finishMessageTarget = nullptr;
    ScriptString* finishMessageName = nullptr;

    PelkTweener();

    // The signed factor change per second: recomputed (±1/duration, or
    // ±1000 without a positive duration, keeping the play direction) when
    // the duration changed since the last read.
    float get_amountPerDelta();
    // The un-eased position; a write is clamped to [0, 1] and samples nothing.
    float get_tweenFactor() const { return factor; }
    void set_tweenFactor(float value);
    // -1 while playing in reverse, else 1.
    int32_t get_direction();
    bool get_started() const { return started; }

    // ---- Playing ----
    // Sets the direction, enables the tween and runs one step at once.
    void Play(bool forward);
    // Obsolete (kObsoletePlayText): PlayForward.
    void Play() { Play(true); }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Back to the start of the current direction (1 in reverse, else 0),
    // sampled; the start time is fixed again. Leaves enabled as it is.
    void Rewind();
    // Forward from factor 0, else the other way; enables, runs no step.
    void Toggle();
    // Clamps, eases (method, steepEasing, then the curve) and applies the
    // factor through OnUpdate.
    void Sample(float value, bool isFinished);

    // ---- Finish callbacks ----
    // The list then holds just this callback.
    void SetOnFinished(EventDelegate::Handler* handler);
    void SetOnFinished(EventDelegate* delegate);
    // Appended unless an equal one is there (its oneShot copied).
    void AddOnFinished(EventDelegate::Handler* handler);
    void AddOnFinished(EventDelegate* delegate);
    // From onFinished and from the list being fired, so that a callback
    // removed during the run is not put back.
    void RemoveOnFinished(EventDelegate* delegate);

    // ---- Engine messages ----
    void Start() { Step(); }
    void Update() { Step(); }
    // A later enable waits the delay again.
    void OnDisable() { started = false; }
    // The editor's reset: captures start and end while not started.
    void Reset();

    // ---- Overridable operations (script virtuals) ----
    // Abstract: registered without a body.
    void SetStartToCurrentValue() {}
    void SetEndToCurrentValue() {}
    static void CallOnUpdate(PelkTweener* tween, float value, bool isFinished);
    static void CallSetStartToCurrentValue(PelkTweener* tween);
    static void CallSetEndToCurrentValue(PelkTweener* tween);

    // The eased value of x in [0, 1] by method (any other method leaves x).
    static float Ease(Method method, bool steep, float x);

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

    // The per-frame step.
    void Step();
    // Sample's body, inlined into the step (defined in the source file).
    inline void SampleNow(float value, bool isFinished);
    // A once-style tween's end: the final sample, disabling, notifications.
    void Finish();
    void Notify();
    void RunFinishCallbacks();

    // The callbacks being fired, else null.
    EventDelegate::List* firingList = nullptr;
};

}  // namespace Pelk
