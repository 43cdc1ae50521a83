#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptString.h"

namespace Pelk {

class PelkScrollView;

// Moves its game object towards `target` with a critically damped spring:
// each simulated millisecond closes strength / 1000 of the remaining
// distance (at most 1000 steps a frame), and once the squared distance is
// no more than `threshold` the object snaps onto the target, the finish
// callback and message run and the component disables itself. The
// threshold is fixed at the first step after Begin enabled the spring:
// 0.001 of the squared start distance in world space, 0.00001 in local
// space. Panels start it to pull content back inside their clip region.
//
// `current` is the spring whose finish notifications are running; unlike
// the tweener's, they are not guarded against nesting. A target or
// strength that is not finite leaves the object where it is: the spring
// disables itself with an error naming the object.
class PelkSpringPosition : public OrvaneEngine::ScriptBehaviour {
public:
    class OnFinished : public DelegateType<OnFinished> {};

    static constexpr const char* kComponentMenu = "Pelk/Tween/Spring Position";
    // Logged, after the object's name, for a target or strength that is not finite.
    static constexpr const char* kNotFiniteError = ": the spring's target or strength is not a finite number";

    // ---- Fields, in scene-data order ----
    OrvaneEngine::Vector3 target{0.0f, 0.0f, 0.0f};
    // Fraction of the remaining distance closed per millisecond, in 1/1000.
    float strength = 10.0f;
    // Moves the world position instead of the local one.
    bool worldSpace = false;
    bool ignoreTimeScale = false;
    // After each step, the scroll view on the object or above it refreshes its bars.
    bool refreshScrollView = false;
    OnFinished* onFinished = nullptr;
    OrvaneEngine::GameObject* finishMessageTarget = nullptr;
    ScriptString* finishMessageName = nullptr;

    static PelkSpringPosition* current;

    // The spring on go (added when it has none) aimed at position with the
    // strength, its finish callback cleared; a disabled spring is restarted
    // (its snap distance recomputed), a running one keeps moving. Leaves the
    // space, time-scale and scroll-view flags and the finish message alone.
    // A missing object raises.
    static PelkSpringPosition* Begin(OrvaneEngine::GameObject* go, OrvaneEngine::Vector3 position, float strength);

    // ---- Engine callbacks ----
    void Start();
    void Update();

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::Vector3 ReadPosition();
    void WritePosition(OrvaneEngine::Vector3 p);
    // current set while the callback and the message run.
    void Notify();

    OrvaneEngine::Transform* cachedTransform = nullptr;
    // Squared distance at which the spring snaps; 0: not computed yet.
    float threshold = 0.0f;
    PelkScrollView* cachedScrollView = nullptr;
};

}  // namespace Pelk
