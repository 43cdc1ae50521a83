/*
 * Advances a tween's factor with the clock, eases it and hands the result to the derived class's
 * OnUpdate. Start, Update and Play lead into Step, which moves the factor by a signed rate, then
 * either samples or, for a once-style tween past its end, calls Finish. The rate's sign is the
 * play direction, so code that recomputes the rate has to preserve it. Finish samples the end,
 * disables the tween and then notifies, with the static `current` marking that callbacks are
 * running.
 */
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// The values index kTweenerSlotNames, so the two must stay in the same order.
enum TweenerSlot { kOnUpdate, kSetStartToCurrentValue, kSetEndToCurrentValue, kTweenerSlotCount };
constexpr const char* kTweenerSlotNames[kTweenerSlotCount] = {"OnUpdate", "SetStartToCurrentValue",
                                                              "SetEndToCurrentValue"};

ScriptClass* TweenerClass() { return ScriptClassOf<PelkTweener*>(); }

constinit PelkVirtualSlots s_TweenerSlots(&TweenerClass, kTweenerSlotNames, kTweenerSlotCount);

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

float BounceCurve(float x)
{
    if (x < 0.363636f)
        return 7.5625f * x * x;
    if (x < 0.727272f) {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f) {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

// Recentres s to [-1, 1], applies a quadratic ease to the distance from the middle and maps back,
// so both halves mirror each other. An s of 0.25 gives 0.125 and 0.75 gives 0.875.
float SteepInOut(float s)
{
    const float v = 2.0f * s - 1.0f;
    const float sign = v >= 0.0f ? 1.0f : -1.0f;
    const float w = 1.0f - std::fabs(v);
    return sign * (1.0f - w * w) * 0.5f + 0.5f;
}

EventDelegate::List* NewCallbackList() { return NewScriptObject<EventDelegate::List>(); }

}  // namespace

PelkTweener* PelkTweener::current = nullptr;

PelkTweener::PelkTweener() : animationCurve(NewStraightCurve()), onFinished(NewCallbackList())
{
    // SampleNow compares these two pointers to skip evaluating the curve; assigning another curve
    // makes them differ and turns evaluation on.
    ownStraightCurve = animationCurve;
}

AnimationCurve* PelkTweener::NewStraightCurve()
{
    Array<Keyframe>* keys = Array<Keyframe>::New(2);
    (*keys)[0] = Keyframe(0.0f, 0.0f, 0.0f, 1.0f);
    (*keys)[1] = Keyframe(1.0f, 1.0f, 1.0f, 0.0f);
    return AnimationCurve::New(keys);
}

float PelkTweener::get_amountPerDelta()
{
    // Only a changed duration triggers the division. A tween in reverse set to 0.5 seconds gets
    // -2. With a duration of 0 from the start nothing differs, and the initial rate is already
    // kInstantRate.
    if (duration != cachedDuration) {
        cachedDuration = duration;
        const float magnitude = std::fabs(duration > 0.0f ? 1.0f / duration : kInstantRate);
        rate = rate >= 0.0f ? magnitude : -magnitude;
    }
    return rate;
}

void PelkTweener::set_tweenFactor(float value) { factor = std::clamp(value, 0.0f, 1.0f); }

int32_t PelkTweener::get_direction() { return get_amountPerDelta() < 0.0f ? -1 : 1; }

void PelkTweener::Play(bool forward)
{
    // The factor is left alone, so changing direction midway continues from the current position.
    const float magnitude = std::fabs(get_amountPerDelta());
    rate = forward ? magnitude : -magnitude;
    // Enabling must precede the step: the step may finish the tween and disable it, and a later
    // enable would undo that.
    set_enabled(true);
    Step();
}

void PelkTweener::Rewind()
{
    // Makes the next step fix a new start time, so the delay is waited again.
    started = false;
    factor = get_amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(factor, false);
}

void PelkTweener::Toggle()
{
    // At factor 0 the direction is forced forward whatever it was; at 0.4 with a rate of 2 it
    // becomes -2.
    rate = factor > 0.0f ? -get_amountPerDelta() : std::fabs(get_amountPerDelta());
    set_enabled(true);
}

float PelkTweener::Ease(Method method, bool steep, float x)
{
    switch (method) {
        case Method::Linear:
            return x;
        // A quarter sine wave that starts slowly: 0.5 gives about 0.293, or about 0.086 when steep
        // squares it.
        case Method::EaseIn: {
            const float s = 1.0f - std::sin(kHalfPi * (1.0f - x));
            return steep ? s * s : s;
        }
        case Method::EaseOut: {
            const float s = std::sin(kHalfPi * x);
            return steep ? 1.0f - (1.0f - s) * (1.0f - s) : s;
        }
        case Method::EaseInOut: {
            const float s = x - std::sin(kTwoPi * x) / kTwoPi;
            return steep ? SteepInOut(s) : s;
        }
        // BounceIn bounces near the end value; BounceOut is the same curve mirrored, so it bounces
        // near the start.
        case Method::BounceIn:
            return BounceCurve(x);
        case Method::BounceOut:
            return 1.0f - BounceCurve(1.0f - x);
    }
    return x;
}

inline void PelkTweener::SampleNow(float value, bool isFinished)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // The straight method with the tween's own curve leaves the value as it
    // is, and the body found on the first sample is called directly: the
    // every-frame path of most tweens, kept free of calls.
    float eased = method == Method::Linear ? clamped : Ease(method, steepEasing, clamped);
    // The curve receives the eased value, not the raw one, and its result is not clamped, so
    // OnUpdate can get a factor outside [0, 1].
    if (animationCurve != nullptr && animationCurve != ownStraightCurve)
        eased = animationCurve->Evaluate(eased);
    if (onUpdateBody != nullptr)
        onUpdateBody(this, eased, isFinished);
    else
        CallOnUpdate(this, eased, isFinished);
}

