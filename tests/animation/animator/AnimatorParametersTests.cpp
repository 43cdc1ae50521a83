// What scripts steer an animator with: bool and trigger parameters, jumps to
// a state, the state info of a layer and the name hash, on an animator bound
// to a controller of four layers (an owning layer, a synchronised one, one
// without state machine and one over a second state machine).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "tests/animation/animator/BoundAnimatorSupport.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimatorParametersTests {

// Sets only the name; a caller that needs more, such as a tag or a loop, changes the result.
ControllerStateDescription State(const char* name)
{
    ControllerStateDescription state;
    state.name = name;
    return state;
}

ControllerStateMachineDescription Machine(const char* name, std::vector<ControllerStateDescription> states)
{
    ControllerStateMachineDescription machine;
    machine.name = name;
    machine.states = std::move(states);
    return machine;
}

ControllerDescription FourLayers()
{
    ControllerDescription description;
    // The order matters: "Grounded" is at position 1, the index the curve check uses in
    // m_ParameterSlots.
    description.parameters = {{"Jump", gaitwork::kTriggerType, 0.0f},
                              {"Grounded", gaitwork::kBoolType, 0.0f},
                              {"Speed", gaitwork::kFloatType, 0.5f},
                              {"Gear", gaitwork::kIntType, 2.0f}};
    ControllerStateDescription idle = State("Idle");
    idle.tag = "Calm";
    idle.loop = true;
    description.stateMachines = {Machine("Base", {idle, State("Run")}), Machine("Arms", {State("Wave")})};
    ControllerLayerDescription owning;
    ControllerLayerDescription synchronized;
    synchronized.motionSet = 1;
    ControllerLayerDescription without;
    without.stateMachine = gaitwork::kLayerNoStateMachine;
    ControllerLayerDescription second;
    second.stateMachine = 1;
    // The tests use these indices: layer 0 owns machine 0, layer 1 follows the same machine with
    // motion set 1, layer 2 has no machine, and layer 3 runs machine 1 with "Wave". Layer 3 is
    // where layer and machine index differ.
    description.layers = {owning, synchronized, without, second};
    return description;
}

int32_t Hash(const char* name) { return Animator::StringToHash(name); }

// Each test gets a newly bound animator and looks straight into its evaluation memory, so the
// effect of a call shows without evaluating a frame.
class AnimatorParametersTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        made = bound_animator_support::MakeBoundAnimator(FourLayers());
        animator = made.animator;
        ASSERT_TRUE(animator->IsBound());
    }
    void TearDown() override { made.Destroy(); }
    // The live values of the animator, not the controller's defaults. They are reached through the
    // binding, so ask for them only while the animator is bound.
    gaitwork::ValueArray& Values() { return *animator->GetBound().memory->m_ControllerMemory->m_Values; }
    bool BoolAt(const char* name)
    {
        const gaitwork::ValueArrayConstant& described = *animator->GetBound().controllerConstant->m_Values;
        for (uint32_t i = 0; i < described.m_Count; ++i) {
            // The ID finds the description, whose m_Index is the slot among the bools. That is not
            // the position i, since the list mixes types. Triggers are stored with the bools, so
            // this reads both kinds.
            if (described.m_ValueArray[i].m_ID == static_cast<uint32_t>(Hash(name)))
                return Values().m_BoolValues[described.m_ValueArray[i].m_Index];
        }
        // An unknown name fails the test instead of passing for a false parameter.
        ADD_FAILURE() << name;
        return false;
    }
    // Requests are kept per layer, while the active flag sits with the state machine, so a test
    // has to look in both places.
    const gaitwork::GotoStateInfo& Request(int layer) { return animator->GetBound().avatarInput->m_GotoStateInfos[layer]; }
    // Takes a machine index, not a layer. Inside the fixture it hides the free function of the
    // same name that builds descriptions.
    gaitwork::StateMachineMemory& Machine(int machine)
    {
        return *animator->GetBound().memory->m_ControllerMemory->m_StateMachineMemory[machine];
    }
    // The texts of all captured entries, whatever their type; the test keeps a LogCapture alive
    // while it asks.
    std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (const LogCapture::Entry& entry : LogCapture::Entries())
            errors.push_back(entry.message);
        return errors;
    }

    bound_animator_support::BoundAnimator made;
    Animator* animator = nullptr;
};

TEST_F(AnimatorParametersTest, NamesHashAsTheirCrc32)
{
    // A fixed, known CRC-32 value, so the check does not rest on the code under test.
    EXPECT_EQ(static_cast<uint32_t>(Hash("abc")), 0x352441C2u);
    EXPECT_EQ(Hash(""), 0);
    EXPECT_EQ(Hash(nullptr), 0);
    // The builder's IDs and the run-time hashes must agree, or a lookup by name would not find its
    // parameter.
    EXPECT_EQ(static_cast<uint32_t>(Hash("Jump")), ControllerNameId("Jump"));
}

