// orvane-test: own-program
// orvane-test: slow (the level with every stored word damaged in turn)
#include <gtest/gtest.h>

#include <cstdarg>
#include <map>
#include <string>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/animator/AnimatorManager.h"
#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/controller/RuntimeAnimatorController.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Tools/DataBuilder/AnimatorBuilder.h"
#include "fuzz/LevelLoadFuzzInput.h"

// The data builder's level of animators loaded into a running player: the
// references and settings as written, bound on load, in the manager, and
// evaluated frame by frame; and with each 4-byte word damaged in turn.

namespace AnimatorComponentLevelTests {

// Both tests share one running player through the static pointer, so a test has to leave it usable
// for the next one. Each ends by loading level 2, which takes the player out of the animator
// level.
class AnimatorLevelLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        harness = &StartLevelLoadHarnessOn(
            [](const std::string& folder) { return WriteLevelHarnessData(folder, &AddAnimatorLevel); });
    }
    static LevelLoadHarness* harness;
};

LevelLoadHarness* AnimatorLevelLoad::harness = nullptr;

TEST_F(AnimatorLevelLoad, TheAnimatorsLoadBoundAndPlayTheirController)
{
    // The sound bytes are written before loading because the other test leaves its last damaged
    // variant in the level file, and the tests may run in either order.
    WriteLevelFile(*harness, harness->soundLevel.data(), harness->soundLevel.size());
    LoadSceneAndPlay(1, 1);
    std::map<std::string, Animator*> animators = LoadedComponentsByName<Animator>(ClassIDs::Animator);
    ASSERT_EQ(animators.size(), 3u);
    Animator& kart = *animators["Kart"];
    ASSERT_NE(kart.GetAvatar(), nullptr);
    EXPECT_STREQ(kart.GetAvatar()->GetName(), "Kart rig");
    ASSERT_NE(kart.GetRuntimeAnimatorController(), nullptr);
    EXPECT_STREQ(kart.GetRuntimeAnimatorController()->GetName(), "Kart moves");
    EXPECT_FALSE(kart.GetApplyRootMotion());
    EXPECT_TRUE(kart.IsBound());
    // An index of -1 means the animator is in no normal list, as the idle one below shows, so any
    // other value counts as membership.
    EXPECT_EQ(kart.managerIndex == -1, false) << "in the normal list";

    Animator& optimized = *animators["Kart optimized"];
    EXPECT_FALSE(optimized.HasTransformHierarchy());
    EXPECT_EQ(optimized.GetCullingMode(), Animator::kCullBasedOnRenderers);
    EXPECT_EQ(optimized.GetRenderers().size(), 1u);
    EXPECT_TRUE(optimized.IsBound());

    Animator& idle = *animators["Idle"];
    EXPECT_FALSE(idle.IsBound());
    EXPECT_EQ(idle.managerIndex, -1);

    // Level 1 is loaded a second time with 5 frames instead of 1, and the map is filled again so
    // that the checks below don't use pointers taken from the first load.
    LoadSceneAndPlay(1, 5);
    animators = LoadedComponentsByName<Animator>(ClassIDs::Animator);
    ASSERT_EQ(animators.size(), 3u);
    // The kart is written back every frame; the optimized one, culled by a
    // renderer nothing draws here, never is.
    for (const char* name : {"Kart", "Kart optimized"}) {
        const Animator& animator = *animators[name];
        ASSERT_TRUE(animator.IsBound()) << name;
        // The flag stays set until a write-back has run, so it must be the opposite of visible:
        // false for the kart with visible 1, true for the optimized one with visible 0.
        EXPECT_EQ(animator.GetBound().memory->m_FirstEval, animator.visible == 0) << name;
    }
    EXPECT_EQ(animators["Kart"]->visible, 1);
    EXPECT_EQ(animators["Kart optimized"]->visible, 0);
    const Transform* body = animators["Kart"]->GetGameObject().GetTransform()->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->GetLocalPosition().y, 0.5f) << "the controller's clips lift the body";
    LoadSceneAndPlay(2, 1);
}

int SwallowConsole(int, const char*, va_list) { return 0; }

TEST_F(AnimatorLevelLoad, EveryDamagedWordIsSurvived)
{
    WriteLevelFile(*harness, harness->soundLevel.data(), harness->soundLevel.size());
    LoadSceneAndPlay(1, 1);
    LoadSceneAndPlay(2, 1);
    // The baseline is counted after one sound trip through levels 1 and 2, so objects that a first
    // load leaves behind are already in it and don't look like leaks later.
    const int liveObjects = Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false);

    // Damaged levels may log a great deal, so the console is silenced for the loop. The hook is
    // global and has to be taken off again before the results are reported.
    SetConsoleLogHook(&SwallowConsole);
    int stuck = 0;
    for (const std::vector<uint8_t>& level : DamagedLevelVariants(harness->soundLevel)) {
        WriteLevelFile(*harness, level.data(), level.size());
        LoadSceneAndPlay(1, 2);
        LoadSceneAndPlay(2, 1);
        // A variant counts as stuck when the player can't get on to level 2 after it. The loop
        // goes on regardless, so one bad word doesn't hide the others.
        stuck += GetLoadedLevelIndex() == 2 ? 0 : 1;
    }
    SetConsoleLogHook(nullptr);
    EXPECT_EQ(stuck, 0);
    // The comparison comes once, after the whole loop, so even a single object left by one variant
    // shows up in the total.
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false), liveObjects);
}

} // namespace AnimatorComponentLevelTests
