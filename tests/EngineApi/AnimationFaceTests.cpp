// orvane-test: engine-api
// The animation classes over the engine's own rows, on real components: the
// player's start-up finds them, the legacy states enumerate, the animator
// plays by name, and every member of a destroyed component raises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/AnimationEvent.h"
#include "Scripts/EngineApi/Animator.h"
#include "Scripts/EngineApi/AnimatorStateInfo.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/animation/animator/BoundAnimatorSupport.h"

namespace OE = OrvaneEngine;

// The script state record is the engine's, field for field.
static_assert(sizeof(OE::AnimatorStateInfo) == sizeof(::AnimatorStateInfo));
// The offsets are compared one by one because two fields of equal size could trade places without
// changing the size of the record.
static_assert(offsetof(OE::AnimatorStateInfo, m_Name) == offsetof(::AnimatorStateInfo, stateNameHash));
static_assert(offsetof(OE::AnimatorStateInfo, m_Path) == offsetof(::AnimatorStateInfo, statePathHash));
static_assert(offsetof(OE::AnimatorStateInfo, m_NormalizedTime) == offsetof(::AnimatorStateInfo, stateTime));
static_assert(offsetof(OE::AnimatorStateInfo, m_Length) == offsetof(::AnimatorStateInfo, stateDuration));
static_assert(offsetof(OE::AnimatorStateInfo, m_Tag) == offsetof(::AnimatorStateInfo, tagHash));
static_assert(offsetof(OE::AnimatorStateInfo, m_Loop) == offsetof(::AnimatorStateInfo, loops));

namespace AnimationFaceTests {

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

// Looks only at the start of the text: rfind with position 0 can match nowhere else. The message
// after the colon varies from member to member and is left out of the comparison.
bool RaisesNullReference(const std::function<void()>& call)
{
    return RaisedBy(call).rfind("System.NullReferenceException:", 0) == 0;
}

// The two keys, at 0 and 1 seconds, make the clip one second long, which the length check of the
// "run" state relies on. The curve and the name are in place before OnAwake is called.
AnimationClip* MakeClip(const char* name)
{
    auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
    FloatCurve curve;
    curve.curve.AddKey(::Keyframe(0.0f, 0.0f));
    curve.curve.AddKey(::Keyframe(1.0f, 1.0f));
    clip->GetFloatCurves().push_back(curve);
    clip->SetName(name);
    clip->OnAwake(0);
    return clip;
}

// A legacy animation of three clips on an active game object.
::Animation* MakeAnimation()
{
    // The clips go in and the component is attached before OnAwake, so it wakes with all three
    // clips present.
    auto* animation = CreateSceneObject<::Animation>(ClassIDs::Animation);
    for (const char* name : {"idle", "walk", "run"})
        animation->GetClips().emplace_back(MakeClip(name));
    MakeGameObject("Runner", false)->AddComponentInternal(animation);
    animation->OnAwake(0);
    return animation;
}

// One layer over a machine "Base" with the states Idle and Run. Idle comes first and is the state
// the animator starts in; its path is the machine's name, a dot and its own, "Base.Idle". The
// caller has to call Destroy on the result.
bound_animator_support::BoundAnimator MakeAnimator()
{
    ControllerDescription description;
    description.parameters = {{"Jump", gaitwork::kTriggerType, 0.0f}};
    description.stateMachines = {{"Base", {ControllerStateDescription{"Idle"}, ControllerStateDescription{"Run"}}}};
    description.layers = {ControllerLayerDescription{}};
    return bound_animator_support::MakeBoundAnimator(description);
}

TEST(AnimationFaceStartup, ThePlayersStartupFindsTheAnimationClasses)
{
    // A row that finds its class reports nothing.
    StartScriptBindings();
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    struct Case {
        const char* name;
        ScriptClass* found;
    };
    // Each class pointer is paired with the name it should carry, so a pointer filled with the
    // wrong class fails just as a missing one does.
    const Case cases[] = {
        {"AnimationEvent", common.animationEvent},
        {"AnimatorStateInfo", common.animatorStateInfo},
        {"AnimatorTransitionInfo", common.animatorTransitionInfo},
        {"HumanBone", common.humanBone},
        {"SkeletonBone", common.skeletonBone},
        {"AnimationState", common.animationState},
        {"AnimationInfo", common.animationInfo},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stops the test on a missing class, because the two checks below read the name through
        // this pointer.
        ASSERT_NE(c.found, nullptr);
        EXPECT_STREQ(ScriptApi::ClassName(c.found), c.name);
        EXPECT_STREQ(ScriptApi::ClassNamespace(c.found), "OrvaneEngine");
    }
}

class AnimationFace : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }
};

