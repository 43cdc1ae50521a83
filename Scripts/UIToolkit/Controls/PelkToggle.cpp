/*
 * Carries an on/off state from a click or a write to its visible effects. set_value only stores
 * the start state before Start; afterwards it calls ApplyState, which asks the validator, switches
 * grouped peers off, then updates the widget, runs the callbacks and plays the animation, in that
 * order. Toggles share two statics: activeToggles, kept by OnEnable and OnDisable and searched by
 * the group walks, and current, which marks the notification in progress.
 */
#include "Scripts/UIToolkit/Controls/PelkToggle.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/UIToolkit/Controls/PelkTweenAlpha.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/PelkActiveAnimation.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

using namespace OrvaneEngine;

namespace Pelk {

BufferList<PelkToggle*>* PelkToggle::activeToggles = nullptr;
PelkToggle* PelkToggle::current = nullptr;

PelkToggle::PelkToggle()
    : onChange(NewScriptObject<EventDelegate::List>()), legacyFunctionName(ScriptString::NewUtf8(kLegacyFunctionName))
{
}

BufferList<PelkToggle*>* PelkToggle::GetActiveToggles()
{
    if (activeToggles == nullptr)
        activeToggles = BufferList<PelkToggle*>::New();
    return activeToggles;
}

bool PelkToggle::get_value() { return started ? isOn : startsActive; }

// A click on the lit toggle of a group asks for false; without allowNoneInGroup that request ends
// here, so the group keeps its selection. SwitchOffPeers calls ApplyState directly and so passes
// this test by.
void PelkToggle::set_value(bool state)
{
    if (!started)
        startsActive = state;
    else if (group == 0 || state || allowNoneInGroup)
        ApplyState(state);
}

PelkToggle* PelkToggle::ActiveInGroup(int32_t group)
{
    // The group is compared as given, so 0 finds an ungrouped toggle that is on.
    BufferList<PelkToggle*>* toggles = GetActiveToggles();
    for (int32_t i = 0; i < toggles->size; ++i) {
        PelkToggle* toggle = (*toggles)[i];
        if (IsAlive(toggle) && toggle->group == group && toggle->isOn)
            return toggle;
    }
    return nullptr;
}

void PelkToggle::Follow(ScriptBehaviour* follower, const char* method)
{
    GameObject* go = follower->get_gameObject();
    auto* toggle = go->GetComponent<PelkToggle>();
    if (!IsAlive(toggle)) {
        const std::string text = PelkTools::DisplayTypeName(follower) + kNoTogglePrefix +
                                 PelkTools::HierarchyPath(go) + kNoToggleEnd;
        Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), follower);
        return;
    }
    ScriptMethod* callee = follower->GetClass()->FindMethod(method, 0, kSearchInstanceOnly);
    EventDelegate::Add(toggle->onChange, EventDelegate::Handler::New(follower, callee));
}

void PelkToggle::ApplyState(bool state)
{
    if (validator != nullptr && !validator(state))
        return;
    // Reached before Start when a peer switches this toggle off. Example: two enabled toggles of
    // group 1 both have startsActive true; the first one's Start sets startsActive to false on the
    // second, whose own Start then comes up off.
    if (!started) {
        isOn = state;
        startsActive = state;
        if (IsAlive(activeWidget))
            activeWidget->set_alpha(state ? 1.0f : 0.0f);
        return;
    }
    if (isOn == state)
        return;
    // Peers go off while isOn still holds the old state, so their callbacks read this toggle as
    // off.
    if (group != 0 && state)
        SwitchOffPeers();
    isOn = state;
    ShowWidget();
    Notify();
    PlayAnimation();
}

void PelkToggle::SwitchOffPeers()
{
    BufferList<PelkToggle*>* toggles = GetActiveToggles();
    int32_t count = toggles->size;
    for (int32_t i = 0; i < count;) {
        PelkToggle* toggle = (*toggles)[i];
        if (toggle != this && IsAlive(toggle) && toggle->group == group)
            toggle->ApplyState(false);
        // A peer's callbacks can enable or disable toggles, which shifts the indexes. On the new
        // walk, started peers that are already off return at ApplyState's equality test and do not
        // notify again.
        if (toggles->size != count) {
            count = toggles->size;
            i = 0;
        } else {
            ++i;
        }
    }
}

bool PelkToggle::get_animates() { return PelkTools::GetActive(this); }

