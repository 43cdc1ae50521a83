#pragma once

// An animator bound to a controller compiled from a description, on a game
// object of its own: what the script-control tests steer.
#include <gtest/gtest.h>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace bound_animator_support {

struct BoundAnimator {
    AnimatorController* controller = nullptr;
    GameObject* go = nullptr;
    Animator* animator = nullptr;

    // The game object (the animator with it), then the controller.
    void Destroy()
    {
        if (go != nullptr)
            DestroyObjectAndFree(go);
        if (controller != nullptr)
            DestroyObjectAndFree(controller);
        *this = BoundAnimator{};
    }
};

// The controller described and awakened, an animator playing it on the
// active game object "Rig", bound; a test failure when any step fails.
inline BoundAnimator MakeBoundAnimator(const ControllerDescription& description)
{
    BoundAnimator made;
    made.controller = CreateSceneObject<AnimatorController>(ClassIDs::AnimatorController);
    EXPECT_TRUE(DescribeAnimatorController(*made.controller, description));
    made.controller->OnAwake(0);
    made.go = MakeGameObject("Rig", false);
    made.animator = CreateSceneObject<Animator>(ClassIDs::Animator);
    made.animator->Reset();
    made.go->AddComponentInternal(made.animator);
    made.animator->SetRuntimeAnimatorController(made.controller);
    EXPECT_TRUE(made.animator->EnsureBound());
    return made;
}

}  // namespace bound_animator_support
