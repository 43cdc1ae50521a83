// The animator manager: its two lists, the swap-with-last removal, and what
// its hooks evaluate at a standing time scale and per fixed step; the bone
// mapping and matrices of the animation module object it registers.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/animation/IAnimation.h"
#include "Runtime/animation/animator/AnimatorManager.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/objects/EngineModules.h"
#include "tests/LogRecorder.h"
#include "tests/animation/animator/AnimatorSceneSupport.h"

namespace AnimatorManagerTests {

using animator_scene_support::AnimatedObject;
using animator_scene_support::AnimatorScene;

// Gives each test the manager and one generic avatar and controller, so the objects from Make()
// differ only in name and update mode. The raw pointers are borrowed; nothing here deletes them.
class AnimatorManagerListTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        manager = GetAnimatorManager();
        ASSERT_NE(manager, nullptr) << "the Animator class's initialisation makes the manager";
        const AnimatorScene::GenericAssets assets = scene.MakeGenericAssets();
        avatar = assets.avatar;
        controller = assets.controller;
        ASSERT_NE(avatar, nullptr);
        ASSERT_NE(controller, nullptr);
    }
    // The animator is in a list as soon as this returns, without a call to AddAnimator() by the
    // test; the mode picks the normal or the physics list.
    AnimatedObject Make(const char* name, int32_t mode = Animator::kUpdateNormal)
    {
        return scene.MakeAnimated(name, avatar, false, controller, mode);
    }
    // The step last written to the animator's evaluation input. It keeps its value when a hook
    // passes the animator over, so an unchanged number is the sign of a skipped frame.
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

    // Turns [A, B, C] into [C, B]: the last entry fills the hole and takes index 0, B keeps 1, and
    // A gets -1, the mark of an animator that is not in the list. Index and position must agree
    // after each removal.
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
    // Called directly, so the refusal tested is that of AddAnimator() itself and not of the code
    // that makes the objects.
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

    // Scaled step 0, unscaled step 0.05, time scale 0: the frame still runs, and each animator
    // takes the step its mode calls for.
    manager->UpdateNormalList(true, false, 0.0f, 0.05f, 0.0f);
    EXPECT_EQ(InputStep(normal), 0.0f);
    EXPECT_FLOAT_EQ(InputStep(unscaled), 0.05f);

    // A running time scale with a zero frame delta skips the frame.
    manager->UpdateNormalList(true, false, 0.0f, 0.07f, 1.0f);
    // Still the 0.05 of the call before; an evaluated frame would have written 0.07.
    EXPECT_FLOAT_EQ(InputStep(unscaled), 0.05f);
}

TEST_F(AnimatorManagerListTest, PhysicsAnimatorsStepOncePerFixedStepAndNotWithoutOne)
{
    AnimatedObject physics = Make("Physics", Animator::kUpdatePhysics);
    AnimatedObject normal = Make("Normal");
    ASSERT_EQ(manager->GetPhysicsList().size(), 1u);
    // The physics list keeps its positions in a field of its own, apart from managerIndex.
    ASSERT_EQ(physics.animator->fixedManagerIndex, 0);

    // m_FirstEval stays true until the first evaluation, so it tells whether a hook has evaluated
    // the animator.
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
    // The lists are checked only after the new mode is set and OnAwake() has run. The animator
    // must leave the one list as it enters the other, or both kinds of hook would step it.
    object.animator->OnAwake(0);
    EXPECT_TRUE(manager->GetNormalList().empty());
    ASSERT_EQ(manager->GetPhysicsList().size(), 1u);
    EXPECT_EQ(object.animator->fixedManagerIndex, 0);
    EXPECT_EQ(object.animator->managerIndex, -1);
}

// The animation module object the manager's start-up registers.
using AnimatorModuleTest = AnimatorManagerListTest;

