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

// Logs the layer index with each call, so a test can tell from the log both how often the animator
// called and for which layer.
struct IKListener : OrvaneEngine::ScriptBehaviour {
    void OnAnimatorIK(int32_t layer) { ScriptLog().push_back("OnAnimatorIK " + std::to_string(layer)); }
};

// Moves its object itself when the animator asks.
struct Mover : OrvaneEngine::ScriptBehaviour {
    // Logs the call and leaves the transform alone. The root motion test depends on this: a
    // handler that moved the object would hide whether the built-in motion had run as well.
    void OnAnimatorMove() { ScriptLog().push_back("OnAnimatorMove"); }
};

struct EventListener : OrvaneEngine::ScriptBehaviour {
    void OnStart() { ScriptLog().push_back("OnStart"); }
    void OnHalf() { ScriptLog().push_back("OnHalf"); }
    void OnEnd() { ScriptLog().push_back("OnEnd"); }
};

// At its clip's half-way event, gives another clip the events of its own.
struct EventGiver : OrvaneEngine::ScriptBehaviour {
    void OnHalf();
};

}  // namespace Racing

// Each METHOD entry lists one handler of its class. The fixture attaches the classes by their bare
// names, such as "IKListener".
ORVANE_SCRIPT_CLASS(Racing::IKListener, OrvaneEngine::ScriptBehaviour, METHOD(OnAnimatorIK));
ORVANE_SCRIPT_CLASS(Racing::Mover, OrvaneEngine::ScriptBehaviour, METHOD(OnAnimatorMove));
ORVANE_SCRIPT_CLASS(Racing::EventListener, OrvaneEngine::ScriptBehaviour, METHOD(OnStart), METHOD(OnHalf),
                    METHOD(OnEnd));
ORVANE_SCRIPT_CLASS(Racing::EventGiver, OrvaneEngine::ScriptBehaviour, METHOD(OnHalf));

namespace {
// The clips EventGiver::OnHalf works on. The handler takes no arguments and finds them here, so
// the test sets both before the first step; they are dereferenced without a null check.
AnimationClip* s_GivingClip = nullptr;
AnimationClip* s_TakingClip = nullptr;
}  // namespace

void Racing::EventGiver::OnHalf()
{
    ScriptLog().push_back("Give");
    // Writes into the clip itself and not into one animator, so a single assignment reaches every
    // animator whose controller plays s_TakingClip.
    s_TakingClip->GetEvents() = s_GivingClip->GetEvents();
}

namespace AnimatorManagerScriptTests {

using animator_scene_support::AnimatedObject;
using animator_scene_support::AnimatorScene;

class AnimatorScriptCallTest : public testing::Test {
protected:
    AnimatorScriptCallTest()
    {
        StartSceneRuntime();
        StartScriptHost();
        // Made only once the runtime and the script host have started. A plain member would be
        // constructed before this body runs, hence the pointer.
        scene = std::make_unique<AnimatorScene>();
    }
    // The animated object with the script, the log emptied.
    AnimatedObject MakeScripted(const char* name, Avatar* avatar, bool human, AnimatorController* controller,
                                const char* script)
    {
        AnimatedObject object = scene->MakeAnimated(name, avatar, human, controller);
        AddScript(object.root, script);
        // Cleared last, so entries logged while the object was made or the script attached do not
        // count. The log is shared: a test with several objects makes them all before its first
        // step.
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
    // Three layers, with IK on the one at index 2. Layers 0 and 1 must stay silent, which the
    // exact log comparisons below check.
    AnimatorController* controller = scene->MakeController({clip}, 3, 2);
    ASSERT_NE(controller, nullptr);
    AnimatedObject object = MakeScripted("Walker", human, true, controller, "IKListener");
    ASSERT_NE(object.root->GetMessageMask() & 0x80u, 0u) << "the script handles OnAnimatorIK";

    Animator* animator = object.animator;
    // The two flags choose the passes: the first the state machines, the second the write-back.
    // With both on, the log gains one entry, not one per layer.
    Animator::UpdateAnimators(&animator, 1, true, true, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog(), std::vector<std::string>{"OnAnimatorIK 2"});
    Animator::UpdateAnimators(&animator, 1, true, false, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog().size(), 1u) << "the state-machine pass calls no IK";
    // The write-back alone adds the second entry, so the call does not need the state machines to
    // run in the same update.
    Animator::UpdateAnimators(&animator, 1, false, true, 0.1f, 0.1f);
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{"OnAnimatorIK 2", "OnAnimatorIK 2"}));
}