TEST_F(AnimatorParametersTest, BoolsAndTriggersAreSetAlikeAndEveryOtherSetIsRefused)
{
    EXPECT_EQ(animator->SetBool(Hash("Jump"), true), Animator::kParameterSet);
    EXPECT_TRUE(BoolAt("Jump")) << "SetBool on a trigger sets it";
    EXPECT_EQ(animator->SetTrigger(Hash("Grounded")), Animator::kParameterSet);
    EXPECT_TRUE(BoolAt("Grounded")) << "SetTrigger on a bool sets it true";
    EXPECT_EQ(animator->ResetTrigger(Hash("Jump")), Animator::kParameterSet);
    EXPECT_FALSE(BoolAt("Jump"));

    // Taken before the refused calls, so a refusal that still wrote to a float or int slot would
    // show.
    const std::vector<float> floats(Values().m_FloatValues.Get(), Values().m_FloatValues.Get() + Values().m_FloatCount);
    const std::vector<int32_t> ints(Values().m_IntValues.Get(), Values().m_IntValues.Get() + Values().m_IntCount);
    EXPECT_EQ(animator->SetTrigger(Hash("Speed")), Animator::kParameterTypeMismatch);
    EXPECT_EQ(animator->SetBool(Hash("Gear"), true), Animator::kParameterTypeMismatch);
    EXPECT_EQ(animator->SetTrigger(Hash("Nitro")), Animator::kParameterMissing);
    EXPECT_EQ(std::vector<float>(Values().m_FloatValues.Get(), Values().m_FloatValues.Get() + Values().m_FloatCount),
              floats);
    EXPECT_EQ(std::vector<int32_t>(Values().m_IntValues.Get(), Values().m_IntValues.Get() + Values().m_IntCount), ints);

    // The parameter's slot as a curve of the bindings would drive it.
    AnimationSet& set = *animator->GetBound().animationSetBindings->m_AnimationSet;
    // A slot of 0 makes the parameter curve-driven and -1 releases it. It is put back so that the
    // recorder cases below are not refused for this reason.
    set.m_ParameterSlots[1] = 0;
    EXPECT_EQ(animator->SetTrigger(Hash("Grounded")), Animator::kParameterCurveDriven);
    set.m_ParameterSlots[1] = -1;

    struct Mode {
        int32_t recorderMode;
        float speed;
        int32_t answer;
    };
    // Playback refuses the change even at forward speed, and recording refuses it at a negative
    // one. The last row is accepted, and its reset is what turns "Grounded", true until then, to
    // false.
    for (const Mode mode : {Mode{Animator::kRecorderPlayback, 1.0f, Animator::kParameterInPlayback},
                            Mode{Animator::kRecorderRecord, -1.0f, Animator::kParameterInPlayback},
                            Mode{Animator::kRecorderRecord, 1.0f, Animator::kParameterSet}}) {
        animator->recorderMode = mode.recorderMode;
        animator->speed = mode.speed;
        EXPECT_EQ(animator->ResetTrigger(Hash("Grounded")), mode.answer) << mode.recorderMode << " " << mode.speed;
    }
    EXPECT_FALSE(BoolAt("Grounded"));

    animator->Unbind();
    // The loop left the recorder in record mode. With it off, the missing binding is the reason
    // left for the refusal.
    animator->recorderMode = Animator::kRecorderOff;
    EXPECT_EQ(animator->SetTrigger(Hash("Jump")), Animator::kParameterUnbound);
}

