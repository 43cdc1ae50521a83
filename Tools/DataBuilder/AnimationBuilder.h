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