TEST_F(AnimatorScriptCallTest, AnOnAnimatorMoveHandlerTakesThePlaceOfTheBuiltinRootMotion)
{
    const AnimatorScene::GenericAssets assets = scene->MakeGenericAssets();
    ASSERT_NE(assets.controller, nullptr);
    AnimatedObject object = MakeScripted("Driven", assets.avatar, false, assets.controller, "Mover");
    ASSERT_NE(object.root->GetMessageMask() & 0x40u, 0u);
    // Away from the origin, so that being left alone differs from being reset to zero. The handler
    // moves nothing, so the same position afterwards shows that the animator applied no motion of
    // its own.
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
    // The half-way event of this clip of length 1.0 lies at 0.5; three steps of 0.15 end just
    // short of it.
    for (int step = 0; step < 3; ++step)
        Animator::UpdateAnimators(&animator, 1, true, false, 0.15f, 0.15f);
    EXPECT_EQ(std::count(ScriptLog().begin(), ScriptLog().end(), "OnHalf"), 0) << "0.45 is before the event";
    Animator::UpdateAnimators(&animator, 1, true, false, 0.15f, 0.15f);
    EXPECT_EQ(std::count(ScriptLog().begin(), ScriptLog().end(), "OnHalf"), 1);
    // The index of the first OnHalf equals size - 1, so nothing was logged after it.
    EXPECT_EQ(std::find(ScriptLog().begin(), ScriptLog().end(), "OnHalf") - ScriptLog().begin(),
              static_cast<std::ptrdiff_t>(ScriptLog().size()) - 1)
        << "crossed by the fourth step (0.45 to 0.6)";
    EXPECT_EQ(std::count(ScriptLog().begin(), ScriptLog().end(), "OnEnd"), 0);
}

// An event's script may give events to the clips of a controller that an
// earlier animator of the same pass found without any: the later animators
// of that controller fire them in that pass, the earlier one from the next.
TEST_F(AnimatorScriptCallTest, EventsGivenByAnEventScriptFireForTheLaterAnimatorsOfThePass)
{
    Avatar* avatar = scene->MakeAvatar(false);
    s_GivingClip = scene->MakeClip(1.0f, true);
    s_TakingClip = scene->MakeClip(1.0f, false);
    ASSERT_NE(s_GivingClip, nullptr);
    ASSERT_NE(s_TakingClip, nullptr);
    // "Before" and "After" both use the taking controller, so they share the one clip that starts
    // out without events.
    AnimatorController* giving = scene->MakeController({s_GivingClip}, 1);
    AnimatorController* taking = scene->MakeController({s_TakingClip}, 1);
    ASSERT_NE(giving, nullptr);
    ASSERT_NE(taking, nullptr);
    AnimatedObject before = MakeScripted("Before", avatar, false, taking, "EventListener");
    AnimatedObject giver = MakeScripted("Giver", avatar, false, giving, "EventGiver");
    AnimatedObject after = MakeScripted("After", avatar, false, taking, "EventListener");
    // The array order is the order of the pass: one taker comes ahead of the giver, the other
    // behind it.
    Animator* animators[] = {before.animator, giver.animator, after.animator};
    for (int step = 0; step < 4; ++step)
        Animator::UpdateAnimators(animators, 3, true, false, 0.15f, 0.15f);
    // "Before" has already had its turn when "Giver" logs Give, so only "After" logs OnHalf. A
    // second OnHalf would mean that the earlier animator had fired the events in the same pass.
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{"Give", "OnHalf"})) << "the fourth step crosses 0.5";

    ScriptLog().clear();
    // From 0.6, three steps of 0.15 reach 1.05. EventGiver has no OnEnd handler, so the two
    // entries come from "Before" and "After".
    for (int step = 0; step < 3; ++step)
        Animator::UpdateAnimators(animators, 3, true, false, 0.15f, 0.15f);
    EXPECT_EQ(std::count(ScriptLog().begin(), ScriptLog().end(), "OnEnd"), 2) << "both takers cross 1.0 (0.9 to 1.05)";
    // Statics outlive the fixture, so they are cleared and not left pointing at this test's clips.
    s_GivingClip = nullptr;
    s_TakingClip = nullptr;
}

} // namespace AnimatorManagerScriptTests
