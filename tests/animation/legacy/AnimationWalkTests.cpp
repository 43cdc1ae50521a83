// The manager's walk over its update list while animation event handlers
// enable and disable components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "scripthost/ScriptComponentTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace AnimationWalkTests {

// The components the probe's handler switches.
struct Switched {
    Animation* disable = nullptr;
    Animation* enable = nullptr;
};

// The handler takes no arguments, so the test leaves it the two components here. They must be set
// before the first frame that reaches the event, since the handler uses both pointers unchecked.
Switched& SwitchedByHandler()
{
    static Switched switched;
    return switched;
}

}  // namespace AnimationWalkTests

namespace Racing {

// The event handler: disables one component and enables another.
struct LegacyWalkProbe : OrvaneEngine::ScriptBehaviour {
    // Runs from the clip's event while the manager is walking its list, so both calls change the
    // list during the walk.
    void Switch()
    {
        ScriptLog().push_back("switch");
        AnimationWalkTests::Switched& switched = AnimationWalkTests::SwitchedByHandler();
        switched.disable->SetEnabled(false);
        switched.enable->SetEnabled(true);
    }
};

}  // namespace Racing

// Makes Switch known by name, which is how the event finds it.
ORVANE_SCRIPT_CLASS(Racing::LegacyWalkProbe, OrvaneEngine::ScriptBehaviour, METHOD(Switch));

namespace AnimationWalkTests {

class AnimationWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        ScriptLog().clear();
        time = static_cast<TimeManager*>(ManagerFromSlot(kTimeManagerSlot));
        time->SetTime(10.0);
    }
    // Clears the static pointers, so the next test does not start with components of this one.
    void TearDown() override { SwitchedByHandler() = Switched{}; }

    // A playing component over a looping clip of 5 s on its own game object,
    // with an event at 0.1 calling "Switch" when asked.
    Animation* MakePlaying(const char* name, bool withEvent)
    {
        GameObject* owner = MakeNode(name);
        if (withEvent)
            AddScript(owner, "LegacyWalkProbe");
        auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        FloatCurve curve;
        curve.curve.AddKey(Keyframe(0.0f, 0.0f));
        curve.curve.AddKey(Keyframe(5.0f, 1.0f));
        clip->GetFloatCurves().push_back(curve);
        if (withEvent) {
            ::AnimationEvent event;
            // Lies between the start and the first frame at 0.25 s, so that frame's update passes
            // it.
            event.time = 0.1f;
            event.functionName = "Switch";
            clip->GetEvents().push_back(event);
        }
        clip->SetWrapMode(AnimationState::kRepeat);
        clip->SetName("loop");
        clip->OnAwake(0);
        auto* animation = CreateSceneObject<Animation>(ClassIDs::Animation);
        animation->GetClips().emplace_back(clip);
        owner->AddComponentInternal(animation);
        animation->OnAwake(0);
        // Play also builds the states, which puts the component into the manager's list. Calls to
        // MakePlaying therefore set the order of the walk.
        animation->Play("loop", Animation::kStopSameLayer);
        return animation;
    }
    static float TimeOf(Animation* animation) { return animation->GetState("loop")->GetTime(); }
    void Frame(double at)
    {
        time->SetTime(at);
        GetPlayerLoopHooks().LegacyAnimationUpdate();
    }

    TimeManager* time = nullptr;
};

TEST_F(AnimationWalkTest, AHandlerDisablingOneAndEnablingAnotherTakesEffectInTheWalk)
{
    // switching comes first in the walk, so its event fires while disabled is still waiting for
    // its turn.
    Animation* switching = MakePlaying("switching", true);
    Animation* disabled = MakePlaying("disabled", false);
    Animation* enabled = MakePlaying("enabled", false);
    // Takes the component off the list but leaves its state started at 10, which matters for the
    // time expected after the second frame.
    enabled->SetEnabled(false);
    SwitchedByHandler() = Switched{disabled, enabled};

    Frame(10.25);
    EXPECT_EQ(ScriptLog(), std::vector<std::string>{"switch"});
    EXPECT_FLOAT_EQ(TimeOf(switching), 0.25f);
    EXPECT_EQ(TimeOf(disabled), 0.0f) << "left the list before its turn";
    EXPECT_EQ(TimeOf(enabled), 0.0f) << "joined for the next walk";
    EXPECT_FALSE(disabled->GetManagerLink().IsLinked());
    EXPECT_TRUE(enabled->GetManagerLink().IsLinked());

    // switching goes from 0.25 to 0.5 in this frame. The event at 0.1 is behind it, and the clip
    // wraps only after 5 s, so Switch is not called again.
    Frame(10.5);
    // The first update after joining counts from the Play at 10 and adds the whole 0.5 s, not just
    // the 0.25 s since the handler enabled the component.
    EXPECT_FLOAT_EQ(TimeOf(enabled), 0.5f);
    EXPECT_EQ(TimeOf(disabled), 0.0f);
}

}  // namespace AnimationWalkTests
