#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/Animator.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/UI/PelkActiveAnimation.h"

namespace Pelk {

// The event that starts a control's play. The dual-state ones (OnHover,
// OnPress) play forwards on the true edge and backwards on the false one;
// the OnActivate ones follow a toggle on the same object.
enum class Trigger : int32_t {
    OnClick = 0,
    OnHover = 1,
    OnPress = 2,
    OnHoverTrue = 3,
    OnHoverFalse = 4,
    OnPressTrue = 5,
    OnPressFalse = 6,
    OnActivate = 7,
    OnActivateTrue = 8,
    OnActivateFalse = 9,
    OnDoubleClick = 10,
    OnSelect = 11,
    OnSelectTrue = 12,
    OnSelectFalse = 13,
};

// Plays a legacy animation (one clip, or all of them) or an animator state
// through the object's active animation when a UI event reaches its game
// object: a click, hover, press, selection, a toggle's change, a drag over
// or out. The animation runs on the real-time clock; onFinished runs once
// per play when it ends. Main thread only.
class PelkPlayAnimation : public OrvaneEngine::ScriptBehaviour {
public:
    using Animation = OrvaneEngine::Animation;
    using Animator = OrvaneEngine::Animator;
    using GameObject = OrvaneEngine::GameObject;
    using Direction = PelkActiveAnimation::Direction;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Play Animation";

    // The component whose finish callbacks are running; null otherwise.
    static PelkPlayAnimation* current;

    // ---- Fields, in scene-data order ----
    // Wins over animator.
    Animation* target = nullptr;
    Animator* animator = nullptr;
    // Null or empty: every legacy clip.
    ScriptString* clipName = nullptr;
    Trigger trigger = Trigger::OnClick;
    // On a true event; a false event plays the opposite (Toggle stays).
    Direction playDirection = Direction::Forward;
    bool resetOnPlay = false;
    bool clearSelection = false;
    EnableCondition ifDisabledOnPlay = EnableCondition::DoNothing;
    DisableCondition disableWhenFinished = DisableCondition::DoNotDisable;
    EventDelegate::List* onFinished;
    // Old data: finishMessageName is sent to this object at the finish.
    GameObject* finishMessageTarget = nullptr;
    ScriptString* finishMessageName = nullptr;

    PelkPlayAnimation();

    // The trigger is OnHover or OnPress.
    bool get_dualState() const { return trigger == Trigger::OnHover || trigger == Trigger::OnPress; }

    // Play(forward, true).
    void Play(bool forward);
    // Plays forwards (playDirection) or backwards; with onlyIfDifferent
    // only when the last dual-state edge was the other one. Nothing without
    // a live target or animator; an inactive animated object follows
    // ifDisabledOnPlay. Each onFinished entry adds this component's finish
    // as a one-shot callback of the active animation.
    void Play(bool forward, bool onlyIfDifferent);

    // ---- Engine messages ----
    // Takes the button's drag-over highlight; a valid onFinished drops the
    // legacy finish message.
    void Awake();
    // Finds the animator, else the legacy animation, on the object or below,
    // and switches it off (the active animation drives it).
    void Start();
    // Replays the hover state; follows a toggle on the object.
    void OnEnable();
    void OnDisable();

    // ---- UI event messages ----
    void OnHover(bool isOver);
    // Touches and the left mouse button only.
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnDragOver();
    void OnDragOut();
    void OnDrop(GameObject* dropped);

    // ---- Callbacks ----
    // The toggle's change callback: plays by the changing toggle's value.
    void OnToggle();
    // The active animation's finish callback: onFinished and the legacy
    // message, not nested inside another component's.
    void OnFinished();

private:
    ORVANE_SCRIPT_ACCESS;

    // Plays on a dual-state trigger or the matching one-edge trigger.
    void PlayOnEdge(bool state, Trigger both, Trigger onTrue, Trigger onFalse);
    // The handler of one of this component's parameterless methods.
    EventDelegate::Handler* OwnHandler(const char* method);

    bool started = false;
    // The last dual-state edge played.
    bool activated = false;
    bool highlightOnDragOver = false;
};

}  // namespace Pelk