void PelkTweener::Sample(float value, bool isFinished) { SampleNow(value, isFinished); }

void PelkTweener::Step()
{
    // Delta and clock must come from the same time base, or the delay and the movement would run
    // at different speeds.
    const float delta = ignoreTimeScale ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
    const float clock = ignoreTimeScale ? Time::get_unscaledTime() : Time::get_time();
    // The delay counts from the first step, not from the moment of enabling.
    if (!started) {
        started = true;
        startTime = clock + delay;
    }
    if (clock < startTime)
        return;
    factor += delta * (duration == cachedDuration ? rate : get_amountPerDelta());
    switch (style) {
        case Style::Loop:
            if (factor > 1.0f)
                factor -= std::floor(factor);
            break;
        case Style::PingPong:
            // Overshoot is reflected rather than cut off: 1.2 becomes 0.8 and -0.2 becomes 0.2,
            // each with the direction reversed.
            if (factor > 1.0f) {
                factor = 1.0f - (factor - std::floor(factor));
                rate = -rate;
            } else if (factor < 0.0f) {
                factor = -factor - std::floor(-factor);
                rate = -rate;
            }
            break;
        case Style::Once:
            // The comparisons are strict, so a factor of exactly 1 is sampled as unfinished and
            // ends on a later step. Finish takes the last sample itself, hence the return.
            if (duration == 0.0f || factor > 1.0f || factor < 0.0f) {
                Finish();
                return;
            }
            break;
    }
    SampleNow(factor, false);
}

void PelkTweener::Finish()
{
    // Clamping lands the factor on exactly 0 or 1, which the equality tests below depend on.
    factor = std::clamp(factor, 0.0f, 1.0f);
    Sample(factor, true);
    // Disabling comes before the notifications, so a callback that plays this tween again is not
    // undone afterwards. The rate is read after the sample, so an OnUpdate that reversed the tween
    // keeps it enabled.
    if (duration == 0.0f || (factor == 1.0f && rate > 0.0f) || (factor == 0.0f && rate < 0.0f))
        set_enabled(false);
    if (current != nullptr)
        return;
    current = this;
    try {
        Notify();
    } catch (...) {
        // If `current` stayed set after an exception, tweens that end later would no longer
        // notify.
        current = nullptr;
        throw;
    }
    current = nullptr;
}

void PelkTweener::Notify()
{
    if (onFinished != nullptr)
        RunFinishCallbacks();
    if (finishMessageTarget != nullptr && finishMessageName != nullptr && finishMessageName->Length() > 0)
        finishMessageTarget->SendMessage(finishMessageName, this, SendMessageOptions::DontRequireReceiver);
}

void PelkTweener::RunFinishCallbacks()
{
    // A new list replaces onFinished before anything runs, so callbacks added during the run land
    // there and wait for the next finish. Entries not marked oneShot are then carried over.
    EventDelegate::List* firing = onFinished;
    firingList = firing;
    onFinished = NewCallbackList();
    EventDelegate::Execute(firing);
    // The list may have been changed by a callback (RemoveOnFinished): read
    // what is left of it now.
    for (int32_t i = 0; i < firing->get_Count(); ++i) {
        EventDelegate* entry = (*firing)[i];
        if (entry != nullptr && !entry->oneShot)
            EventDelegate::Add(onFinished, entry, false);
    }
    firingList = nullptr;
}

void PelkTweener::SetOnFinished(EventDelegate::Handler* handler) { EventDelegate::Set(onFinished, handler); }

void PelkTweener::SetOnFinished(EventDelegate* delegate) { EventDelegate::Set(onFinished, delegate); }

void PelkTweener::AddOnFinished(EventDelegate::Handler* handler) { EventDelegate::Add(onFinished, handler); }

