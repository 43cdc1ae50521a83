#pragma once

// Animated game objects for the manager, pass and thread tests: avatars
// from the data builder's descriptions, clips of every curve kind (with
// events and root motion on "Body"), controllers of one to three layers, and
// a hierarchy of game objects mirroring an avatar with an Animator on its
// root. Every object made is destroyed with the scene, in reverse order.

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "Tools/DataBuilder/AvatarBuilder.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace animator_scene_support {

struct AnimatedObject {
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    std::vector<GameObject*> nodes;  // root first, as the avatar's nodes
};

class AnimatorScene {
public:
    AnimatorScene() = default;
    ~AnimatorScene()
    {
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            DestroyObjectAndFree(*it);
    }
    AnimatorScene(const AnimatorScene&) = delete;
    AnimatorScene& operator=(const AnimatorScene&) = delete;

    Avatar* MakeAvatar(bool human)
    {
        return MakeAvatarOf(human ? HumanoidAvatarDescription() : GenericAvatarDescription());
    }

    Avatar* MakeAvatarOf(const AvatarDescription& description)
    {
        auto* avatar = Keep(CreateSceneObject<Avatar>(ClassIDs::Avatar));
        if (!DescribeAvatar(*avatar, description))
            return nullptr;
        avatar->OnAwake(0);
        return avatar;
    }

    // A clip of every curve kind; its body moves by shift over its second.
    AnimationClip* MakeClip(float shift, bool events)
    {
        AnimationClipDescription description = EveryKindClipDescription(false);
        description.positionCurves[0] =
            MakeVector3Curve("Body", {{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(shift, 1, 2 * shift)}});
        if (!events)
            description.events.clear();
        return MakeClipOf(description);
    }

    AnimationClip* MakeClipOf(const AnimationClipDescription& description)
    {
        auto* clip = Keep(CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip));
        return DescribeAnimationClip(*clip, description) ? clip : nullptr;
    }

    // layerCount layers, each with its own two-state machine (the first
    // state loops, the second returns on its exit time); layers after the
    // first are additive at half weight. ikLayer names the one layer with
    // its IK pass, -1 all of them.
    AnimatorController* MakeController(const std::vector<AnimationClip*>& clips, int layerCount, int ikLayer = -1)
    {
        ControllerDescription description;
        description.parameters = {{"Go", gaitwork::kTriggerType, 0.0f}};
        for (int l = 0; l < layerCount; ++l) {
            ControllerStateMachineDescription machine;
            machine.name = "Layer" + std::to_string(l);
            ControllerStateDescription run;
            run.name = "Run";
            run.loop = true;
            run.speed = 1.0f + 0.25f * static_cast<float>(l);
            run.motions = {ControllerMotionDescription{{clips[l % clips.size()]}, "", {}}};
            run.transitions = {ControllerTransitionDescription{1, {{gaitwork::kConditionExitTime, "", 0.0f, 0.8f}}}};
            ControllerStateDescription turn;
            turn.name = "Turn";
            turn.motions = {ControllerMotionDescription{{clips[(l + 1) % clips.size()]}, "", {}}};
            turn.transitions = {
                ControllerTransitionDescription{0, {{gaitwork::kConditionExitTime, "", 0.0f, 0.9f}}, 0.2f}};
            machine.states = {run, turn};
            description.stateMachines.push_back(machine);
            ControllerLayerDescription layer;
            layer.stateMachine = static_cast<uint32_t>(l);
            layer.ikPass = ikLayer < 0 || ikLayer == l;
            if (l > 0) {
                layer.blendingMode = gaitwork::kLayerBlendingAdditive;
                layer.defaultWeight = 0.5f;
            }
            description.layers.push_back(layer);
        }
        auto* written = CreateSceneObject<AnimatorController>(ClassIDs::AnimatorController);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*written, bytes, 0);
        DestroyObjectAndFree(written);
        auto* controller = Keep(CreateSceneObject<AnimatorController>(ClassIDs::AnimatorController));
        ReadObjectFromBytes(*controller, bytes, 0);
        if (!DescribeAnimatorController(*controller, description))
            return nullptr;
        controller->OnAwake(0);
        return controller;
    }

    // The generic avatar and a one-layer controller of one clip without events.
    struct GenericAssets {
        Avatar* avatar = nullptr;
        AnimatorController* controller = nullptr;
    };
    GenericAssets MakeGenericAssets()
    {
        GenericAssets assets;
        assets.avatar = MakeAvatar(false);
        AnimationClip* clip = MakeClip(1.0f, false);
        if (clip != nullptr)
            assets.controller = MakeController({clip}, 1);
        return assets;
    }

    // The avatar's hierarchy as game objects (a generic rig's when there is
    // no avatar) with an Animator on the root, awoken.
    AnimatedObject MakeAnimated(const char* name, Avatar* avatar, bool human, RuntimeAnimatorController* controller,
                                int32_t updateMode = Animator::kUpdateNormal, bool enabled = true)
    {
        const AvatarDescription description = human ? HumanoidAvatarDescription() : GenericAvatarDescription();
        return MakeAnimatedRig(name, avatar, description, controller, updateMode, enabled);
    }

    // The same over the nodes of a description of the avatar.
    AnimatedObject MakeAnimatedRig(const char* name, Avatar* avatar, const AvatarDescription& description,
                                   RuntimeAnimatorController* controller,
                                   int32_t updateMode = Animator::kUpdateNormal, bool enabled = true)
    {
        AnimatedObject made;
        for (std::size_t i = 0; i < description.nodes.size(); ++i) {
            const AvatarNodeDescription& node = description.nodes[i];
            GameObject* go = Keep(MakeGameObject(i == 0 ? name : node.name.c_str(), false));
            go->GetTransform()->Reset();
            if (node.parent >= 0) {
                SetParentOf(go, made.nodes[node.parent]);
                go->GetTransform()->SetLocalPosition(node.position);
            }
            made.nodes.push_back(go);
        }
        made.root = made.nodes[0];
        auto* animator = CreateSceneObject<Animator>(ClassIDs::Animator);
        animator->Reset();
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(controller);
        animator->SetUpdateMode(updateMode);
        made.root->AddComponentInternal(animator);
        animator->OnAwake(0);
        if (!enabled)
            animator->SetEnabled(false);
        made.animator = animator;
        return made;
    }

private:
    template <class T>
    T* Keep(T* object)
    {
        m_Made.push_back(object);
        return object;
    }

    std::vector<Object*> m_Made;
};

} // namespace animator_scene_support