// The CRC-32 of the path, cast to the signed type the module takes its hashes in. The table is
// built on each call, so a test needs no set-up before hashing.
int32_t PathHash(const char* path)
{
    gaitwork::BuildCrc32Table();
    return static_cast<int32_t>(gaitwork::ComputeCrc32(path, static_cast<uint32_t>(std::strlen(path))));
}

TEST_F(AnimatorModuleTest, BoneMappingAnswersFalseSilentlyWithATransformHierarchy)
{
    IAnimation* module = AnimationInterface();
    ASSERT_NE(module, nullptr);
    AnimatedObject object = Make("Hierarchy");
    // A bone the skeleton does have (the next test maps it to node 1), so the false answer comes
    // from the transform hierarchy and not from an unknown path.
    const int32_t hashes[] = {PathHash("Body")};
    int16_t nodes[1] = {7};
    LogRecorder log;
    EXPECT_FALSE(module->MapBonesToSkeleton(*object.animator, hashes, 1, nodes));
    EXPECT_TRUE(LogRecorder::Entries().empty());
}

TEST_F(AnimatorModuleTest, BoneMappingStopsAtTheFirstMissingBoneWithTheError)
{
    IAnimation* module = AnimationInterface();
    ASSERT_NE(module, nullptr);
    AnimatedObject object = Make("Optimized");
    object.animator->SetHasTransformHierarchy(false);
    // Unbound after the flag changes, so that nothing bound under the old setting stays in use.
    object.animator->Unbind();
    // With a count of 2 the call sees the first two paths; with 4 it meets the unknown one at
    // index 2. The last path is a known one again, so an untouched nodes[3] shows that the mapping
    // had stopped.
    const int32_t hashes[] = {PathHash("Body"), PathHash("Body/FrontWheel"), PathHash("Nowhere"), PathHash("Body")};
    // 9 is not a node the test expects, so it marks the entries that were not written.
    int16_t nodes[4] = {9, 9, 9, 9};
    {
        LogRecorder log;
        ASSERT_TRUE(module->MapBonesToSkeleton(*object.animator, hashes, 2, nodes));
        EXPECT_EQ(nodes[0], 1);
        EXPECT_EQ(nodes[1], 2);
        EXPECT_TRUE(LogRecorder::Entries().empty());
    }
    LogRecorder log;
    EXPECT_FALSE(module->MapBonesToSkeleton(*object.animator, hashes, 4, nodes));
    EXPECT_EQ(nodes[2], -1);
    EXPECT_EQ(nodes[3], 9) << "nothing after the miss";
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_EQ(LogRecorder::Entries()[0].message,
              "The input bones do not match the skeleton of the Avatar().\nPlease check if the Avatar is generated in "
              "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.");
    // The entry points at the avatar, not at the animator or its object.
    EXPECT_EQ(LogRecorder::Entries()[0].context, avatar->GetInstanceID());
}

TEST_F(AnimatorModuleTest, BoneMatricesWithoutAPoseTakeTheDefaultPoseUnderTheTransform)
{
    IAnimation* module = AnimationInterface();
    ASSERT_NE(module, nullptr);
    AnimatedObject object = Make("Posed");
    object.root->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(object.animator->GetGlobalSkeletonPose(), nullptr);
    // In reverse order, to show that the output follows the request and not the skeleton:
    // matrices[0] belongs to node 1, matrices[1] to the root node 0.
    const uint16_t indices[] = {1, 0};
    Matrix4x4f matrices[2];
    ASSERT_TRUE(module->ComputeBoneMatrices(*object.animator, indices, 2, matrices));
    EXPECT_EQ(matrices[1].GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // The body sits 0.5 above the root in the default pose, so y is 2 + 0.5 = 2.5, while x and z
    // are those of the transform.
    const Vector3f body = matrices[0].GetPosition();
    EXPECT_NEAR(body.x, 1.0f, 1e-6f);
    EXPECT_NEAR(body.y, 2.5f, 1e-6f);
    EXPECT_NEAR(body.z, 3.0f, 1e-6f);
}

} // namespace AnimatorManagerTests
