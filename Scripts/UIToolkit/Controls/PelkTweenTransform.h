#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

// Tweens the whole pose of its object (world position, world rotation,
// local scale) from the pose of `from`, or from the object's own pose
// when it started without one, to the pose of `to`. Without `to` it does
// nothing. The object's start pose is taken on its first sample and kept
// for later plays. With reparentAtEnd the object is parented to `to` when
// the tween finishes.
class PelkTweenTransform : public PelkTweener {
public:
    using Transform = OrvaneEngine::Transform;
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Transform";

    Transform* from = nullptr;
    Transform* to = nullptr;
    bool reparentAtEnd = false;

    void OnUpdate(float factor, bool isFinished);

    // The group-0 transform tween of go restarted towards `to` (from the
    // object's own pose, or from `from`'s); a duration of 0 or below jumps
    // there and disables the tween.
    static PelkTweenTransform* Begin(OrvaneEngine::GameObject* go, float duration, Transform* to);
    static PelkTweenTransform* Begin(OrvaneEngine::GameObject* go, float duration, Transform* from, Transform* to);

private:
    ORVANE_SCRIPT_ACCESS;

    Transform* cachedTransform = nullptr;
    OrvaneEngine::Vector3 startPosition;
    OrvaneEngine::Quaternion startRotation;
    OrvaneEngine::Vector3 startScale;
};

}  // namespace Pelk
