#include "Tools/DataBuilder/AnimationBuilder.h"

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/scene/GameObject.h"
#include "Tools/DataBuilder/DataBuilder.h"

Animation* AddAnimation(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                        const AnimationComponentDescription& description)
{
    auto* animation = builder.Create<Animation>(fileName, ClassIDs::Animation);
    animation->SetClip(description.defaultClip);
    for (AnimationClip* clip : description.clips)
        animation->GetClips().emplace_back(clip);
    animation->SetWrapMode(description.wrapMode);
    animation->SetPlayAutomatically(description.playAutomatically);
    animation->SetAnimatePhysics(description.animatePhysics);
    animation->SetCullingType(description.cullingType);
    gameObject.AddComponentInternal(animation);
    return animation;
}