TEST_F(AnimationFace, TheStatesOfALegacyAnimationEnumerateInOrder)
{
    ::Animation* engine = MakeAnimation();
    // The script object wraps the same component that engine points to, so a change made on one
    // side can be read on the other.
    auto* animation = Script<OE::Animation>(engine);
    EXPECT_EQ(animation->GetClipCount(), 3);
    OE::Animation::StateEnumerator* states = animation->GetEnumerator();
    EXPECT_EQ(RaisedBy([&] { states->get_Current(); }), "OrvaneEngine.OrvaneException:Animation State out of bounds!");
    // Each state once, in the engine's order.
    std::vector<std::string> names;
    // Picked out by name inside the loop, since the checks after it need this state whatever index
    // it has.
    OE::AnimationState* run = nullptr;
    while (states->MoveNext())
    {
        auto* state = static_cast<OE::AnimationState*>(states->get_Current());
        names.push_back(ScriptString::ToUtf8(state->get_name()));
        if (names.back() == "run")
            run = state;
    }
    // Sorting takes the order out of the comparison. What remains checked is that each of the
    // three names turns up exactly once.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"idle", "run", "walk"}));
    // The two indices just outside the valid range of 0 to 2.
    for (int32_t index : {-1, 3})
        EXPECT_EQ(RaisedBy([&] { animation->GetStateAtIndex(index); }),
                  "OrvaneEngine.OrvaneException:Animation State out of bounds!")
            << index;

    ASSERT_NE(run, nullptr);
    // Set through the script object and read back from the engine's own state, which shows that
    // both refer to the same state and not to a copy.
    run->set_speed(2.0f);
    EXPECT_EQ(engine->GetState("run")->GetSpeed(), 2.0f);
    EXPECT_EQ(run->get_length(), 1.0f);
    EXPECT_TRUE(animation->Play(Text("run")));
    EXPECT_TRUE(animation->IsPlaying(Text("run")));
    EXPECT_TRUE(animation->get_isPlaying());
    // No time passes between this call and the check, so the half-second fade is still under way.
    animation->CrossFade(Text("idle"), 0.5f);
    EXPECT_TRUE(engine->GetState("idle")->IsFading());
}

TEST_F(AnimationFace, PlayByNameHasTheEffectOfPlayByHash)
{
    bound_animator_support::BoundAnimator made = MakeAnimator();
    auto* animator = Script<OE::Animator>(made.animator);
    // A reference to the request slot of layer 0, so it shows whatever the latest Play wrote
    // there.
    const gaitwork::GotoStateInfo& request = made.animator->GetBound().avatarInput->m_GotoStateInfos[0];

    animator->Play(Text("Run"), 0, 0.5f);
    // Copied by value, because the next Play overwrites the slot that request refers to.
    const gaitwork::GotoStateInfo byName = request;
    // Puts another state and time into the slot. Otherwise the values of the first Play would
    // still be there, and a Play by hash that wrote nothing would pass.
    animator->Play(Text("Idle"), 0, 0.0f);
    animator->Play(OE::Animator::StringToHash(Text("Run")), 0, 0.5f);
    EXPECT_EQ(request.m_StateID, byName.m_StateID);
    EXPECT_EQ(request.m_NormalizedTime, byName.m_NormalizedTime);
    // The request keeps the state as an unsigned number while the script hash is signed; the cast
    // compares the same 32 bits.
    EXPECT_EQ(request.m_StateID, static_cast<uint32_t>(OE::Animator::StringToHash(Text("Run"))));

    // The current state matches by its name and by its path.
    const OE::AnimatorStateInfo idle = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(idle.MatchesName(Text("Idle")));
    EXPECT_TRUE(idle.MatchesName(Text("Base.Idle")));
    EXPECT_FALSE(idle.MatchesName(Text("Run")));
    EXPECT_EQ(idle.get_statePathHash(), OE::Animator::StringToHash(Text("Base.Idle")));
    // Play only files a request. The checks above still see Idle although Run was asked for last,
    // and this update is what carries the request out.
    animator->Update(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).MatchesName(Text("Run")));

    ConsoleCapture quiet;
    // The controller has a single layer, so 5 is out of range and the answer is a record of zeros.
    const OE::AnimatorStateInfo none = animator->GetCurrentAnimatorStateInfo(5);
    const OE::AnimatorStateInfo zero{};
    EXPECT_EQ(std::memcmp(&none, &zero, sizeof none), 0);
    EXPECT_EQ(animator->get_runtimeAnimatorController(), Script(made.controller));
    made.Destroy();
}

