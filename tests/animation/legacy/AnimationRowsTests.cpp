// orvane-test: own-program
#include <gtest/gtest.h>

#include <string>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "scripthost/ScriptComponentTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The script rows of the Animation component, reached as the script side
// reaches them.

namespace OrvaneEngine {
// The script state as the engine sees it: a holder of one native state.
struct AnimationState : ScriptObject {
    void* m_Ptr;
};
// The script event: a holder of one record.
struct AnimationEvent : ScriptObject {
    void* m_Ptr;
};
}  // namespace OrvaneEngine

namespace Racing {

// Reads the state of each event it is given, as a script reads it.
struct StateWitness : OrvaneEngine::ScriptBehaviour {
    // Reached by name from a clip event. The getter is looked up in the callable registry for each
    // event, so the read takes the route a script call would.
    void Witness(OrvaneEngine::AnimationEvent* event)
    {
        auto* getState = reinterpret_cast<ScriptObject* (*)(ScriptObject*)>(
            ResolveScriptCallable("OrvaneEngine.AnimationEvent::get_animationState"));
        s_Seen = getState(event);
    }
    // What the handler last read as its event's state.
    static inline ScriptObject* s_Seen = nullptr;
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationState, System::Object, PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationEvent, System::Object, PRIVATE_FIELD(m_Ptr));
// Registering the method lets an event whose function name is "Witness" find it.
ORVANE_SCRIPT_CLASS(Racing::StateWitness, OrvaneEngine::ScriptBehaviour, METHOD(Witness));

namespace AnimationRowsTests {

// Signature is the plain function type of the row. The cast cannot check it, so the caller must
// spell out the row's exact parameters; the bool-like arguments and results used here are int32_t.
// An unknown name is reported as a test failure and gives null.
template <class Signature>
Signature* Row(const char* member)
{
    const std::string name = std::string("OrvaneEngine.Animation::") + member;
    ScriptCallableFunction function = ResolveScriptCallable(name.c_str());
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

// A legacy clip of one float curve keyed from 0 to 1.
AnimationClip* MakeClip(const char* name)
{
    auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
    FloatCurve curve;
    curve.curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.curve.AddKey(Keyframe(1.0f, 1.0f));
    clip->GetFloatCurves().push_back(curve);
    clip->SetName(name);
    clip->OnAwake(0);
    return clip;
}

// Provides an Animation on "Runner" with two clips, "idle" at index 0 and "run" at index 1. The
// rows take self, the component's script wrapper, as their first argument, while the tests check
// the results on the native component.
class AnimationRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        animation = CreateSceneObject<Animation>(ClassIDs::Animation);
        // The clips are in place before the component awakes, and their order gives the state
        // indices used below.
        for (const char* name : {"idle", "run"})
            animation->GetClips().emplace_back(MakeClip(name));
        MakeGameObject("Runner", false)->AddComponentInternal(animation);
        animation->OnAwake(0);
        self = ObjectToScriptWrapper(animation);
        // A fatal failure in SetUp keeps the test body from running with a null wrapper.
        ASSERT_NE(self, nullptr);
    }
    ScriptObject* StateAt(int32_t index) { return Row<ScriptObject*(ScriptObject*, int32_t)>("GetStateAtIndex")(self, index); }

    Animation* animation = nullptr;
    ScriptObject* self = nullptr;
};

TEST_F(AnimationRows, TheStateRowsBuildTheStatesAndGuardTheIndex)
{
    // States are built on demand: the list is still empty after awaking, and the first count asked
    // for through a row gives one state per clip.
    EXPECT_TRUE(animation->GetStates().empty());
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("GetStateCount")(self), 2);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("GetClipCount")(self), 2);
    // With two states the valid indices are 0 and 1, so these are the nearest bad values on either
    // side.
    for (int32_t index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(RaisedBy([&] { StateAt(index); }), "OrvaneEngine.OrvaneException:Animation State out of bounds!");
    }
    ScriptObject* first = StateAt(0);
    ASSERT_NE(first, nullptr);
    // Asking twice must give the same script object, the one the native state itself holds, so
    // that scripts can compare states by reference.
    EXPECT_EQ(StateAt(0), first);
    EXPECT_EQ(first, animation->GetStateAtIndex(0)->GetScriptObject());
}

