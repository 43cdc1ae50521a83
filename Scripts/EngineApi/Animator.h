#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/AnimatorStateInfo.h"
#include "Scripts/EngineApi/Behaviour.h"

namespace OrvaneEngine {

// The component that plays an animator controller. Parameters and states are
// named by their hashes, which only the engine computes (StringToHash).
// Every member of a destroyed animator raises "System"."NullReferenceException".
class Animator : public Behaviour {
public:
    // The engine's hash of the name; 0 for null and "".
    static int32_t StringToHash(ScriptString* name);

    // ---- Parameters by name; the engine warns of a missing or mistyped one ----
    void SetBool(ScriptString* name, bool value);
    void SetTrigger(ScriptString* name);
    void ResetTrigger(ScriptString* name);

    // The layer's current state; all zeros for a layer the animator lacks.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer);
    // Goes to the state in the layer (-1: the layer that has it) at the
    // normalized time: the same as Play(StringToHash(stateName), ...).
    void Play(ScriptString* stateName, int32_t layer, float normalizedTime);
    Object* get_runtimeAnimatorController();
    // Evaluates the animator now, by deltaTime seconds.
    void Update(float deltaTime);

    // ---- Engine call ----
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
};

}  // namespace OrvaneEngine
