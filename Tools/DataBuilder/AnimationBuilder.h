#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Animation;
class AnimationClip;
class DataBuilder;
class GameObject;

// What the data builder puts into a legacy Animation component.
struct AnimationComponentDescription {
    // "m_Animation": the default clip; null for none.
    AnimationClip* defaultClip = nullptr;
    // "m_Animations", in order; null entries are kept.
    std::vector<AnimationClip*> clips;
    int32_t wrapMode = 0;
    bool playAutomatically = true;
    bool animatePhysics = false;
    // 0 always, 1 only while a renderer below the game object is visible.
    int32_t cullingType = 0;
};

// A legacy Animation component on the game object, in the file, as described.
Animation* AddAnimation(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                        const AnimationComponentDescription& description);

// A level of legacy Animation components (tests and fuzz seeds): the level
// managers; "Flag" with "Flag bone 1" under it, playing its looping default
// clip "wave" (position, rotation and scale curves of the bone, a float curve
// of its renderer, an event) beside a play-once clip "hit", the clip list
// holding a null entry too; "Sign", culled (type 1) by the renderer of its
// child "Sign face", playing "hit"; "Crane", animating physics, with "wave"
// alone and nothing played automatically.
void AddAnimationLevel(DataBuilder& builder, const std::string& level);
