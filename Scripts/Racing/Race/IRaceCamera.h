#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

// The race camera as the race manager drives it: what it follows, the cars
// it may switch between, and the follow presets of the countdown. A script
// interface: a pointer to it is the implementing component itself, and each
// call runs the implementing class's method, looked up once per class
// (a null camera raises "System"."NullReferenceException").
class IRaceCamera : public ScriptObject {
public:
    using TargetList = System::Collections::Generic::List<OrvaneEngine::Transform*>;

    void SetTarget(OrvaneEngine::Transform* target);
    TargetList* GetTargets();
    void SetTargets(TargetList* targets);
    void SetUseModes(bool useModes);
    void SetMode(int32_t mode);
};

}  // namespace Racing
