/*
 * Fills legacy Animation components from descriptions and builds a sample level out of them. The
 * level's clips are made first, because the component descriptions hold pointers to them, and
 * "wave" and "hit" are each shared by two game objects.
 */
#include "Tools/DataBuilder/AnimationBuilder.h"

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"

Animation* AddAnimation(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                        const AnimationComponentDescription& description)
{
    auto* animation = builder.Create<Animation>(fileName, ClassIDs::Animation);
    animation->SetClip(description.defaultClip);
    // A null clip is appended like any other, so positions in the description and in the component
    // agree.
    for (AnimationClip* clip : description.clips)
        animation->GetClips().emplace_back(clip);
    animation->SetWrapMode(description.wrapMode);
    animation->SetPlayAutomatically(description.playAutomatically);
    animation->SetAnimatePhysics(description.animatePhysics);
    animation->SetCullingType(description.cullingType);
    gameObject.AddComponentInternal(animation);
    return animation;
}

void AddAnimationLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    // Serves both as the path in the curves of "wave" and as the name of the child under "Flag"
    // and "Crane". Changing only one of these uses would leave the curves without their target.
    const char* bone = "Flag bone 1";
    AnimationClipDescription wave;
    wave.wrapMode = 2;
    wave.positionCurves.push_back(MakeVector3Curve(bone, {{0.0f, {0, 0, 0}}, {1.0f, {0, 1, 0}}}));
    // The rotation ends on the pose it began with, so it loops without a jump, whereas position
    // and scale snap back from their last key to their first.
    wave.rotationCurves.push_back(MakeRotationCurve(
        bone, {{0.0f, Quaternionf(0, 0, 0, 1)}, {0.5f, QuaternionFromEulerRadians({0, 0, 0.5f})}, {1.0f, Quaternionf(0, 0, 0, 1)}}));
    wave.scaleCurves.push_back(MakeVector3Curve(bone, {{0.0f, {1, 1, 1}}, {1.0f, {2, 2, 2}}}));
    // Needs a MeshRenderer on the bone. The one under "Flag" gets it below; the one under "Crane"
    // is given none here.
    wave.floatCurves.push_back(MakeFloatCurve(bone, "m_Enabled", ClassIDs::MeshRenderer, {{0.0f, 1.0f}, {0.9f, 0.0f}}));
    wave.events.push_back(MakeAnimationEvent(0.5f, "OnFlap"));
    // Cannot be null for want of a muscle clip: neither description asks for one, and only
    // building one can make AddAnimationClip fail.
    AnimationClip* waveClip = AddAnimationClip(builder, level, "wave", wave);
    AnimationClipDescription hit;
    hit.wrapMode = 1;
    hit.positionCurves.push_back(MakeVector3Curve("", {{0.0f, {0, 0, 0}}, {0.5f, {0, 0, 3}}}));
    AnimationClip* hitClip = AddAnimationClip(builder, level, "hit", hit);

    GameObject* flag = AddGameObject(builder, level, "Flag");
    GameObject* flagBone = AddGameObject(builder, level, bone, flag);
    flagBone->AddComponentInternal(builder.Create<MeshRenderer>(level, ClassIDs::MeshRenderer));
    AnimationComponentDescription flagAnimation;
    flagAnimation.defaultClip = waveClip;
    // The null sits between the two clips, so a reader of the list has to get past it to reach
    // "hit".
    flagAnimation.clips = {waveClip, nullptr, hitClip};
    flagAnimation.wrapMode = 2;
    AddAnimation(builder, level, *flag, flagAnimation);

    GameObject* sign = AddGameObject(builder, level, "Sign");
    GameObject* face = AddGameObject(builder, level, "Sign face", sign);
    // The renderer sits on the child and not on "Sign" itself, so the culling set below depends on
    // something under the animated object.
    face->AddComponentInternal(builder.Create<MeshRenderer>(level, ClassIDs::MeshRenderer));
    AnimationComponentDescription signAnimation;
    signAnimation.defaultClip = hitClip;
    signAnimation.clips = {hitClip};
    signAnimation.cullingType = Animation::kAnimateWhenVisible;
    AddAnimation(builder, level, *sign, signAnimation);

    GameObject* crane = AddGameObject(builder, level, "Crane");
    AddGameObject(builder, level, bone, crane);
    AnimationComponentDescription craneAnimation;
    craneAnimation.defaultClip = waveClip;
    craneAnimation.clips = {waveClip};
    craneAnimation.playAutomatically = false;
    craneAnimation.animatePhysics = true;
    AddAnimation(builder, level, *crane, craneAnimation);
}
