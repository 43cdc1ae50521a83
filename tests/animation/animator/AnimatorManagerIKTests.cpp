// "OnAnimatorIK" from the write-back pass: a humanoid whose only IK layer is
// layer 2 calls a script handling it once per pass, with 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripthost/ScriptComponentTestSupport.h"
#include "tests/animation/animator/AnimatorSceneSupport.h"

namespace Racing {

// Writes the layer number into the shared script log, so the test can check how often it was
// called and also for which layer.
struct IKListener : OrvaneEngine::ScriptBehaviour {
    void OnAnimatorIK(int32_t layer) { ScriptLog().push_back("OnAnimatorIK " + std::to_string(layer)); }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::IKListener, OrvaneEngine::ScriptBehaviour, METHOD(OnAnimatorIK));

namespace AnimatorManagerIKTests {

using animator_scene_support::AnimatedObject;
using animator_scene_support::AnimatorScene;

TEST(AnimatorManagerIKTest, OnlyTheIKLayerCallsTheScriptOncePerWriteBack)
{
    StartSceneRuntime();
    StartScriptHost();
    AnimatorScene scene;
    Avatar* human = scene.MakeAvatar(true);
    AnimationClip* clip = scene.MakeClip(1.0f, false);
    ASSERT_NE(human, nullptr);
    ASSERT_NE(clip, nullptr);
    // Three layers with IK on index 2. Layers 0 and 1 would show up in the log as extra entries if
    // they called the script too.
    AnimatorController* controller = scene.MakeController({clip}, 3, 2);
    ASSERT_NE(controller, nullptr);
    AnimatedObject object = scene.MakeAnimated("Walker", human, true, controller);
    AddScript(object.root, "IKListener");
    // Checked first because an animator whose object doesn't announce the message could skip the
    // call, and an empty log would then say nothing about layers.
    ASSERT_NE(object.root->GetMessageMask() & 0x80u, 0u) << "the script handles OnAnimatorIK";
    ScriptLog().clear();

    Animator* animator = object.animator;
    Animator::UpdateAnimators(&animator, 1, true, true, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog(), std::vector<std::string>{"OnAnimatorIK 2"});
    // The two flags select the state-machine pass and the write-back pass. The log holds 1 entry
    // after both, still 1 after the first alone, and 2 after the second alone.
    Animator::UpdateAnimators(&animator, 1, true, false, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog().size(), 1u) << "the state-machine pass calls no IK";
    Animator::UpdateAnimators(&animator, 1, false, true, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{"OnAnimatorIK 2", "OnAnimatorIK 2"}));
}

} // namespace AnimatorManagerIKTests
