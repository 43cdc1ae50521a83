// What the passes call of the animator's scripts: "OnAnimatorIK" from the
// write-back pass (a humanoid whose only IK layer is layer 2 calls it once
// per pass, with 2), "OnAnimatorMove" in place of the built-in root motion,
// and the clip events crossed in a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scripthost/ScriptComponentTestSupport.h"
#include "tests/animation/animator/AnimatorSceneSupport.h"

namespace Racing {

struct IKListener : OrvaneEngine::ScriptBehaviour {
    void OnAnimatorIK(int32_t layer) { ScriptLog().push_back("OnAnimatorIK " + std::to_string(layer)); }
};

// Moves its object itself when the animator asks.
struct Mover : OrvaneEngine::ScriptBehaviour {
    void OnAnimatorMove() { ScriptLog().push_back("OnAnimatorMove"); }
};

struct EventListener : OrvaneEngine::ScriptBehaviour {
    void OnStart() { ScriptLog().push_back("OnStart"); }
    void OnHalf() { ScriptLog().push_back("OnHalf"); }
    void OnEnd() { ScriptLog().push_back("OnEnd"); }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::IKListener, OrvaneEngine::ScriptBehaviour, METHOD(OnAnimatorIK));
ORVANE_SCRIPT_CLASS(Racing::Mover, OrvaneEngine::ScriptBehaviour, METHOD(OnAnimatorMove));
ORVANE_SCRIPT_CLASS(Racing::EventListener, OrvaneEngine::ScriptBehaviour, METHOD(OnStart), METHOD(OnHalf),
                    METHOD(OnEnd));

namespace AnimatorManagerScriptTests {

using animator_scene_support::AnimatedObject;
using animator_scene_support::AnimatorScene;

class AnimatorScriptCallTest : public testing::Test {
protected:
    AnimatorScriptCallTest()
    {
        StartSceneRuntime();
        StartScriptHost();
        scene = std::make_unique<AnimatorScene>();
    }
    // The animated object with the script, the log emptied.
    AnimatedObject MakeScripted(const char* name, Avatar* avatar, bool human, AnimatorController* controller,
                                const char* script)
    {
        AnimatedObject object = scene->MakeAnimated(name, avatar, human, controller);
        AddScript(object.root, script);
        ScriptLog().clear();
        return object;
    }

    std::unique_ptr<AnimatorScene> scene;
};

TEST_F(AnimatorScriptCallTest, OnlyTheIKLayerCallsTheScriptOncePerWriteBack)
{
    Avatar* human = scene->MakeAvatar(true);
    AnimationClip* clip = scene->MakeClip(1.0f, false);
    ASSERT_NE(human, nullptr);
    ASSERT_NE(clip, nullptr);
    AnimatorController* controller = scene->MakeController({clip}, 3, 2);
    ASSERT_NE(controller, nullptr);
    AnimatedObject object = MakeScripted("Walker", human, true, controller, "IKListener");
    ASSERT_NE(object.root->GetMessageMask() & 0x80u, 0u) << "the script handles OnAnimatorIK";

    Animator* animator = object.animator;
    Animator::UpdateAnimators(&animator, 1, true, true, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog(), std::vector<std::string>{"OnAnimatorIK 2"});
    Animator::UpdateAnimators(&animator, 1, true, false, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog().size(), 1u) << "the state-machine pass calls no IK";
    Animator::UpdateAnimators(&animator, 1, false, true, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{"OnAnimatorIK 2", "OnAnimatorIK 2"}));
}

TEST_F(AnimatorScriptCallTest, AnOnAnimatorMoveHandlerTakesThePlaceOfTheBuiltinRootMotion)
{
    const AnimatorScene::GenericAssets assets = scene->MakeGenericAssets();
    ASSERT_NE(assets.controller, nullptr);
    AnimatedObject object = MakeScripted("Driven", assets.avatar, false, assets.controller, "Mover");
    ASSERT_NE(object.root->GetMessageMask() & 0x40u, 0u);
    object.root->GetTransform()->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    Animator* animator = object.animator;
    Animator::UpdateAnimators(&animator, 1, true, false, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog(), std::vector<std::string>{"OnAnimatorMove"});
    EXPECT_EQ(object.root->GetTransform()->GetPosition(), Vector3f(2.0f, 0.0f, 0.0f)) << "the script moves it";
}

TEST_F(AnimatorScriptCallTest, ClipEventsFireWhenTheStepCrossesThem)
{
    Avatar* avatar = scene->MakeAvatar(false);
    AnimationClip* clip = scene->MakeClip(1.0f, true);
    ASSERT_NE(clip, nullptr);
    AnimatorController* controller = scene->MakeController({clip}, 1);
    ASSERT_NE(controller, nullptr);
    AnimatedObject object = MakeScripted("Eventful", avatar, false, controller, "EventListener");
    Animator* animator = object.animator;
    for (int step = 0; step < 3; ++step)
        Animator::UpdateAnimators(&animator, 1, true, false, 0.15f, 0.15f);
    EXPECT_EQ(std::count(ScriptLog().begin(), ScriptLog().end(), "OnHalf"), 0) << "0.45 is before the event";
    Animator::UpdateAnimators(&animator, 1, true, false, 0.15f, 0.15f);
    EXPECT_EQ(std::count(ScriptLog().begin(), ScriptLog().end(), "OnHalf"), 1);
    EXPECT_EQ(std::find(ScriptLog().begin(), ScriptLog().end(), "OnHalf") - ScriptLog().begin(),
              static_cast<std::ptrdiff_t>(ScriptLog().size()) - 1)
        << "crossed by the fourth step (0.45 to 0.6)";
    EXPECT_EQ(std::count(ScriptLog().begin(), ScriptLog().end(), "OnEnd"), 0);
}

} // namespace AnimatorManagerScriptTests
