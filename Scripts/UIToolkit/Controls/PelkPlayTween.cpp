/*
 * Starts one group of tweens on a target when the configured trigger occurs, and reports when the
 * group is done. Hover, press and selection go through PlayOnEdge, while clicks and toggle changes
 * test the trigger themselves; all of them end in Play. Play counts the tweens of its group in
 * activeCount and hangs a one-shot OnFinished on each, which counts back down to the finish
 * callbacks. Separately, Update polls the tween array that Play stored to decide whether to
 * deactivate the target.
 */
#include "Scripts/UIToolkit/Controls/PelkPlayTween.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

}  // namespace

PelkPlayTween* PelkPlayTween::current = nullptr;

PelkPlayTween::PelkPlayTween() : onFinished(NewScriptObject<EventDelegate::List>()) {}

EventDelegate::Handler* PelkPlayTween::OwnHandler(const char* method)
{
    // The method is looked up by name and with no parameters, so the strings passed in must follow
    // any renaming of OnToggle or OnFinished.
    return EventDelegate::Handler::New(this, GetClass()->FindMethod(method, 0, kSearchInstanceOnly));
}

void PelkPlayTween::Awake()
{
    // A valid onFinished takes over from the old message pair; clearing both fields keeps a finish
    // from being announced twice.
    if (EventDelegate::IsValid(onFinished)) {
        finishMessageTarget = nullptr;
        finishMessageName = nullptr;
    }
}

void PelkPlayTween::Start()
{
    started = true;
    if (!IsAlive(tweenTarget))
        tweenTarget = get_gameObject();
}

void PelkPlayTween::OnEnable()
{
    GameObject* go = get_gameObject();
    // Nothing is replayed until Start has run. A later enable does replay the hover state: with
    // trigger OnHover and the pointer elsewhere, that means Play(false).
    if (started)
        OnHover(UICamera::IsPointedOrFocused(go));
    if (UICamera::PointerState* pointer = UICamera::currentPointer; pointer != nullptr) {
        // The pointer may have moved on while this component was disabled, so the flag that
        // OnDragOut relies on is taken from the pointer's present state.
        if (trigger == Trigger::OnPress || trigger == Trigger::OnPressTrue)
            activated = Object::op_Equality(pointer->pressedObject, go);
        if (trigger == Trigger::OnHover || trigger == Trigger::OnHoverTrue)
            activated = Object::op_Equality(pointer->overObject, go);
    }
    auto* toggle = go->GetComponent<PelkToggle>();
    if (IsAlive(toggle))
        EventDelegate::Add(toggle->onChange, OwnHandler("OnToggle"));
}

void PelkPlayTween::OnDisable()
{
    auto* toggle = get_gameObject()->GetComponent<PelkToggle>();
    if (IsAlive(toggle))
        EventDelegate::Remove(toggle->onChange, OwnHandler("OnToggle"));
}

void PelkPlayTween::PlayOnEdge(bool state, Trigger both, Trigger onTrue, Trigger onFalse)
{
    if (!get_enabled())
        return;
    if (trigger == both || (trigger == onTrue && state) || (trigger == onFalse && !state)) {
        // Marks a forward play that OnDragOut may reverse. Trigger OnHover with state true sets
        // it; OnHoverTrue also plays forward but clears it here.
        activated = state && trigger == both;
        Play(state);
    }
}

void PelkPlayTween::OnHover(bool isOver)
{
    PlayOnEdge(isOver, Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse);
}

void PelkPlayTween::OnPress(bool isPressed)
{
    PlayOnEdge(isPressed, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse);
}

void PelkPlayTween::OnSelect(bool isSelected)
{
    PlayOnEdge(isSelected, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse);
}

void PelkPlayTween::OnDragOver()
{
    if (trigger == Trigger::OnHover)
        OnHover(true);
}

void PelkPlayTween::OnDragOut()
{
    if (get_enabled() && activated) {
        activated = false;
        Play(false);
    }
}

void PelkPlayTween::OnClick()
{
    if (get_enabled() && trigger == Trigger::OnClick)
        Play(true);
}

void PelkPlayTween::OnDoubleClick()
{
    if (get_enabled() && trigger == Trigger::OnDoubleClick)
        Play(true);
}

void PelkPlayTween::OnToggle()
{
    // The value comes from PelkToggle::current, not from the toggle found in OnEnable, so a call
    // made while none is current plays nothing.
    if (!get_enabled() || !IsAlive(PelkToggle::current))
        return;
    const bool value = PelkToggle::current->get_value();
    if (trigger == Trigger::OnActivate || (trigger == Trigger::OnActivateTrue && value) ||
        (trigger == Trigger::OnActivateFalse && !value))
        Play(value);
}