void PelkTweener::AddOnFinished(EventDelegate* delegate) { EventDelegate::Add(onFinished, delegate); }

void PelkTweener::RemoveOnFinished(EventDelegate* delegate)
{
    if (onFinished != nullptr)
        EventDelegate::Remove(onFinished, delegate);
    if (firingList != nullptr)
        EventDelegate::Remove(firingList, delegate);
}

void PelkTweener::Reset()
{
    // Once started, the target may hold a blended value, which would overwrite the chosen ends.
    if (started)
        return;
    CallSetStartToCurrentValue(this);
    CallSetEndToCurrentValue(this);
}

void PelkTweener::CallOnUpdate(PelkTweener* tween, float value, bool isFinished)
{
    // The body is looked up once per tween and then reused by SampleNow. The cast requires
    // registered bodies to take exactly these parameters. A class without one goes through the
    // slot table instead.
    if (tween != nullptr && tween->onUpdateBody == nullptr)
        tween->onUpdateBody = reinterpret_cast<void (*)(ScriptObject*, float, bool)>(
            s_TweenerSlots.NativeBodyOf(tween, kOnUpdate));
    if (tween != nullptr && tween->onUpdateBody != nullptr)
        tween->onUpdateBody(tween, value, isFinished);
    else
        s_TweenerSlots.CallTyped<void>(tween, kOnUpdate, value, isFinished);
}

void PelkTweener::CallSetStartToCurrentValue(PelkTweener* tween)
{
    s_TweenerSlots.CallTyped<void>(tween, kSetStartToCurrentValue);
}

void PelkTweener::CallSetEndToCurrentValue(PelkTweener* tween)
{
    s_TweenerSlots.CallTyped<void>(tween, kSetEndToCurrentValue);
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
    // The duration is set before the rate is read, so the rate matches it, and fabs forces forward
    // play. Method, delay, time scale choice and onFinished callbacks survive a restart.
    tween->started = false;
    tween->duration = duration;
    tween->factor = 0.0f;
    tween->rate = std::fabs(tween->get_amountPerDelta());
    tween->style = Style::Once;
    tween->animationCurve = NewStraightCurve();
    // Must follow each replacement of the curve here, or the straight line would be evaluated on
    // every sample.
    tween->ownStraightCurve = tween->animationCurve;
    tween->finishMessageTarget = nullptr;
    tween->finishMessageName = nullptr;
    tween->set_enabled(true);
}

}  // namespace Pelk

using Pelk::EventDelegate;
using Pelk::PelkTweener;

ORVANE_SCRIPT_ENUM(Pelk::PelkTweener::Method);
ORVANE_SCRIPT_ENUM(Pelk::PelkTweener::Style);
// Overloaded methods are registered by signature. onUpdateBody is not listed, as it is a cache
// that the first sample fills again.
ORVANE_SCRIPT_CLASS(
    Pelk::PelkTweener, OrvaneEngine::ScriptBehaviour, CLASS_FLAGS(kClassAbstract), FIELD(method), FIELD(style),
    FIELD(animationCurve), FIELD(ignoreTimeScale), FIELD(delay), FIELD(duration), FIELD(steepEasing),
    FIELD(tweenGroup), FIELD(onFinished), FIELD(finishMessageTarget), FIELD(finishMessageName),
    PRIVATE_FIELD(started), PRIVATE_FIELD(startTime), PRIVATE_FIELD(cachedDuration), PRIVATE_FIELD(rate),
    PRIVATE_FIELD(factor), PRIVATE_FIELD(firingList), PRIVATE_FIELD(ownStraightCurve), STATIC_FIELD(current), METHOD(get_amountPerDelta),
    METHOD(get_tweenFactor), METHOD(set_tweenFactor), METHOD(get_direction), METHOD_SIG(Play, void(bool)),
    METHOD_SIG(Play, void()), METHOD(PlayForward), METHOD(PlayReverse), METHOD(Rewind), METHOD(Toggle),
    METHOD(Sample), METHOD_SIG(SetOnFinished, void(EventDelegate::Handler*)),
    METHOD_SIG(SetOnFinished, void(EventDelegate*)), METHOD_SIG(AddOnFinished, void(EventDelegate::Handler*)),
    METHOD_SIG(AddOnFinished, void(EventDelegate*)), METHOD(RemoveOnFinished), METHOD(Start), METHOD(Update),
    METHOD(OnDisable), METHOD(Reset), ABSTRACT_METHOD(OnUpdate, void(float, bool)),
    VIRTUAL_METHOD(SetStartToCurrentValue), VIRTUAL_METHOD(SetEndToCurrentValue));
// Only the two capture operations have bodies in this class; OnUpdate is registered as abstract
// above.
PELK_NATIVE_BODY(Pelk::PelkTweener, SetStartToCurrentValue);
PELK_NATIVE_BODY(Pelk::PelkTweener, SetEndToCurrentValue);
