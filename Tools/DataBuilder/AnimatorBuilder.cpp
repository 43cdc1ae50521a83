/*
 * Turns animator descriptions into Animator components and builds a complete level to exercise
 * them. The level is built from the bottom up: the avatar and the clips come first, then the
 * controller over those clips, then the game objects whose animators point at both. The clips, the
 * avatar and the game objects agree only through node names such as "Body", so a rename has to be
 * made in all three.
 */
#include "Tools/DataBuilder/AnimatorBuilder.h"

#include <vector>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "Tools/DataBuilder/AvatarBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"

Animator* AddAnimator(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                      const AnimatorDescription& description)
{
    // Reset runs before the setters so that the described values are the last ones written. The
    // component joins the game object once it is fully set up.
    auto* animator = builder.Create<Animator>(fileName, ClassIDs::Animator);
    animator->Reset();
    animator->SetAvatar(description.avatar);
    animator->SetRuntimeAnimatorController(description.controller);
    animator->SetCullingMode(description.cullingMode);
    animator->SetUpdateMode(description.updateMode);
    animator->SetApplyRootMotion(description.applyRootMotion);
    animator->SetHasTransformHierarchy(description.hasTransformHierarchy);
    animator->SetAllowConstantClipSamplingOptimization(description.allowConstantClipSamplingOptimization);
    gameObject.AddComponentInternal(animator);
    return animator;
}

namespace {

// An animator clip lifting the rig's body from 0.5 by lift over a second,
// looping: one position binding of three dense curves.
AnimationClipDescription BodyClip(float lift)
{
    // Two samples a second over one second need three frames, at 0, 0.5 and 1. With lift 0.2 the
    // middle curve holds 0.5, 0.6 and 0.7, while the outer two stay at zero.
    AnimationClipDescription clip;
    clip.wrapMode = 2;
    clip.hasMuscleClip = true;
    MuscleClipDescription& muscle = clip.muscleClip;
    muscle.sampleRate = 2.0f;
    muscle.denseCurves = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f + 0.5f * lift, 0.5f + lift}, {0.0f, 0.0f, 0.0f}};
    // This single binding takes all three curves as the x, y and z of one position, so their order
    // matters.
    GenericBinding position;
    position.path = ControllerNameId("Body");
    position.attribute = 1;
    position.classID = static_cast<uint16_t>(ClassIDs::Transform);
    muscle.bindings.push_back(position);
    return clip;
}

GameObject* AddKart(DataBuilder& builder, const std::string& level, const char* name)
{
    // The nesting repeats the paths of GenericAvatarDescription: "Body", "Body/FrontWheel" and
    // "Body/RearWheel". The renderer sits on the body, which gives the culled kart something to be
    // culled by.
    GameObject* kart = AddGameObject(builder, level, name);
    GameObject* body = AddGameObject(builder, level, "Body", kart);
    body->AddComponentInternal(builder.Create<MeshRenderer>(level, ClassIDs::MeshRenderer));
    AddGameObject(builder, level, "FrontWheel", body);
    AddGameObject(builder, level, "RearWheel", body);
    return kart;
}

}  // namespace

void AddAnimatorLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    Avatar* avatar = AddAvatar(builder, level, "Kart rig", GenericAvatarDescription());
    std::vector<AnimationClip*> clips;
    const char* names[] = {"idle", "drive", "jump", "spin"};
    // Each clip gets its own lift, 0.1 to 0.4, so the body ends at 0.6, 0.7, 0.8 or 0.9 and the
    // height tells which clip is playing.
    for (int i = 0; i < 4; ++i)
        clips.push_back(AddAnimationClip(builder, level, names[i], BodyClip(0.1f * static_cast<float>(i + 1))));
    AnimatorController* controller =
        AddAnimatorController(builder, level, "Kart moves", EveryPartControllerDescription(clips));

    AnimatorDescription kart;
    kart.avatar = avatar;
    kart.controller = controller;
    kart.applyRootMotion = false;
    AddAnimator(builder, level, *AddKart(builder, level, "Kart"), kart);

    // The copy keeps the avatar and controller pointers, so both karts share the same assets and
    // differ only in the two settings below.
    AnimatorDescription optimized = kart;
    optimized.hasTransformHierarchy = false;
    optimized.cullingMode = Animator::kCullBasedOnRenderers;
    AddAnimator(builder, level, *AddKart(builder, level, "Kart optimized"), optimized);

    AddAnimator(builder, level, *AddGameObject(builder, level, "Idle"), AnimatorDescription{});
}
