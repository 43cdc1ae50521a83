/*
 * Turns UI events into plays of a legacy animation or an animator. The event methods compare the
 * trigger, some through PlayOnEdge, and call Play, which starts the active animation and hooks
 * OnFinished to its end. The `activated` flag holds the last edge played, so that dual-state
 * triggers ignore repeats; plays with onlyIfDifferent false neither read nor write it. Start finds
 * the animation to drive, and until it has run OnEnable does not replay the hover state.
 */
#include "Scripts/UIToolkit/Controls/PelkPlayAnimation.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// Touches and the left mouse button (-1); the other buttons are below it.
bool PointerMayPlay() { return UICamera::currentPointerId >= -1; }

// Relies on the enum's values: forwards and backwards must be each other's negatives, and Toggle,
// which stays as it is, must be 0.
PelkActiveAnimation::Direction Opposite(PelkActiveAnimation::Direction direction)
{
    return static_cast<PelkActiveAnimation::Direction>(-static_cast<int32_t>(direction));
}

}  // namespace

PelkPlayAnimation* PelkPlayAnimation::current = nullptr;

PelkPlayAnimation::PelkPlayAnimation() : onFinished(NewScriptObject<EventDelegate::List>()) {}

// The method is found by its name in the script class, so "OnToggle" and "OnFinished" must match
// the names registered at the end of the file.
EventDelegate::Handler* PelkPlayAnimation::OwnHandler(const char* method)
{
    return EventDelegate::Handler::New(this, GetClass()->FindMethod(method, 0, kSearchInstanceOnly));
}

void PelkPlayAnimation::Awake()
{
    auto* button = get_gameObject()->GetComponent<PelkButton>();
    if (IsAlive(button))
        highlightOnDragOver = button->highlightOnDragOver;
    if (EventDelegate::IsValid(onFinished)) {
        finishMessageTarget = nullptr;
        finishMessageName = nullptr;
    }
}

void PelkPlayAnimation::Start()
{
    started = true;
    GameObject* go = get_gameObject();
    if (!IsAlive(target) && !IsAlive(animator))
        animator = go->GetComponentInSubtree<Animator>();
    if (IsAlive(animator)) {
        if (animator->get_enabled())
            animator->set_enabled(false);
        return;
    }
    if (!IsAlive(target))
        target = go->GetComponentInSubtree<Animation>();
    if (IsAlive(target) && target->get_enabled())
        target->set_enabled(false);
}

void PelkPlayAnimation::OnEnable()
{
    GameObject* go = get_gameObject();
    // The first enable comes before Start, when the animation may not have been looked up yet, so
    // only later enables replay the hover state.
    if (started)
        OnHover(UICamera::IsPointedOrFocused(go));
    // Brings the last-edge flag in line with the pointer. A control with the OnPress trigger that
    // is enabled while it is the pressed object counts as already played forwards, so another true
    // edge does nothing.
    if (UICamera::PointerState* pointer = UICamera::currentPointer; pointer != nullptr) {
        if (trigger == Trigger::OnPress || trigger == Trigger::OnPressTrue)
            activated = Object::op_Equality(pointer->pressedObject, go);
        if (trigger == Trigger::OnHover || trigger == Trigger::OnHoverTrue)
            activated = Object::op_Equality(pointer->overObject, go);
    }
    auto* toggle = go->GetComponent<PelkToggle>();
    if (IsAlive(toggle))
        EventDelegate::Add(toggle->onChange, OwnHandler("OnToggle"));
}

void PelkPlayAnimation::OnDisable()
{
    auto* toggle = get_gameObject()->GetComponent<PelkToggle>();
    if (IsAlive(toggle))
        EventDelegate::Remove(toggle->onChange, OwnHandler("OnToggle"));
}

void PelkPlayAnimation::PlayOnEdge(bool state, Trigger both, Trigger onTrue, Trigger onFalse)
{
    // Only OnHover and OnPress are dual-state, so OnSelect and OnActivate play on both edges
    // without the repeat check. A one-edge trigger for false passes state on as false and
    // therefore plays opposite to playDirection.
    if (trigger == both || (trigger == onTrue && state) || (trigger == onFalse && !state))
        Play(state, get_dualState());
}

void PelkPlayAnimation::OnHover(bool isOver)
{
    if (get_enabled())
        PlayOnEdge(isOver, Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse);
}

void PelkPlayAnimation::OnPress(bool isPressed)
{
    if (get_enabled() && PointerMayPlay())
        PlayOnEdge(isPressed, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse);
}

void PelkPlayAnimation::OnClick()
{
    // Passing false lets each click play again; a click has no opposite edge that would reset the
    // flag.
    if (PointerMayPlay() && get_enabled() && trigger == Trigger::OnClick)
        Play(true, false);
}

void PelkPlayAnimation::OnDoubleClick()
{
    if (PointerMayPlay() && get_enabled() && trigger == Trigger::OnDoubleClick)
        Play(true, false);
}

void PelkPlayAnimation::OnSelect(bool isSelected)
{
    if (get_enabled())
        PlayOnEdge(isSelected, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse);
}