void PelkPlayTween::Play(bool forward)
{
    activeCount = 0;
    GameObject* go = IsAlive(tweenTarget) ? tweenTarget : get_gameObject();
    if (!PelkTools::GetActive(go)) {
        if (ifDisabledOnPlay != EnableCondition::EnableThenPlay)
            return;
        PelkTools::SetActiveTree(go, true);
    }
    tweens = includeChildren ? go->GetComponentsInSubtree<PelkTweener>() : go->GetComponents<PelkTweener>();
    if (tweens == nullptr || tweens->Count() == 0) {
        // With no tweens there is no finish to wait for, so the target is deactivated at once,
        // whichever direction was asked for. A dead tweenTarget is skipped; the own object that
        // stood in for it stays active.
        if (disableWhenFinished != DisableCondition::DoNotDisable && IsAlive(tweenTarget))
            PelkTools::SetActiveTree(tweenTarget, false);
        return;
    }
    if (playDirection == Direction::Reverse)
        forward = !forward;
    bool activatedHere = false;
    for (int32_t i = 0; i < tweens->Count(); ++i) {
        PelkTweener* tween = (*tweens)[static_cast<uintptr_t>(i)];
        if (tween->tweenGroup != tweenGroup)
            continue;
        if (!activatedHere && !PelkTools::GetActive(go)) {
            activatedHere = true;
            PelkTools::SetActiveTree(go, true);
        }
        ++activeCount;
        if (playDirection == Direction::Toggle) {
            EventDelegate::Add(tween->onFinished, OwnHandler("OnFinished"), true);
            tween->Toggle();
            continue;
        }
        // The enabled state is read before this tween is played: with resetIfDisabled alone, a
        // running tween is not rewound, while a stopped one is. OnFinished is added only after the
        // rewind.
        if (resetOnPlay || (resetIfDisabled && !tween->get_enabled())) {
            tween->Play(forward);
            tween->Rewind();
        }
        EventDelegate::Add(tween->onFinished, OwnHandler("OnFinished"), true);
        tween->Play(forward);
    }
}

void PelkPlayTween::OnFinished()
{
    // Only the call that brings the count to exactly 0 goes on; three tweens give 2, 1, 0. The
    // count drops before current is tested, so a finish that lands during another component's
    // callbacks is not announced later.
    if (--activeCount != 0 || current != nullptr)
        return;
    // Clears current on every way out, even if a callback throws; left set, it would block the
    // finish callbacks of all components of this type.
    struct Restore {
        ~Restore() { current = nullptr; }
    } restore;
    current = this;
    EventDelegate::Execute(onFinished);
    if (IsAlive(finishMessageTarget) && !PelkTools::IsEmptyText(finishMessageName))
        finishMessageTarget->SendMessage(finishMessageName, nullptr, SendMessageOptions::DontRequireReceiver);
    finishMessageTarget = nullptr;
}

void PelkPlayTween::Update()
{
    if (disableWhenFinished == DisableCondition::DoNotDisable || tweens == nullptr)
        return;
    // Starts true, so an array without a live tween of the group counts as finished and the target
    // is deactivated.
    bool allMatch = true;
    for (int32_t i = 0; i < tweens->Count(); ++i) {
        PelkTweener* tween = (*tweens)[static_cast<uintptr_t>(i)];
        if (!IsAlive(tween) || tween->tweenGroup != tweenGroup)
            continue;
        if (tween->get_enabled())
            return;
        // The enum value is compared directly with the tween's direction number, so the two
        // numberings must stay aligned. One tween that ended the other way keeps the target
        // active.
        if (tween->get_direction() != static_cast<int32_t>(disableWhenFinished))
            allMatch = false;
    }
    if (allMatch && IsAlive(tweenTarget))
        PelkTools::SetActiveTree(tweenTarget, false);
    // Dropping the array makes this a single decision per play; Update then idles until Play
    // stores a new one.
    tweens = nullptr;
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkPlayTween, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkPlayTween::kComponentMenu),
                    STATIC_FIELD(current), FIELD(tweenTarget), FIELD(tweenGroup), FIELD(trigger),
                    FIELD(playDirection), FIELD(resetOnPlay), FIELD(resetIfDisabled), FIELD(ifDisabledOnPlay),
                    FIELD(disableWhenFinished), FIELD(includeChildren), FIELD(onFinished),
                    FIELD(finishMessageTarget, OrvaneEngine::HideInInspector),
                    FIELD(finishMessageName, OrvaneEngine::HideInInspector), PRIVATE_FIELD(tweens),
                    PRIVATE_FIELD(started), PRIVATE_FIELD(activeCount), PRIVATE_FIELD(activated), METHOD(Play),
                    METHOD(Awake), METHOD(Start), METHOD(OnEnable), METHOD(OnDisable), METHOD(Update),
                    METHOD(OnHover), METHOD(OnPress), METHOD(OnClick), METHOD(OnDoubleClick), METHOD(OnSelect),
                    METHOD(OnDragOver), METHOD(OnDragOut), METHOD(OnToggle), METHOD(OnFinished));