void PelkToggle::ShowWidget()
{
    if (!IsAlive(activeWidget))
        return;
    const float alpha = isOn ? 1.0f : 0.0f;
    if (instantTween || !get_animates())
        activeWidget->set_alpha(alpha);
    else
        PelkTweenAlpha::Begin(activeWidget->get_gameObject(), kFadeSeconds, alpha);
}

void PelkToggle::Notify()
{
    if (current != nullptr)
        return;
    // The destructor clears current on every way out, also when a callback throws; a value left
    // behind would make each later Notify return at once.
    struct Restore {
        ~Restore() { current = nullptr; }
    } restore;
    current = this;
    if (EventDelegate::IsValid(onChange))
        EventDelegate::Execute(onChange);
    else if (IsAlive(legacyReceiver) && !PelkTools::IsEmptyText(legacyFunctionName))
        legacyReceiver->SendMessage(legacyFunctionName, ScriptRuntime::Get().BoxedBoolean(isOn),
                                    SendMessageOptions::DontRequireReceiver);
}

void PelkToggle::PlayAnimation()
{
    if (!IsAlive(activeAnimation))
        return;
    using Direction = PelkActiveAnimation::Direction;
    // An inactive animated object is not enabled, so nothing plays then.
    PelkActiveAnimation* player =
        PelkActiveAnimation::Play(activeAnimation, nullptr, isOn ? Direction::Forward : Direction::Reverse,
                                  EnableCondition::IgnoreDisabledState, DisableCondition::DoNotDisable);
    // Play comes first even for a jump, because Finish works on the player it returns.
    if (player != nullptr && (instantTween || !get_animates()))
        player->Finish();
}

// Between OnDisable and the next OnEnable a toggle is missing from the list: peers do not switch
// it off and ActiveInGroup does not find it.
void PelkToggle::OnEnable() { GetActiveToggles()->Add(this); }

void PelkToggle::OnDisable() { GetActiveToggles()->Remove(this); }

void PelkToggle::Start()
{
    if (legacyStartsChecked) {
        legacyStartsChecked = false;
        startsActive = true;
    }
    if (!Application::get_isPlaying()) {
        ConvertLegacyFields();
        return;
    }
    // The opposite state gets ApplyState past its equality test. With startsActive true, isOn
    // becomes false and ApplyState(true) then counts as a change. started has to be set before the
    // call, or only the branch for unstarted toggles would run.
    isOn = !startsActive;
    started = true;
    const bool instant = instantTween;
    instantTween = true;
    ApplyState(startsActive);
    instantTween = instant;
}

void PelkToggle::ConvertLegacyFields()
{
    // An old reference moves only into an empty new field; otherwise both stay as they are.
    if (IsAlive(legacySprite) && !IsAlive(activeWidget)) {
        activeWidget = legacySprite;
        legacySprite = nullptr;
    }
    if (IsAlive(legacyAnimation) && !IsAlive(activeAnimation)) {
        activeAnimation = legacyAnimation;
        legacyAnimation = nullptr;
    }
    // Notify uses the receiver only when onChange has nothing valid, so here the old pair is no
    // longer needed.
    if (EventDelegate::IsValid(onChange)) {
        legacyReceiver = nullptr;
        legacyFunctionName = nullptr;
    }
}

void PelkToggle::OnClick()
{
    if (get_enabled())
        set_value(!get_value());
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkToggle, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkToggle::kComponentMenu),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode), STATIC_FIELD(activeToggles),
                    STATIC_FIELD(current), FIELD(group), FIELD(activeWidget), FIELD(activeAnimation),
                    FIELD(startsActive), FIELD(instantTween), FIELD(allowNoneInGroup), FIELD(onChange),
                    FIELD(legacySprite, OrvaneEngine::HideInInspector),
                    FIELD(legacyAnimation, OrvaneEngine::HideInInspector),
                    FIELD(legacyReceiver, OrvaneEngine::HideInInspector),
                    FIELD(legacyFunctionName, OrvaneEngine::HideInInspector),
                    FIELD(legacyStartsChecked, OrvaneEngine::HideInInspector), PRIVATE_FIELD(isOn),
                    PRIVATE_FIELD(started), METHOD(get_value), METHOD(set_value), METHOD(get_isChecked),
                    METHOD(set_isChecked), METHOD(ApplyState), METHOD(ActiveInGroup), METHOD(Follow), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(Start), METHOD(OnClick));
