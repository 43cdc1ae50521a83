#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptString.h"

namespace Pelk {

// Moves its game object towards `target` with a damped spring. Panels start
// it to pull content back inside their clip region (Begin); the motion
// itself comes with the controls' tweens.
class PelkSpringPosition : public OrvaneEngine::ScriptBehaviour {
public:
    class OnFinished : public DelegateType<OnFinished> {};

    // ---- Fields, in scene-data order ----
    OrvaneEngine::Vector3 target{0.0f, 0.0f, 0.0f};
    // Fraction of the remaining distance closed per millisecond, in 1/1000.
    float strength = 10.0f;
    // Moves the world position instead of the local one.
    bool worldSpace = false;
    bool ignoreTimeScale = false;
    bool refreshScrollView = false;
    OnFinished* onFinished = nullptr;
    OrvaneEngine::GameObject* finishMessageTarget = nullptr;
    ScriptString* finishMessageName = nullptr;

    // The spring on go (added when it has none) aimed at position with the
    // strength, its finish callback cleared; a disabled spring is restarted
    // (its snap distance recomputed), a running one keeps moving. Leaves the
    // space, time-scale and scroll-view flags and the finish message alone.
    static PelkSpringPosition* Begin(OrvaneEngine::GameObject* go, OrvaneEngine::Vector3 position, float strength);

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::Transform* cachedTransform = nullptr;
    // Squared distance at which the spring snaps; 0: not computed yet.
    float threshold = 0.0f;
};

}  // namespace Pelk