TEST_F(AnimatorParametersTest, ParameterErrorsAreWarningsNamingTheParameter)
{
    LogCapture log;
    // Six codes give three messages; the count checks that the other codes stay silent.
    for (int32_t code = 0; code <= 5; ++code)
        animator->ReportParameterError(code, "Nitro");
    ASSERT_EQ(LogCapture::Entries().size(), 3u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Parameter type 'Nitro' does not match.");
    EXPECT_EQ(LogCapture::Entries()[1].message, "Parameter 'Nitro' does not exist.");
    EXPECT_EQ(LogCapture::Entries()[2].message, "Parameter 'Nitro' is controlled by a curve.");
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        EXPECT_EQ(entry.type, LogType::Warning);
}

TEST_F(AnimatorParametersTest, GotoStateRefusesWhatItCannotReach)
{
    LogCapture log;
    // -1 asks for a search through the layers. It finds no such state, and so no layer either,
    // which gives the second message.
    animator->GotoState(-1, Hash("Nowhere"), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Animator.GotoState: State could not be found", "Invalid Layer Index"}));
    // Emptied by hand, because the same capture goes on through the next calls.
    LogCapture::Entries().clear();
    animator->GotoState(1, Hash("Idle"), 0.0f, 0.0f, 0.0f);
    // With four layers the last index is 3, so 4 is the first one out of range.
    animator->GotoState(4, Hash("Idle"), 0.0f, 0.0f, 0.0f);
    animator->GotoState(2, Hash("Idle"), 0.0f, 0.0f, 0.0f);  // no state machine: silently ignored
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Calling Animator.GotoState on Synchronize layer", "Invalid Layer Index"}));
    // A state ID of 0 means that no request is waiting, so none of the refused calls, logged or
    // silent, left one behind.
    for (int layer = 0; layer < 4; ++layer)
        EXPECT_EQ(Request(layer).m_StateID, 0u) << layer;
    EXPECT_FALSE(Machine(0).m_ActiveGotoState);
}

TEST_F(AnimatorParametersTest, GotoStateWritesTheRequestOfTheLayerThatHasTheState)
{
    // "Wave" exists only in machine 1, so the search ends at layer 3: the request goes to slot 3
    // and the flag to machine 1.
    animator->GotoState(-1, Hash("Wave"), 0.25f, 0.5f, 0.75f);
    EXPECT_TRUE(Machine(1).m_ActiveGotoState);
    EXPECT_EQ(Request(3).m_StateID, static_cast<uint32_t>(Hash("Wave")));
    EXPECT_EQ(Request(3).m_NormalizedTime, 0.25f);
    EXPECT_EQ(Request(3).m_TransitionDuration, 0.5f);
    EXPECT_EQ(Request(3).m_TransitionTime, 0.75f);

    int32_t layer = -1, state = -1;
    // "Run" is the second state of "Base", hence state index 1.
    ASSERT_TRUE(animator->FindStateInAnyLayer(Hash("Base.Run"), layer, state)) << "by path";
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(state, 1);

    // Negative infinity stands for no given time. With the current state as target the call then
    // does nothing; with another state the time becomes 0.
    const float kNoTime = -std::numeric_limits<float>::infinity();
    animator->GotoState(0, Hash("Idle"), kNoTime, 0.0f, 0.0f);
    EXPECT_FALSE(Machine(0).m_ActiveGotoState) << "the current state is kept";
    EXPECT_EQ(Request(0).m_StateID, 0u);
    animator->GotoState(0, Hash("Base.Run"), kNoTime, 0.0f, 0.0f);
    EXPECT_TRUE(Machine(0).m_ActiveGotoState);
    EXPECT_EQ(Request(0).m_StateID, static_cast<uint32_t>(Hash("Base.Run")));
    EXPECT_EQ(Request(0).m_NormalizedTime, 0.0f) << "another state starts at 0";
}

TEST_F(AnimatorParametersTest, StateInfoOfTheCurrentStateAndNoNextOutsideATransition)
{
    // Written straight into the memory, so the expected times are exact and need no evaluated
    // frame.
    Machine(0).m_CurrentStatePreviousTime = 1.5f;
    Machine(0).m_CurrentStateDuration = 2.0f;
    AnimatorStateInfo info{};
    // The flag picks the current state when true and the next one when false.
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, true, info));
    EXPECT_EQ(info.stateNameHash, Hash("Idle"));
    EXPECT_EQ(info.statePathHash, Hash("Base.Idle"));
    EXPECT_EQ(info.stateTime, 1.5f);
    EXPECT_EQ(info.stateDuration, 2.0f);
    EXPECT_EQ(info.tagHash, Hash("Calm"));
    EXPECT_EQ(info.loops, 1);
    EXPECT_FALSE(animator->GetAnimatorStateInfo(0, false, info)) << "not in transition";
    Machine(0).m_InTransition = true;
    Machine(0).m_NextStateIndex = 1;
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, false, info));
    EXPECT_EQ(info.stateNameHash, Hash("Run"));
    EXPECT_EQ(info.loops, 0);
    // "Base" has two states, so 0 and 1 are valid and 2 is the first index that is not.
    Machine(0).m_NextStateIndex = 2;
    EXPECT_FALSE(animator->GetAnimatorStateInfo(0, false, info)) << "an index past the states";

    LogCapture log;
    // Layer 2 exists, so its refusal logs nothing; 7 is out of range and gives the one message.
    EXPECT_FALSE(animator->GetAnimatorStateInfo(2, true, info)) << "no state machine";
    EXPECT_FALSE(animator->GetAnimatorStateInfo(7, true, info));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid Layer Index"}));
    animator->Unbind();
    EXPECT_FALSE(animator->ValidateLayerIndex(0));
    // The one entry is still that of layer 7; the call on the unbound animator added none.
    EXPECT_EQ(Errors().size(), 1u) << "silent while unbound";
}

}  // namespace AnimatorParametersTests