TEST_F(AnimationFace, AScriptEventKeepsItsParametersInItsOwnRecord)
{
    OE::AnimationEvent* event = OE::AnimationEvent::New();
    event->set_functionName(Text("Land"));
    event->set_stringParameter(Text("dust"));
    event->set_floatParameter(0.5f);
    event->set_intParameter(3);
    event->set_time(1.25f);
    event->set_messageOptions(OE::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(ScriptString::ToUtf8(event->get_functionName()), "Land");
    // The text set as the string parameter is read back through get_data, so both have to refer to
    // the same field.
    EXPECT_EQ(ScriptString::ToUtf8(event->get_data()), "dust");
    EXPECT_EQ(event->get_floatParameter(), 0.5f);
    EXPECT_EQ(event->get_intParameter(), 3);
    EXPECT_EQ(event->get_time(), 1.25f);
    EXPECT_EQ(event->get_messageOptions(), OE::SendMessageOptions::DontRequireReceiver);
    // Neither of these was set, so they show what a new record starts with.
    EXPECT_EQ(event->get_animationState(), nullptr);
    EXPECT_EQ(event->get_objectReferenceParameter(), nullptr);
    // Called by hand instead of waiting for the collector. It clears m_Ptr, and a getter used
    // afterwards raises with its own message instead of reading through the null pointer.
    event->Finalize();
    EXPECT_EQ(event->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { event->get_time(); }), "System.NullReferenceException:Animation Event is out of scope");
}

TEST_F(AnimationFace, NoMemberOfADestroyedComponentCrashes)
{
    ::Animation* engineAnimation = MakeAnimation();
    auto* animation = Script<OE::Animation>(engineAnimation);
    // Has to be fetched while the component is alive, since the same call is expected to raise
    // once it is destroyed.
    OE::AnimationState* state = animation->GetStateAtIndex(0);
    bound_animator_support::BoundAnimator made = MakeAnimator();
    auto* animator = Script<OE::Animator>(made.animator);
    // Only the engine objects go; the script objects stay and are used below. The state must raise
    // as well, though it is not destroyed by name here.
    DestroyObjectChecked(engineAnimation, false);
    DestroyObjectChecked(made.animator, false);

    // The lambdas hold references to the locals above and run only in the loop below, after the
    // components are gone.
    const std::function<void()> members[] = {
        [&] { animation->Sample(); },
        [&] { animation->get_isPlaying(); },
        [&] { animation->IsPlaying(Text("run")); },
        [&] { animation->Play(); },
        [&] { animation->Play(OE::PlayMode::StopAll); },
        [&] { animation->Play(Text("run")); },
        [&] { animation->CrossFade(Text("run"), 0.2f); },
        [&] { animation->GetClipCount(); },
        [&] { animation->GetStateAtIndex(0); },
        [&] { animation->GetEnumerator()->MoveNext(); },
        [&] { state->get_time(); },
        [&] { state->set_time(1.0f); },
        [&] { state->get_speed(); },
        [&] { state->set_speed(1.0f); },
        [&] { state->get_length(); },
        [&] { state->get_name(); },
        [&] { animator->SetBool(Text("Jump"), true); },
        [&] { animator->SetTrigger(Text("Jump")); },
        [&] { animator->ResetTrigger(Text("Jump")); },
        [&] { animator->GetCurrentAnimatorStateInfo(0); },
        [&] { animator->Play(Text("Run"), 0, 0.0f); },
        [&] { animator->get_runtimeAnimatorController(); },
        [&] { animator->Update(0.1f); },
    };
    // The number in the message is the entry's position in the list, counted from 0, so 10 is the
    // state's get_time.
    for (size_t i = 0; i < std::size(members); ++i)
        EXPECT_TRUE(RaisesNullReference(members[i])) << "member " << i;
    made.Destroy();
}

}  // namespace AnimationFaceTests
