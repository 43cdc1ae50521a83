// The animator manager: its two lists, the swap-with-last removal, and what
// its hooks evaluate at a standing time scale and per fixed step.
#include <gtest/gtest.h>

#include "Runtime/animation/animator/AnimatorManager.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "tests/animation/animator/AnimatorSceneSupport.h"

namespace AnimatorManagerTests {

using animator_scene_support::AnimatedObject;
using animator_scene_support::AnimatorScene;

class AnimatorManagerListTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        manager = GetAnimatorManager();
        ASSERT_NE(manager, nullptr) << "the Animator class's initialisation makes the manager";
        avatar = scene.MakeAvatar(false);
        ASSERT_NE(avatar, nullptr);
        AnimationClip* clip = scene.MakeClip(1.0f, false);
        ASSERT_NE(clip, nullptr);
        controller = scene.MakeController({clip}, 1);
        ASSERT_NE(controller, nullptr);
    }
    AnimatedObject Make(const char* name, int32_t mode = Animator::kUpdateNormal)
    {
        return scene.MakeAnimated(name, avatar, false, controller, mode);
    }
    static float InputStep(const AnimatedObject& object)
    {
        return object.animator->GetBound().avatarInput->m_DeltaTime;
    }

    AnimatorScene scene;
    AnimatorManager* manager = nullptr;
    Avatar* avatar = nullptr;
    AnimatorController* controller = nullptr;
};

TEST_F(AnimatorManagerListTest, RemovingTheFirstOfThreeMovesTheThirdIntoItsPlace)
{
    AnimatedObject a = Make("A");
    AnimatedObject b = Make("B");
    AnimatedObject c = Make("C");
    ASSERT_EQ(manager->GetNormalList().size(), 3u);
    ASSERT_EQ(c.animator->managerIndex, 2);

    manager->RemoveAnimator(*a.animator);
    ASSERT_EQ(manager->GetNormalList().size(), 2u);
    EXPECT_EQ(manager->GetNormalList()[0], c.animator);
    EXPECT_EQ(c.animator->managerIndex, 0);
    EXPECT_EQ(b.animator->managerIndex, 1);
    EXPECT_EQ(a.animator->managerIndex, -1);
}

TEST_F(AnimatorManagerListTest, RefusesAnimatorsWithoutControllerOrDisabled)
{
    AnimatedObject plain = scene.MakeAnimated("Plain", avatar, false, nullptr);
    AnimatedObject disabled = scene.MakeAnimated("Off", avatar, false, controller, Animator::kUpdateNormal, false);
    manager->AddAnimator(*plain.animator);
    manager->AddAnimator(*disabled.animator);
    EXPECT_TRUE(manager->GetNormalList().empty());
    EXPECT_EQ(plain.animator->managerIndex, -1);
    EXPECT_EQ(disabled.animator->managerIndex, -1);
}

TEST_F(AnimatorManagerListTest, AtAStandingTimeScaleUnscaledAnimatorsStepAndNormalOnesStepByZero)
{
    AnimatedObject normal = Make("Normal");
    AnimatedObject unscaled = Make("Unscaled", Animator::kUpdateUnscaledTime);
    ASSERT_EQ(manager->GetNormalList().size(), 2u);

    manager->UpdateNormalList(true, false, 0.0f, 0.05f, 0.0f);
    EXPECT_EQ(InputStep(normal), 0.0f);
    EXPECT_FLOAT_EQ(InputStep(unscaled), 0.05f);

    // A running time scale with a zero frame delta skips the frame.
    manager->UpdateNormalList(true, false, 0.0f, 0.07f, 1.0f);
    EXPECT_FLOAT_EQ(InputStep(unscaled), 0.05f);
}

TEST_F(AnimatorManagerListTest, PhysicsAnimatorsStepOncePerFixedStepAndNotWithoutOne)
{
    AnimatedObject physics = Make("Physics", Animator::kUpdatePhysics);
    AnimatedObject normal = Make("Normal");
    ASSERT_EQ(manager->GetPhysicsList().size(), 1u);
    ASSERT_EQ(physics.animator->fixedManagerIndex, 0);

    manager->UpdatePhysicsList(true, true, 0.0f);
    EXPECT_TRUE(physics.animator->GetBound().memory->m_FirstEval) << "no fixed step, no evaluation";

    manager->UpdateNormalList(true, true, 0.1f, 0.1f, 1.0f);
    EXPECT_TRUE(physics.animator->GetBound().memory->m_FirstEval) << "frame hooks leave the physics list";
    EXPECT_FALSE(normal.animator->GetBound().memory->m_FirstEval);

    manager->UpdatePhysicsList(true, true, 0.02f);
    EXPECT_FLOAT_EQ(InputStep(physics), 0.02f);
    EXPECT_FALSE(physics.animator->GetBound().memory->m_FirstEval);
}

TEST_F(AnimatorManagerListTest, ChangingTheUpdateModeAndAwakingMovesTheList)
{
    AnimatedObject object = Make("Mover");
    ASSERT_EQ(object.animator->managerIndex, 0);
    object.animator->SetUpdateMode(Animator::kUpdatePhysics);
    object.animator->OnAwake(0);
    EXPECT_TRUE(manager->GetNormalList().empty());
    ASSERT_EQ(manager->GetPhysicsList().size(), 1u);
    EXPECT_EQ(object.animator->fixedManagerIndex, 0);
    EXPECT_EQ(object.animator->managerIndex, -1);
}

} // namespace AnimatorManagerTests