TEST_F(AnimationRows, PlayAndIsPlayingGoThroughTheComponent)
{
    ScriptString* run = ScriptApi::NewStringUtf8("run");
    ScriptString* missing = ScriptApi::NewStringUtf8("jump");
    auto isPlaying = Row<int32_t(ScriptObject*, ScriptString*)>("IsPlaying");
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_isPlaying")(self), 0);
    EXPECT_EQ(Row<int32_t(ScriptObject*, ScriptString*, int32_t)>("Play")(self, run, 0), 1);
    EXPECT_EQ(isPlaying(self, run), 1);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_isPlaying")(self), 1);
    {
        // Playing a name that no clip carries writes to the console, which is captured for this
        // one call. The row still answers 1 here, while "run" is playing.
        ConsoleCapture quiet;
        EXPECT_EQ(Row<int32_t(ScriptObject*, ScriptString*, int32_t)>("Play")(self, missing, 0), 1);
    }
    Row<void(ScriptObject*, ScriptString*, float, int32_t)>("CrossFade")(self, ScriptApi::NewStringUtf8("idle"), 0.5f, 0);
    // No update has run since the call, so the half-second fade cannot have finished.
    EXPECT_TRUE(animation->GetState("idle")->IsFading());
    // The fixture sets no default clip, and the row answers 0.
    EXPECT_EQ(Row<int32_t(ScriptObject*, int32_t)>("PlayDefaultAnimation")(self, 0), 0);
    // Nothing is compared here; the row only has to be found and return.
    Row<void(ScriptObject*)>("INTERNAL_CALL_Sample")(self);
}

// Follows an event from clip to script: the update passes the event's time, the handler is called
// by name on the same game object, and its getter answers the script object of the state that
// fired.
TEST(AnimationRowsEvent, AnEventFiredByALegacyStateReadsThatState)
{
    StartScriptBindings(true);
    GameObject* runner = MakeNode("Runner");
    AddScript(runner, "StateWitness");
    auto* animation = CreateSceneObject<Animation>(ClassIDs::Animation);
    // Both clips carry the same event at the same time with the same handler, so only the state
    // read from the event tells which clip fired it.
    for (const char* name : {"idle", "run"}) {
        AnimationClip* clip = MakeClip(name);
        ::AnimationEvent event;
        event.time = 0.25f;
        event.functionName = "Witness";
        clip->GetEvents().push_back(event);
        // MakeClip has already awakened the clip once, before it had an event, so it is awakened
        // again with the event in place.
        clip->OnAwake(0);
        animation->GetClips().emplace_back(clip);
    }
    runner->AddComponentInternal(animation);
    animation->OnAwake(0);
    AnimationState* run = animation->GetState("run");
    ASSERT_NE(run, nullptr);
    animation->Play("run", Animation::kStopSameLayer);
    Racing::StateWitness::s_Seen = nullptr;
    // Updating to 0.5 carries "run" past its event at 0.25. "idle" is not playing, so its own
    // event stays silent.
    animation->UpdateAnimation(0.5);
    ASSERT_NE(Racing::StateWitness::s_Seen, nullptr) << "the event fired";
    EXPECT_EQ(Racing::StateWitness::s_Seen, run->GetScriptObject());
    EXPECT_NE(Racing::StateWitness::s_Seen, animation->GetState("idle")->GetScriptObject());
}

TEST_F(AnimationRows, RowsOnANullComponentRaise)
{
    // Any raised exception will do; the test does not fix its type or message.
    EXPECT_NE(RaisedBy([&] { Row<int32_t(ScriptObject*)>("GetStateCount")(nullptr); }), "");
}

}  // namespace AnimationRowsTests