void PelkPlayAnimation::OnToggle()
{
    // The value is read from the toggle being changed, so without a live PelkToggle::current the
    // call does nothing.
    if (get_enabled() && IsAlive(PelkToggle::current))
        PlayOnEdge(PelkToggle::current->get_value(), Trigger::OnActivate, Trigger::OnActivateTrue,
                   Trigger::OnActivateFalse);
}

void PelkPlayAnimation::OnDragOver()
{
    if (!get_enabled() || !get_dualState())
        return;
    UICamera::PointerState* pointer = UICamera::currentPointer;
    // A drag that began on this object plays forwards again when it returns, under either
    // dual-state trigger. One that began elsewhere needs both the button's highlight setting and
    // the OnPress trigger.
    const bool dragged = pointer != nullptr && Object::op_Equality(pointer->draggedObject, get_gameObject());
    if (dragged || (highlightOnDragOver && trigger == Trigger::OnPress))
        Play(true, true);
}

void PelkPlayAnimation::OnDragOut()
{
    // While the pointer's ray still hits this object the drag has not left it, and the state is
    // kept.
    if (get_enabled() && get_dualState() && !Object::op_Equality(UICamera::rayHitObject, get_gameObject()))
        Play(false, true);
}

void PelkPlayAnimation::OnDrop(GameObject*)
{
    if (!get_enabled() || trigger != Trigger::OnPress)
        return;
    UICamera::PointerState* pointer = UICamera::currentPointer;
    // Undoes the forward play of OnDragOver once something else is dropped here. If the last edge
    // was already false, Play returns early.
    if (pointer == nullptr || !Object::op_Equality(pointer->draggedObject, get_gameObject()))
        Play(false, true);
}

void PelkPlayAnimation::Play(bool forward) { Play(forward, true); }

void PelkPlayAnimation::Play(bool forward, bool onlyIfDifferent)
{
    if (!IsAlive(target) && !IsAlive(animator))
        return;
    if (onlyIfDifferent) {
        // A press followed by a drag over asks for forwards twice; the second request ends here.
        if (activated == forward)
            return;
        // Stored before the play starts, so the edge counts as played even when no active
        // animation comes back.
        activated = forward;
    }
    GameObject* go = get_gameObject();
    if (clearSelection && Object::op_Equality(UICamera::GetSelectedObject(), go))
        UICamera::SetSelectedObject(nullptr);
    const Direction direction = forward ? playDirection : Opposite(playDirection);
    PelkActiveAnimation* active =
        IsAlive(target)
            ? PelkActiveAnimation::Play(target, clipName, direction, ifDisabledOnPlay, disableWhenFinished)
            : PelkActiveAnimation::Play(animator, clipName, direction, ifDisabledOnPlay, disableWhenFinished);
    if (active == nullptr)
        return;
    if (resetOnPlay)
        active->Reset();
    for (int32_t i = 0; onFinished != nullptr && i < onFinished->get_Count(); ++i)
        EventDelegate::Add(active->onDone, OwnHandler("OnFinished"), true);
}

void PelkPlayAnimation::OnFinished()
{
    if (current != nullptr)
        return;
    // The destructor clears `current` on every way out, an exception from a callback included. If
    // it stayed set, the check above would turn away all later finishes.
    struct Restore {
        ~Restore() { current = nullptr; }
    } restore;
    current = this;
    EventDelegate::Execute(onFinished);
    if (IsAlive(finishMessageTarget) && !PelkTools::IsEmptyText(finishMessageName))
        finishMessageTarget->SendMessage(finishMessageName, nullptr, SendMessageOptions::DontRequireReceiver);
    // The legacy message goes out at one finish only; later ones find no target unless it is
    // assigned again.
    finishMessageTarget = nullptr;
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::Trigger);
// Play has two overloads, so each is registered with its signature. OnToggle and OnFinished have
// to stay in this list because OwnHandler looks them up by name.
ORVANE_SCRIPT_CLASS(Pelk::PelkPlayAnimation, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkPlayAnimation::kComponentMenu),
                    STATIC_FIELD(current), FIELD(target), FIELD(animator), FIELD(clipName), FIELD(trigger),
                    FIELD(playDirection), FIELD(resetOnPlay), FIELD(clearSelection), FIELD(ifDisabledOnPlay),
                    FIELD(disableWhenFinished), FIELD(onFinished),
                    FIELD(finishMessageTarget, OrvaneEngine::HideInInspector),
                    FIELD(finishMessageName, OrvaneEngine::HideInInspector), PRIVATE_FIELD(started),
                    PRIVATE_FIELD(activated), PRIVATE_FIELD(highlightOnDragOver), METHOD(get_dualState),
                    METHOD_SIG(Play, void(bool)), METHOD_SIG(Play, void(bool, bool)), METHOD(Awake), METHOD(Start),
                    METHOD(OnEnable), METHOD(OnDisable), METHOD(OnHover), METHOD(OnPress), METHOD(OnClick),
                    METHOD(OnDoubleClick), METHOD(OnSelect), METHOD(OnDragOver), METHOD(OnDragOut),
                    METHOD(OnDrop), METHOD(OnToggle), METHOD(OnFinished));
