#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// Plays the clips of its animation at random: every minInterval to
// maxInterval whole seconds (the first time at once) it cross-fades to a
// clip picked at random over kCrossFade seconds. Idle without clips. Main
// thread only.
class RandomAnimationPlayer : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr float kCrossFade = 0.5f;
    static constexpr const char* kDefaultClip = "Idle";

    // ---- Settings ----
    int32_t minInterval = 5;
    int32_t maxInterval = 10;
    ScriptString* currentClip = nullptr;

    // ---- State (not serialized) ----
    OrvaneEngine::Animation* animationComponent = nullptr;
    System::Collections::Generic::List<ScriptString*>* clipNames = nullptr;
    float timer = 0.0f;
    bool ready = false;

    RandomAnimationPlayer();

    void Start();
    void Update();
};

}  // namespace Racing
