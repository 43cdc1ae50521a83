#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

enum class TimedActionKind : int32_t {
    Activate = 0,
    Deactivate = 1,
    Destroy = 2,
    ReloadScene = 3,
};

// One delayed action on a target.
class TimedAction : public System::Object {
public:
    OrvaneEngine::GameObject* target = nullptr;
    TimedActionKind action = TimedActionKind::Activate;
    float delay = 0.0f;
};

// The list a TimedActionList runs.
class TimedActionSet : public System::Object {
public:
    Array<TimedAction*>* entries = nullptr;
};

// Schedules every action of its list as it starts; the delays (game time)
// run side by side, so the effects come in the order of their delays. An
// action of an unknown kind is skipped. Destroy entries go to the engine's
// delayed destruction, which happens even if this component goes away first;
// the other kinds are coroutines of this component.
class TimedActionList : public OrvaneEngine::ScriptBehaviour {
public:
    TimedActionSet* actions = NewScriptObject<TimedActionSet>();

    // A null set or entry array raises before anything is scheduled.
    void Start();
    // Each waits the entry's delay, then switches the target on or off (a
    // missing target raises then, naming this component), or reloads the
    // loaded level.
    OrvaneEngine::IEnumerator ActivateAfter(TimedAction* entry);
    OrvaneEngine::IEnumerator DeactivateAfter(TimedAction* entry);
    OrvaneEngine::IEnumerator ReloadSceneAfter(TimedAction* entry);

private:
    void SetTargetActive(TimedAction* entry, bool active);
};

}  // namespace FrontEnd
