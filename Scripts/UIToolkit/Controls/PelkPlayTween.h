#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Controls/PelkPlayAnimation.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/UI/PelkActiveAnimation.h"

namespace Pelk {

class PelkTweener;

// Plays the tweens of one group on a target object (and, optionally, its
// active children) when a UI event reaches its own game object: forwards,
// backwards or toggled, optionally reset, activating the target first and
// deactivating it once the group finished in a chosen direction. onFinished
// runs once per play, when the last tween of the group has finished.
// Main thread only.
class PelkPlayTween : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using Direction = PelkActiveAnimation::Direction;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Play Tween";

    // The component whose finish callbacks are running; null otherwise.
    static PelkPlayTween* current;

    // ---- Fields, in scene-data order ----
    // The own object when empty at start.
    GameObject* tweenTarget = nullptr;
    int32_t tweenGroup = 0;
    Trigger trigger = Trigger::OnClick;
    Direction playDirection = Direction::Forward;
    bool resetOnPlay = false;
    // Restarts only the tweens that had finished (are disabled).
    bool resetIfDisabled = false;
    EnableCondition ifDisabledOnPlay = EnableCondition::DoNothing;
    DisableCondition disableWhenFinished = DisableCondition::DoNotDisable;
    bool includeChildren = false;
    EventDelegate::List* onFinished;
    // Old data: finishMessageName is sent to this object at the finish.
    GameObject* finishMessageTarget = nullptr;
    ScriptString* finishMessageName = nullptr;

    PelkPlayTween();

    // Plays the group forwards (or as playDirection says) or backwards.
    void Play(bool forward);

    // ---- Engine messages ----
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    // Deactivates the target once the group has finished as asked.
    void Update();

    // ---- UI event messages ----
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnDragOver();
    void OnDragOut();

    // ---- Callbacks ----
    // The toggle's change callback: plays by the changing toggle's value.
    void OnToggle();
    // Each tween's one-shot finish: the last one runs onFinished.
    void OnFinished();

private:
    ORVANE_SCRIPT_ACCESS;

    void PlayOnEdge(bool state, Trigger both, Trigger onTrue, Trigger onFalse);
    EventDelegate::Handler* OwnHandler(const char* method);

    Array<PelkTweener*>* tweens = nullptr;
    bool started = false;
    int32_t activeCount = 0;
    bool activated = false;
};

}  // namespace Pelk
