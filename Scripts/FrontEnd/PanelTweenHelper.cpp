// orvane-build: own-unit (its using-directive of the engine namespace holds to the end of this file)
#include "Scripts/FrontEnd/PanelTweenHelper.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

using namespace OrvaneEngine;
using Pelk::EventDelegate;
using Pelk::PelkTweener;

namespace FrontEnd {

namespace {

// Tests the pointer alone, while the two checks below ask the engine's op_Implicit whether the
// object is usable.
template <class T>
T* Require(T* value)
{
    if (value == nullptr)
        RaiseScriptException(nullptr);
    return value;
}

GameObject* RequirePanel(GameObject* panel)
{
    if (!OrvaneEngine::Object::op_Implicit(panel))
        RaiseScriptException(nullptr);
    return panel;
}

Transform* RequireTransform(Transform* t)
{
    if (!OrvaneEngine::Object::op_Implicit(t))
        RaiseScriptException(nullptr);
    return t;
}

// Reads one of a transform's vectors, changes one component, writes it back.
template <Vector3 (Transform::*Get)(), void (Transform::*Put)(Vector3)>
void ChangeAxis(Transform* t, int axis, float value, bool add)
{
    RequireTransform(t);
    Vector3 v = (t->*Get)();
    // Axis 0 is x, 1 is y and any other number is z. With add, a component of 3 and a value of 2
    // give 5; without it they give 2.
    float& component = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    component = add ? component + value : value;
    (t->*Put)(v);
}

// Each constant fixes one getter and setter pair, so the one-axis setters below differ only in the
// constant, the axis and the add flag.
constexpr auto Position = &ChangeAxis<&Transform::get_position, &Transform::set_position>;
constexpr auto LocalPosition = &ChangeAxis<&Transform::get_localPosition, &Transform::set_localPosition>;
constexpr auto Euler = &ChangeAxis<&Transform::get_eulerAngles, &Transform::set_eulerAngles>;

// Finds the method by name and parameter count in the target's script class, so the method has to
// be registered there for the lookup to succeed.
EventDelegate::Handler* HandlerFor(ScriptObject* target, const char* method, int32_t parameters)
{
    ScriptMethod* found = target->GetClass()->FindMethod(method, parameters, kSearchInstanceOnly);
    return EventDelegate::Handler::New(target, found);
}

PanelTweenHelper::CompletionHandler* CompletionFor(ScriptObject* target, const char* method)
{
    ScriptMethod* found = target->GetClass()->FindMethod(method, 1, kSearchInstanceOnly);
    return PanelTweenHelper::CompletionHandler::New(target, found);
}

ScriptString* Key(const char* text) { return ScriptString::NewUtf8(text); }

// Group -1 matches every tween; any other number must equal the tween's own group.
bool InGroup(PelkTweener* tween, int32_t group) { return group == -1 || tween->tweenGroup == group; }

// Empties the list in place (a list being fired keeps its identity).
void ClearList(EventDelegate::List* list)
{
    // The slots are nulled before the size drops, so the emptied list keeps no handler referenced.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        (*list)[i] = nullptr;
    list->_size = 0;
    ++list->_version;
}

}  // namespace

// ---- Records ----

PanelTweenHelper::TweenCompletion* PanelTweenHelper::TweenCompletion::New(CompletionHandler* callback,
                                                                          PelkTweener* tween)
{
    TweenCompletion* record = NewScriptObject<TweenCompletion>();
    record->callback = callback;
    record->tween = tween;
    record->savedDelay = tween->delay;
    return record;
}

// The saved delay is put back only after the callback returns, so during the callback the tween
// still has the delay this play used.
void PanelTweenHelper::TweenCompletion::Run()
{
    if (callback != nullptr)
        callback->Invoke(tween->get_gameObject());
    tween->delay = savedDelay;
}

PanelTweenHelper::PanelDeactivation* PanelTweenHelper::PanelDeactivation::New(GameObject* panel)
{
    PanelDeactivation* record = NewScriptObject<PanelDeactivation>();
    record->panel = panel;
    return record;
}

// Ignores the object it is passed and hides the stored panel. The test is needed because this runs
// when a tween ends, and the panel may be gone by then.
void PanelTweenHelper::PanelDeactivation::Run(GameObject*)
{
    if (OrvaneEngine::Object::op_Implicit(panel))
        panel->SetActive(false);
}

// ---- One-axis setters ----

void PanelTweenHelper::SetPositionX(Transform* t, float value) { Position(t, 0, value, false); }
void PanelTweenHelper::SetPositionY(Transform* t, float value) { Position(t, 1, value, false); }
void PanelTweenHelper::SetPositionZ(Transform* t, float value) { Position(t, 2, value, false); }
void PanelTweenHelper::SetLocalPositionX(Transform* t, float value) { LocalPosition(t, 0, value, false); }
void PanelTweenHelper::SetLocalPositionY(Transform* t, float value) { LocalPosition(t, 1, value, false); }
void PanelTweenHelper::SetLocalPositionZ(Transform* t, float value) { LocalPosition(t, 2, value, false); }
void PanelTweenHelper::AddPositionX(Transform* t, float value) { Position(t, 0, value, true); }
void PanelTweenHelper::AddPositionY(Transform* t, float value) { Position(t, 1, value, true); }
void PanelTweenHelper::AddPositionZ(Transform* t, float value) { Position(t, 2, value, true); }
void PanelTweenHelper::SetEulerX(Transform* t, float value) { Euler(t, 0, value, false); }
void PanelTweenHelper::SetEulerY(Transform* t, float value) { Euler(t, 1, value, false); }
void PanelTweenHelper::SetEulerZ(Transform* t, float value) { Euler(t, 2, value, false); }
void PanelTweenHelper::AddEulerX(Transform* t, float value) { Euler(t, 0, value, true); }
void PanelTweenHelper::AddEulerY(Transform* t, float value) { Euler(t, 1, value, true); }
void PanelTweenHelper::AddEulerZ(Transform* t, float value) { Euler(t, 2, value, true); }

// ---- Panels and tweens ----

void PanelTweenHelper::PlayTween(PelkTweener* tween, bool forward, CompletionHandler* callback, bool rewind,
                                 bool clearCallbacks, float delay)
{
    Require(tween);
    // The record copies the tween's delay, so it has to be made before the next step overrides
    // that delay.
    TweenCompletion* completion = TweenCompletion::New(callback, tween);
    // A negative delay, such as the -1 from SetPanelShown, keeps the tween's own delay.
    if (delay >= 0.0f)
        tween->delay = delay;
    // A rewound tween starts at factor 0 going forward and at 1 going backward. Without the rewind
    // it goes on from its current factor, so a half-open panel turns round where it stands.
    if (rewind)
        tween->set_tweenFactor(forward ? 0.0f : 1.0f);
    tween->Play(forward);
    // Clearing comes before the Add below, so this play's completion is not removed with the
    // handlers of earlier plays.
    if (clearCallbacks && tween->onFinished != nullptr)
        ClearList(tween->onFinished);
    // A tween that ended inside its first step (no duration, or already at
    // its end) has disabled itself and will not end again: complete now
    // rather than leave the caller waiting.
    if (!tween->get_enabled()) {
        completion->Run();
        return;
    }
    // The handler is bound to the record, which carries the callback and the saved delay to the
    // end of the tween.
    EventDelegate::Add(tween->onFinished, HandlerFor(completion, "Run", 0), true);
}

void PanelTweenHelper::PlayPanel(GameObject* panel, bool forward, CompletionHandler* callback, bool rewind,
                                 int32_t group, float delay)
{
    RequirePanel(panel)->SetActive(true);
    Array<PelkTweener*>* tweens = panel->GetComponents<PelkTweener>();
    // Without tweens there is no end to wait for, so the panel is simply active and the callback
    // runs at once.
    if (tweens == nullptr || tweens->Count() == 0) {
        if (callback != nullptr)
            callback->Invoke(panel);
        return;
    }
    for (int32_t i = 0; i < tweens->Count(); ++i) {
        PelkTweener* tween = (*tweens)[static_cast<uintptr_t>(i)];
        if (!InGroup(tween, group))
            continue;
        PlayTween(tween, forward, callback, rewind, true, delay);
        // Only the first matching tween gets the callback. With three matching tweens it runs
        // once, when the first in the array ends, even if the other two take longer.
        callback = nullptr;
    }
}

// With play false the panel is hidden at once: no tween runs, and the callback is not called.
void PanelTweenHelper::PlayOrHidePanel(GameObject* panel, bool play, bool forward, CompletionHandler* callback,
                                       bool rewind, int32_t group, float delay)
{
    if (play)
        PlayPanel(panel, forward, callback, rewind, group, delay);
    else
        RequirePanel(panel)->SetActive(false);
}

// Reads the panel's state from its first tween: enabled means running, and direction 1 means
// showing, -1 hiding. A call for the state the panel already has, or is moving to, does nothing,
// so repeated calls do not restart the tween.
void PanelTweenHelper::SetPanelShown(GameObject* panel, bool show)
{
    // A panel without a tween raises here, unlike in PlayPanel, because the tween supplies the
    // state.
    PelkTweener* first = Require(RequirePanel(panel)->GetComponent<PelkTweener>());
    const bool active = panel->get_activeSelf();
    const bool running = first->get_enabled();
    if (show) {
        // A panel that is active but running with direction -1 gets past this test, so showing it
        // during its hide tween reverses that tween.
        if (active && (!running || first->get_direction() == 1))
            return;
        // Drops a deactivation left by an interrupted hide. PlayTween clears the list only after
        // Play, so a tween ending in its first step could otherwise still run it and hide the
        // panel being shown.
        ResetTweenCallbacks(first);
        PlayPanel(panel, true, nullptr, false, -1, -1.0f);
        return;
    }
    if (!active || (running && first->get_direction() == -1))
        return;
    // The panel stays active while its tweens run backward; the record switches it off when the
    // first one ends.
    PlayPanel(panel, false, CompletionFor(PanelDeactivation::New(panel), "Run"), false, -1, -1.0f);
}

// Both components are optional. Alpha is set as well as the active flag because an earlier fade
// may have left the object active but transparent.
void PanelTweenHelper::ShowImmediately(GameObject* go)
{
    RequirePanel(go)->SetActive(true);
    if (Pelk::PelkWidget* widget = go->GetComponent<Pelk::PelkWidget>(); OrvaneEngine::Object::op_Implicit(widget))
        widget->set_alpha(1.0f);
    if (Pelk::UIPanel* uiPanel = go->GetComponent<Pelk::UIPanel>(); OrvaneEngine::Object::op_Implicit(uiPanel))
        uiPanel->set_alpha(1.0f);
}

void PanelTweenHelper::ResetTweenCallbacks(PelkTweener* tween)
{
    Require(tween);
    EventDelegate::List* list = tween->onFinished;
    if (list != nullptr && list->get_Count() > 0)
        tween->RemoveOnFinished((*list)[0]);
    // Unlike ClearList this swaps in a new list, so code still holding the old one does not see
    // handlers added later.
    tween->onFinished = NewScriptObject<EventDelegate::List>();
}

void PanelTweenHelper::PlayTweenWithOptions(PelkTweener* tween, OptionTable* options)
{
    Require(tween);
    const bool forward = GetOption<bool>(options, Key(kForwardKey), true);
    if (GetOption<bool>(options, Key(kRewindKey), true)) {
        // Rewind is given no direction of its own, so the Play before it states one; the Play
        // after it then starts the actual run.
        tween->Play(forward);
        tween->Rewind();
    }
    tween->Play(forward);
    // The handler goes straight into the tween's list: unlike PlayTween, this path keeps the
    // handlers already there and leaves the delay alone.
    if (auto* callback = GetOption<EventDelegate::Handler*>(options, Key(kCallbackKey), nullptr))
        EventDelegate::Add(tween->onFinished, callback, true);
}

void PanelTweenHelper::PlayPanelWithOptions(GameObject* panel, OptionTable* options)
{
    RequirePanel(panel)->SetActive(true);
    Array<PelkTweener*>* tweens = panel->GetComponents<PelkTweener>();
    if (tweens == nullptr || tweens->Count() == 0) {
        if (auto* callback = GetOption<EventDelegate::Handler*>(options, Key(kCallbackKey), nullptr))
            callback->Invoke();
        return;
    }
    const int32_t group = GetOption<int32_t>(options, Key(kGroupKey), -1);
    for (int32_t i = 0; i < tweens->Count(); ++i) {
        PelkTweener* tween = (*tweens)[static_cast<uintptr_t>(i)];
        if (!InGroup(tween, group))
            continue;
        PlayTweenWithOptions(tween, options);
        // Taking the callback out keeps later tweens from adding it again. This changes the
        // caller's own table, so a caller that reuses the table has to set the callback again.
        options->Remove(Key(kCallbackKey));
    }
    PlayTweenWithOptions((*tweens)[0], options);
}

// ---- Options ----

OptionTable* PanelTweenHelper::RequireTable(OptionTable* options) { return Require(options); }

// The class must match exactly, with no conversion: a boxed int32_t asked for as a bool raises an
// invalid cast. A null raises too, as it holds no value to unbox.
void PanelTweenHelper::RequireExactBox(ScriptObject* value, ScriptClass* wanted)
{
    if (value == nullptr)
        RaiseScriptException(nullptr);
    if (value->GetClass() != wanted)
        ScriptCasts::RaiseInvalidCast(value->GetClass(), wanted);
}

// Does no type check of its own; RequireExactBox is the check to make first.
const void* PanelTweenHelper::Unboxed(ScriptObject* value) { return ScriptRuntime::Unbox(value); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PanelTweenHelper::CompletionHandler, System::MulticastDelegate);
// Run has to stay registered under this name with no parameters, because HandlerFor looks it up by
// that text and count.
ORVANE_SCRIPT_CLASS(FrontEnd::PanelTweenHelper::TweenCompletion, System::Object, FIELD(callback), FIELD(tween),
                    FIELD(savedDelay), METHOD(Run));
// CompletionFor looks this Run up with one parameter, so its unused argument has to stay in the
// signature.
ORVANE_SCRIPT_CLASS(FrontEnd::PanelTweenHelper::PanelDeactivation, System::Object, FIELD(panel), METHOD(Run));
