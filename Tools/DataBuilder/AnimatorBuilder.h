#pragma once

#include <cstdint>
#include <string>

class Animator;
class Avatar;
class DataBuilder;
class GameObject;
class RuntimeAnimatorController;

// What the data builder puts into an Animator component.
struct AnimatorDescription {
    Avatar* avatar = nullptr;                          // "m_Avatar"; null for none
    RuntimeAnimatorController* controller = nullptr;   // "m_Controller"; null for none
    int32_t cullingMode = 0;   // 0 always animate, 1 while a renderer below is visible
    int32_t updateMode = 0;    // 0 frame time, 1 fixed step, 2 unscaled frame time
    bool applyRootMotion = true;
    bool hasTransformHierarchy = true;
    bool allowConstantClipSamplingOptimization = true;
};

// An Animator component on the game object, in the file, as described.
Animator* AddAnimator(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                      const AnimatorDescription& description);

// A level of animators (tests and fuzz seeds): the level managers; the
// generic avatar "Kart rig" and a controller "Kart moves" of every part over
// four animator clips lifting the rig's body; "Kart" (Body, FrontWheel, RearWheel
// below it) playing it with that avatar; "Kart optimized", the same without
// its transform hierarchy and culled by the renderer of its "Body"; and
// "Idle", an animator without controller.
void AddAnimatorLevel(DataBuilder& builder, const std::string& level);
