#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GameObject.h"

namespace Racing {

// The exhaust flame and its backfire timings.
class CarEffectSettings : public ScriptObject {
public:
    OrvaneEngine::GameObject* flame = nullptr;
    // A backfire longer than this (s) is a big one.
    float bigBackfireTime = 0.5f;
    // Seconds after a backfire before the next may start.
    float cooldownTime = 5.0f;
};

}  // namespace Racing
