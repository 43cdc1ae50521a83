/*
 * Drives the state machine evaluator step by step and checks the memory and output it leaves, from
 * single conditions up to a controller with two layers. MachineBuilder assembles the constants,
 * and StateMachineFixture binds them to new memory, workspace and output; Bind has to run before
 * Step or Goto, which use what it creates. Playback time and the running transition persist in the
 * memory between steps, so many expectations depend on the exact number and length of the steps
 * before them. ControllerFixture reaches the evaluation through a controller and points the
 * inherited memory and output at the controller's own blocks.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "tests/animation/evaluation/BlendTreeTestSupport.h"

namespace {

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::TreeBuilder;

// Parameter ids of the fixture's constant, in its order.
constexpr uint32_t kBoolId = 100;
// Triggers are stored among the bools: kBoolId is m_BoolValues[0], the trigger m_BoolValues[1] and
// kSecondBoolId m_BoolValues[2]. The int and the float are each entry 0 of their own arrays.
constexpr uint32_t kTriggerId = 101;
constexpr uint32_t kIntId = 102;
constexpr uint32_t kFloatId = 103;
constexpr uint32_t kSecondBoolId = 104;

// What one motion set plays in a state. A leaf's clip is indexOffset plus the position of its id
// in ids: with offset 1 and ids {20, 21, 22}, leaf 21 plays clip 2.
struct MotionSetPlay {
    BlendTreeConstant* tree;  // null: the motion set plays nothing
    std::vector<uint32_t> ids;
    uint32_t indexOffset;
};

// Builds state machine constants from the counting allocator, which frees them all.
struct MachineBuilder : TreeBuilder {
    // Writes array and count together so that they agree. An empty list gives count 0 and sets no
    // pointers.
    template <class T>
    void Pointers(OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, const std::vector<T*>& items)
    {
        count = static_cast<uint32_t>(items.size());
        Zeroed(array, count);
        for (std::size_t i = 0; i < items.size(); ++i)
            array[i].Set(items[i]);
    }

    // The comparison modes use threshold and the exit-time mode uses exitTime; the caller leaves
    // the other at 0. The mode is stored unchecked, which lets a test pass values such as 0 or 8
    // that match no condition.
    ConditionConstant* Condition(uint32_t mode, uint32_t eventId = 0, float threshold = 0.0f, float exitTime = 0.0f)
    {
        auto* condition = memory::AllocateZeroedRecord<ConditionConstant>(allocator, alignof(ConditionConstant));
        *condition = {mode, eventId, threshold, exitTime};
        return condition;
    }

    // The duration is a fraction of the source state's length and the offset a normalized start
    // time in the destination: duration 0.5 out of a 1 s state blends for 0.5 s. Fields not set
    // here, such as m_CanTransitionToSelf, stay zero from the allocation.
    TransitionConstant* Transition(uint32_t destination, const std::vector<ConditionConstant*>& conditions,
                                   float duration = 0.0f, float offset = 0.0f, bool atomic = false)
    {
        auto* transition = memory::AllocateZeroedRecord<TransitionConstant>(allocator, alignof(TransitionConstant));
        Pointers(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, conditions);
        transition->m_DestinationState = destination;
        transition->m_TransitionDuration = duration;
        transition->m_TransitionOffset = offset;
        transition->m_Atomic = atomic;
        return transition;
    }

    // A state playing, per motion set, its tree's leaves from the clips
    // from indexOffset on.
    StateConstant* State(const std::vector<MotionSetPlay>& motionSets, const std::vector<TransitionConstant*>& out,
                         float speed = 1.0f)
    {
        // Starts from the library's defaults and not from a zeroed record, because speed 1 and
        // foot IK are on by default and tests rely on them.
        StateConstant* state = InitStateConstant(allocator, alignof(StateConstant));
        Pointers(state->m_TransitionConstantArray, state->m_TransitionConstantCount, out);
        // This counts motion sets, including those that play nothing, while
        // m_BlendTreeConstantCount below counts only the trees that exist.
        state->m_BlendTreeCount = static_cast<uint32_t>(motionSets.size());
        std::vector<int32_t> indices;
        std::vector<BlendTreeConstant*> trees;
        for (const MotionSetPlay& play : motionSets) {
            // Trees are stored without gaps, so each motion set needs an index into them: the sets
            // {tree, null, tree} give 0, -1, 1. The index has to be taken before the tree is
            // appended.
            indices.push_back(play.tree == nullptr ? -1 : static_cast<int32_t>(trees.size()));
            if (play.tree != nullptr)
                trees.push_back(play.tree);
        }
        Array(state->m_BlendTreeConstantIndexArray, indices);
        // The leaf infos are indexed by motion set and not by tree, so a set without a tree still
        // has an entry, with no ids.
        Zeroed(state->m_LeafInfoArray, state->m_BlendTreeCount);
        for (std::size_t m = 0; m < motionSets.size(); ++m) {
            LeafInfoConstant& info = state->m_LeafInfoArray[m];
            info.m_IDCount = static_cast<uint32_t>(motionSets[m].ids.size());
            Array(info.m_IDArray, motionSets[m].ids);
            info.m_IndexOffset = motionSets[m].indexOffset;
        }
        Pointers(state->m_BlendTreeConstantArray, state->m_BlendTreeConstantCount, trees);
        state->m_Speed = speed;
        return state;
    }

    // A state of one motion set playing clip index `clip` through a one-leaf tree.
    StateConstant* ClipState(uint32_t clip, const std::vector<TransitionConstant*>& out = {}, float speed = 1.0f)
    {
        // Leaf id 10 + clip is the only id in the list, at position 0, so the index offset alone
        // selects the clip. ClipState(1) has leaf 11, name id 501 and path id 601.
        StateConstant* state = State({{Tree({Leaf(10 + clip)}), {10 + clip}, clip}}, out, speed);
        state->m_NameID = 500 + clip;
        state->m_PathID = 600 + clip;
        return state;
    }

    // motionSetCount is stored as given and not derived from the states, so a machine whose states
    // play two motion sets must be passed 2. It sets how many motion sets the memory and the
    // output have.
    StateMachineConstant* Machine(const std::vector<StateConstant*>& states,
                                  const std::vector<TransitionConstant*>& anyState = {}, uint32_t defaultState = 0,
                                  uint32_t motionSetCount = 1)
    {
        auto* machine = memory::AllocateZeroedRecord<StateMachineConstant>(allocator, alignof(StateMachineConstant));
        Pointers(machine->m_StateConstantArray, machine->m_StateConstantCount, states);
        Pointers(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount, anyState);
        machine->m_DefaultState = defaultState;
        machine->m_MotionSetCount = motionSetCount;
        return machine;
    }
};

// Clip lengths of the fixture's clip list, in seconds.
const std::vector<float> kClipLengths = {1.0f, 2.0f, 0.0f, 4.0f};

// The builder is declared first because the parameters and values below are allocated from it
// while the members are initialized; for the same reason it is destroyed after them.
struct StateMachineFixture : ::testing::Test {
    MachineBuilder builder;
    ValueArrayConstant* parameters = evaluation_test::MakeConstant(
        {kBoolType, kTriggerType, kIntType, kFloatType, kBoolType}, builder.allocator);
    ValueArray* values = CreateValueArray(*parameters, builder.allocator);
    std::vector<ClipMuscleConstant> clips = std::vector<ClipMuscleConstant>(kClipLengths.size());
    std::vector<const ClipMuscleConstant*> clipList;
    // One mark per entry of m_BoolValues, the plain bools included, so the trigger's mark is
    // consumed[1].
    std::vector<uint8_t> consumed = std::vector<uint8_t>(3, 0);
    // Two weights suffice for the machines here, which have at most two motion sets. The second is
    // 0, so by default only motion set 0 decides a state's timing.
    std::vector<float> motionSetWeights = {1.0f, 0.0f};
    // Passed by address to each step and kept between steps, so what the evaluation writes into it
    // is visible to the test and to the next step.
    GotoStateInfo request{};

    const StateMachineConstant* machine = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;

    // clipList points into clips, so clips must not be resized after this loop.
    StateMachineFixture()
    {
        for (std::size_t i = 0; i < clips.size(); ++i) {
            InitClipMuscleConstant(clips[i]);
            clips[i].m_StopTime = kClipLengths[i];
            clipList.push_back(&clips[i]);
        }
    }

    uint32_t ClipCount() const { return static_cast<uint32_t>(clipList.size()); }

    // May be called repeatedly in a test: each call gives a new memory, in the default state and
    // outside any transition. Parameter values, consumed marks and the goto request are not reset
    // and carry over. A failed ASSERT here returns from Bind only, not from the calling test.
    void Bind(const StateMachineConstant* constant)
    {
        machine = constant;
        memory = CreateStateMachineMemory(*machine, builder.allocator);
        workspace = CreateStateMachineWorkspace(*machine, ClipCount(), builder.allocator);
        output = CreateStateMachineOutput(*machine, ClipCount(), builder.allocator);
        ASSERT_NE(memory, nullptr);
        ASSERT_NE(workspace, nullptr);
        ASSERT_NE(output, nullptr);
        // Conditions name parameters by id, and this constant is what relates an id to its type
        // and its place in the value array.
        workspace->m_ParameterConstant = parameters;
        workspace->m_ConsumedTriggers = consumed.data();
        workspace->m_ConsumedTriggerCount = static_cast<uint32_t>(consumed.size());
    }

    // Values, weights and request are looked up anew on each call, so a test may change them, or
    // assign a new weight vector, between steps.
    void Step(float dt)
    {
        const StateMachineInput input{dt, values, motionSetWeights.data(), &request};
        EvaluateStateMachine(*machine, input, *output, *memory, *workspace, clipList.data(), ClipCount());
    }

    // Only files the request; the next Step acts on it. The pending flag lives in the memory, so
    // Bind must come first, and a later Bind drops the flag. stateId may be a state's name id or
    // its path id.
    void Goto(uint32_t stateId, float normalizedTime, float duration = 0.0f, float transitionTime = 0.0f)
    {
        request = {stateId, normalizedTime, duration, transitionTime, 0.0f};
        memory->m_ActiveGotoState = true;
    }

    // Gives the leaves of the state that is current in the output. During a transition the
    // destination's leaves are in m_NextState, which tests read directly.
    const StateLeafSet& CurrentLeaves(uint32_t motionSet = 0) const
    {
        return output->m_CurrentState.m_LeafSetArray[motionSet];
    }
};

// ---- conditions ----

struct ConditionCase {
    const char* name;
    uint32_t mode;
    uint32_t eventId;
    float threshold;
    bool expected;
};

// A mode that does not fit the parameter's type never holds: Greater on a bool fails even against
// -1, below both bool values. A missing parameter fails too, even for IfNot, so absent is not the
// same as false.
TEST_F(StateMachineFixture, ConditionModesReadTheirParameterTypes)
{
    values->m_BoolValues[0] = true;    // kBoolId
    values->m_BoolValues[1] = false;   // kTriggerId
    values->m_IntValues[0] = 3;        // kIntId
    values->m_FloatValues[0] = 0.5f;   // kFloatId
    // Greater and Less are strict: an int of 3 is neither greater nor less than 3.
    const ConditionCase cases[] = {
        {"if true bool", kConditionIf, kBoolId, 0, true},
        {"if unset trigger", kConditionIf, kTriggerId, 0, false},
        {"if not unset trigger", kConditionIfNot, kTriggerId, 0, true},
        {"if not true bool", kConditionIfNot, kBoolId, 0, false},
        {"if on an int", kConditionIf, kIntId, 0, false},
        {"greater int equal", kConditionGreater, kIntId, 3, false},
        {"greater int below", kConditionGreater, kIntId, 2, true},
        {"greater float", kConditionGreater, kFloatId, 0.25f, true},
        {"greater on a bool", kConditionGreater, kBoolId, -1, false},
        {"less int equal", kConditionLess, kIntId, 3, false},
        {"less int above", kConditionLess, kIntId, 4, true},
        {"less float", kConditionLess, kFloatId, 0.25f, false},
        {"equals int", kConditionEquals, kIntId, 3, true},
        {"equals int differs", kConditionEquals, kIntId, 4, false},
        {"equals on a float", kConditionEquals, kFloatId, 0.5f, false},
        {"not equal int", kConditionNotEqual, kIntId, 4, true},
        {"not equal int same", kConditionNotEqual, kIntId, 3, false},
        {"missing parameter", kConditionIfNot, 999, 0, false},
        {"mode 0", 0, kBoolId, 0, false},
        {"mode 8", 8, kBoolId, 0, false},
    };
    // The times 0 and 0.5 are there to fill the input; no row has an exit time.
    const ConditionInput input{values, 0.0f, 0.5f, 1.0f};
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TransitionConstant* transition = builder.Transition(1, {builder.Condition(c.mode, c.eventId, c.threshold)});
        ConditionResult result{};
        EvaluateTransitionConditions(*transition, input, result, parameters);
        EXPECT_EQ(result.m_Holds, c.expected);
    }
}

TEST_F(StateMachineFixture, GreaterThanThreeHoldsOnAnIntOfFourNotThree)
{
    TransitionConstant* transition = builder.Transition(1, {builder.Condition(kConditionGreater, kIntId, 3)});
    const ConditionInput input{values, 0.0f, 0.5f, 1.0f};
    ConditionResult result{};
    values->m_IntValues[0] = 3;
    EvaluateTransitionConditions(*transition, input, result, parameters);
    EXPECT_FALSE(result.m_Holds);
    values->m_IntValues[0] = 4;
    EvaluateTransitionConditions(*transition, input, result, parameters);
    EXPECT_TRUE(result.m_Holds);
}

// An empty list must not hold, although "all conditions hold" would be trivially true for it.
// Otherwise a transition without conditions would fire at once.
TEST_F(StateMachineFixture, EveryConditionMustHoldAndNoConditionsNeverHold)
{
    values->m_BoolValues[0] = true;
    const ConditionInput input{values, 0.0f, 0.5f, 1.0f};
    ConditionResult result{};
    EvaluateTransitionConditions(*builder.Transition(1, {}), input, result, parameters);
    EXPECT_FALSE(result.m_Holds);
    TransitionConstant* both = builder.Transition(
        1, {builder.Condition(kConditionIf, kBoolId), builder.Condition(kConditionIf, kSecondBoolId)});
    EvaluateTransitionConditions(*both, input, result, parameters);
    EXPECT_FALSE(result.m_Holds);
    // Entry 2 is kSecondBoolId, since the trigger takes entry 1. Until now only the first of the
    // two conditions was met.
    values->m_BoolValues[2] = true;
    EvaluateTransitionConditions(*both, input, result, parameters);
    EXPECT_TRUE(result.m_Holds);
}

// Times are normalized and keep counting over loops: 1.05 is 5 % into the second loop. The
// overshoot is how far `now` lies past the crossing, in the same unit, and is compared only when
// the condition holds.
struct ExitTimeCase {
    float exitTime;
    float previous;
    float now;
    bool holds;
    float overshoot;
};

TEST_F(StateMachineFixture, ExitTimeHoldsWhenTheTimeCrossesIt)
{
    // The step covers the times after `previous` up to and including `now`. An exit time up to 1
    // recurs in each loop: 0.5 from 1.2 to 1.7 is crossed at 1.5, leaving 0.2. One above 1 counts
    // from the start of the state, so 2.5 is not crossed again at 3.5.
    const ExitTimeCase cases[] = {
        {0.9f, 0.85f, 1.05f, true, 0.15f},   // wrapped, crossed before the wrap
        {0.9f, 0.95f, 1.05f, false, 0.0f},   // wrapped, already past
        {0.1f, 0.95f, 1.15f, true, 0.05f},   // wrapped, crossed after the wrap
        {0.5f, 0.2f, 0.7f, true, 0.2f},
        {0.5f, 0.5f, 0.7f, false, 0.0f},     // the previous time itself does not count
        {0.5f, 0.3f, 0.5f, true, 0.0f},
        {0.5f, 1.2f, 1.7f, true, 0.2f},      // a later loop
        {2.5f, 2.4f, 2.6f, true, 0.1f},
        {2.5f, 2.6f, 2.8f, false, 0.0f},
        {2.5f, 3.4f, 3.6f, false, 0.0f},     // no fraction above 1
    };
    for (const ExitTimeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exitTime << " " << c.previous << " -> " << c.now);
        TransitionConstant* transition =
            builder.Transition(1, {builder.Condition(kConditionExitTime, 0, 0, c.exitTime)});
        ConditionResult result{};
        EvaluateTransitionConditions(*transition, {values, c.previous, c.now, 1.0f}, result, parameters);
        EXPECT_EQ(result.m_Holds, c.holds);
        if (c.holds)
            EXPECT_NEAR(result.m_Overshoot, c.overshoot, 1e-5f);
    }
}

TEST_F(StateMachineFixture, ExitTimeAboveOneHoldsOnceWhileTheStatePlays)
{
    TransitionConstant* transition = builder.Transition(1, {builder.Condition(kConditionExitTime, 0, 0, 2.5f)});
    int holds = 0;
    // The steps run from 0 to 6, past 2.5 once and then past 3.5, 4.5 and 5.5, which must not
    // count. Each step ends on exactly the float the next one starts from, so a crossing at a
    // boundary is neither lost nor counted twice.
    for (int i = 0; i < 60; ++i) {
        ConditionResult result{};
        EvaluateTransitionConditions(*transition, {values, 0.1f * i, 0.1f * (i + 1), 1.0f}, result, parameters);
        holds += result.m_Holds ? 1 : 0;
    }
    EXPECT_EQ(holds, 1);
}

// ---- the state machine step ----

TEST_F(StateMachineFixture, ATransitionWithoutConditionsIsNeverTaken)
{
    // The same empty transition is tried in both places a transition can come from, the state's
    // own list and the any-state list.
    Bind(builder.Machine({builder.ClipState(0, {builder.Transition(1, {})}), builder.ClipState(1)},
                         {builder.Transition(1, {})}));
    for (int i = 0; i < 30; ++i)
        Step(0.1f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 0u);
    EXPECT_FALSE(memory->m_InTransition);
    // Thirty steps of 0.1 s on a 1 s clip. The stored time is not wrapped at 1, and the tolerance
    // allows for the rounding of thirty additions.
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, 3.0f, 1e-4f);
}

TEST_F(StateMachineFixture, ANewMemoryStartsInTheDefaultStateAndAdvancesByItsDuration)
{
    Bind(builder.Machine({builder.ClipState(0), builder.ClipState(1)}, {}, 1));
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(memory->m_InTransition);
    ASSERT_EQ(memory->m_MotionSetCount, 1u);
    Step(0.5f);
    // Clip 1 lasts 2 s.
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_Duration, 2.0f);
    // The step covers 0.5 s of 2 s, so the normalized time goes from 0 to 0.25; the output reports
    // both ends of the step.
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_PreviousNormalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_NormalizedTime, 0.25f);
    ASSERT_EQ(CurrentLeaves().m_Count, 1u);
    EXPECT_EQ(CurrentLeaves().m_ClipIndexArray[0], 1);
    EXPECT_FLOAT_EQ(CurrentLeaves().m_WeightArray[0], 1.0f);
    // The state plays something in this motion set, so the set gets full weight.
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[0], 1.0f);
    EXPECT_TRUE(output->m_CurrentState.m_IKOnFeet);
}

TEST_F(StateMachineFixture, NegativeSpeedKeepsTheDurationAndReversesTheLeaves)
{
    // The second state's tree plays its leaf backwards on its own.
    StateConstant* forward = builder.ClipState(1, {}, 1.0f);
    // A negative speed leaves duration and clock as they are: time still runs from 0 to 0.25, and
    // only the leaf is flagged as reversed. The signs of state and leaf multiply, so two negatives
    // play forwards again.
    StateConstant* backward = builder.ClipState(1, {}, -1.0f);
    StateConstant* doubleBack = builder.State({{builder.Tree({builder.Leaf(11, -1.0f)}), {11}, 1}}, {}, -1.0f);
    const struct {
        StateConstant* state;
        uint8_t reverse;
    } cases[] = {{forward, 0}, {backward, 1}, {doubleBack, 0}};
    for (const auto& c : cases) {
        Bind(builder.Machine({c.state}));
        Step(0.5f);
        EXPECT_FLOAT_EQ(output->m_CurrentState.m_Duration, 2.0f);
        EXPECT_FLOAT_EQ(output->m_CurrentState.m_NormalizedTime, 0.25f);
        ASSERT_EQ(CurrentLeaves().m_Count, 1u);
        EXPECT_EQ(CurrentLeaves().m_ReverseArray[0], c.reverse);
    }
}

TEST_F(StateMachineFixture, ATakenTransitionBlendsToItsDestination)
{
    values->m_BoolValues[0] = true;
    Bind(builder.Machine(
        {builder.ClipState(0, {builder.Transition(1, {builder.Condition(kConditionIf, kBoolId)}, 0.5f, 0.25f)}),
         builder.ClipState(1)}));
    // 0.125 has an exact binary form, so the progress below adds up without rounding. The blend
    // lasts 0.5 of the 1 s source, which is four steps after the one that takes the transition.
    Step(0.125f);
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    // The id is the transition's index in the state's own list; any-state transitions are numbered
    // from 20000.
    EXPECT_EQ(memory->m_TransitionId, 0u);
    // The taking step adds no progress; the next state starts at the offset.
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 0.0f);
    EXPECT_FLOAT_EQ(output->m_NextState.m_NormalizedTime, 0.25f);
    EXPECT_FALSE(memory->m_ActiveGotoState);
    EXPECT_EQ(output->m_NextState.m_LeafSetArray[0].m_Count, 1u);
    Step(0.125f);
    // 0.125 s of a 1 s source state over a duration of 0.5.
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 0.25f);
    // The next state advances by its own length: 0.125 s of 2 s is 0.0625.
    EXPECT_FLOAT_EQ(output->m_NextState.m_NormalizedTime, 0.25f + 0.0625f);
    for (int i = 0; i < 2; ++i)
        Step(0.125f);
    EXPECT_TRUE(memory->m_InTransition);
    // The fourth blending step takes the progress from 0.75 to 1 and completes the transition.
    Step(0.125f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 1.0f);
    // On completion the destination's index, time and duration become the current state's. Its
    // time is the offset 0.25 plus four steps of 0.0625.
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.25f + 0.25f);
    EXPECT_FLOAT_EQ(memory->m_CurrentStateDuration, 2.0f);
}

TEST_F(StateMachineFixture, ADurationZeroTransitionCompletesWhenTaken)
{
    values->m_BoolValues[0] = true;
    Bind(builder.Machine(
        {builder.ClipState(0, {builder.Transition(1, {builder.Condition(kConditionIf, kBoolId)}, 0.0f, 0.5f)}),
         builder.ClipState(1)}));
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 1.0f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    // The transition is taken and completed in one step, and the destination sits exactly at its
    // offset: none of the step's 0.1 s is added to it.
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.5f);
}

TEST_F(StateMachineFixture, AnExitTimeOvershootCarriesIntoTheDestination)
{
    // From 0.85 to 1.05 of a 1 s state: 0.15 past the exit time, 0.15 s,
    // which is 0.075 of the 2 s destination.
    Bind(builder.Machine(
        {builder.ClipState(0, {builder.Transition(1, {builder.Condition(kConditionExitTime, 0, 0, 0.9f)}, 0.0f)}),
         builder.ClipState(1)}));
    // Places the state just before its exit time directly, without stepping there.
    memory->m_CurrentStatePreviousTime = 0.85f;
    Step(0.2f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, 0.075f, 1e-5f);
    // The overshoot has been spent on the destination and is reset; left in the request, it could
    // push a later transition forward as well.
    EXPECT_EQ(request.m_TimeOvershoot, 0.0f);
}

TEST_F(StateMachineFixture, ASelfTransitionNeedsItsFlag)
{
    values->m_BoolValues[0] = true;
    TransitionConstant* toSelf = builder.Transition(0, {builder.Condition(kConditionIf, kBoolId)}, 0.5f);
    Bind(builder.Machine({builder.ClipState(0, {toSelf})}));
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    // The bool has been true since before the first step, so this flag is the only thing that
    // changes. The machine reads its constant in each step, so no new Bind is needed.
    toSelf->m_CanTransitionToSelf = true;
    Step(0.1f);
    EXPECT_TRUE(memory->m_InTransition);
    EXPECT_EQ(memory->m_NextStateIndex, 0u);
}

TEST_F(StateMachineFixture, NothingInterruptsAnAtomicTransition)
{
    values->m_BoolValues[0] = true;
    Bind(builder.Machine(
        {builder.ClipState(0, {builder.Transition(1, {builder.Condition(kConditionIf, kBoolId)}, 1.0f, 0, true)}),
         builder.ClipState(1), builder.ClipState(3)},
        {builder.Transition(2, {builder.Condition(kConditionIf, kSecondBoolId)}, 1.0f)}));
    Step(0.1f);
    ASSERT_EQ(memory->m_TransitionId, 0u);
    // The any-state transition could not compete in the first step. Now its condition holds while
    // the blend runs, and without the atomic flag it would interrupt.
    values->m_BoolValues[2] = true;
    Step(0.1f);
    EXPECT_EQ(memory->m_TransitionId, 0u);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    EXPECT_FALSE(memory->m_InInterruptedTransition);
}

TEST_F(StateMachineFixture, DuringAnyStateTransitionTwoOnlyTheFirstTwoAnyStateTransitionsInterrupt)
{
    // Any-state transition k leads to state k + 1 when int == k; the first
    // state's own transition to state 5 when the bool is set.
    std::vector<TransitionConstant*> anyState;
    for (uint32_t k = 0; k < 4; ++k)
        anyState.push_back(builder.Transition(k + 1, {builder.Condition(kConditionEquals, kIntId, float(k))}, 1.0f));
    std::vector<StateConstant*> states = {
        builder.ClipState(0, {builder.Transition(5, {builder.Condition(kConditionIf, kBoolId)}, 1.0f)})};
    for (uint32_t s = 1; s <= 5; ++s)
        states.push_back(builder.ClipState(0));
    // Ids from 20000 on are indices into the any-state list. Transition 2 is running: 0 and 1 come
    // before it and may replace it, 3 comes after it and may not. With the int at -1 no any-state
    // condition holds, which leaves the state's own transition alone to try, and that must not
    // interrupt either.
    const struct {
        const char* name;
        int32_t intValue;
        bool boolValue;
        uint32_t transitionId;
    } cases[] = {
        {"any-state 0", 0, false, 20000},
        {"any-state 1", 1, false, 20001},
        {"any-state 3", 3, false, 20002},
        {"state transition", -1, true, 20002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bind(builder.Machine(states, anyState));
        values->m_BoolValues[0] = false;
        // Meets only any-state transition 2, so each case starts from the same running transition.
        // Set before the first step, since Bind does not reset the values the last case left.
        values->m_IntValues[0] = 2;
        Step(0.1f);
        ASSERT_EQ(memory->m_TransitionId, 20002u);
        values->m_IntValues[0] = c.intValue;
        values->m_BoolValues[0] = c.boolValue;
        Step(0.1f);
        EXPECT_EQ(memory->m_TransitionId, c.transitionId);
        EXPECT_EQ(memory->m_InInterruptedTransition, c.transitionId != 20002u);
    }
}

TEST_F(StateMachineFixture, DuringAStateTransitionOnlyEarlierOnesAndAnyStateOnesInterrupt)
{
    std::vector<TransitionConstant*> own;
    for (uint32_t k = 0; k < 3; ++k)
        own.push_back(builder.Transition(k + 1, {builder.Condition(kConditionEquals, kIntId, float(k))}, 1.0f));
    const std::vector<StateConstant*> states = {builder.ClipState(0, own), builder.ClipState(0), builder.ClipState(0),
                                                builder.ClipState(0), builder.ClipState(0)};
    const std::vector<TransitionConstant*> anyState = {
        builder.Transition(4, {builder.Condition(kConditionIf, kBoolId)}, 1.0f)};
    // Own transition 1 is running. Number 0 comes earlier in the list and interrupts, 2 comes
    // later and does not. The any-state transition interrupts although its id is larger, so order
    // is not simply a comparison of ids.
    const struct {
        int32_t intValue;
        bool boolValue;
        uint32_t transitionId;
    } cases[] = {{0, false, 0}, {2, false, 1}, {-1, true, 20000}};
    for (const auto& c : cases) {
        Bind(builder.Machine(states, anyState));
        values->m_BoolValues[0] = false;
        values->m_IntValues[0] = 1;
        Step(0.1f);
        ASSERT_EQ(memory->m_TransitionId, 1u);
        values->m_IntValues[0] = c.intValue;
        values->m_BoolValues[0] = c.boolValue;
        Step(0.1f);
        EXPECT_EQ(memory->m_TransitionId, c.transitionId) << c.intValue;
    }
}

TEST_F(StateMachineFixture, ATriggerIsConsumedWhenItsTransitionCompletes)
{
    // The trigger is set once and not touched again by the test.
    values->m_BoolValues[1] = true;
    Bind(builder.Machine(
        {builder.ClipState(0, {builder.Transition(1, {builder.Condition(kConditionIf, kTriggerId)}, 0.25f)}),
         builder.ClipState(1)}));
    Step(0.1f);
    ASSERT_TRUE(memory->m_InTransition);
    Step(0.1f);
    EXPECT_EQ(consumed[1], 0);
    // Blending for 0.25 s after the step that takes the transition, the progress is 0.4, 0.8 and
    // then past 1, so completion falls on the fourth step. Consuming the trigger earlier would use
    // it up for a transition that may still be interrupted.
    Step(0.1f);
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(consumed[1], 1);
    // A bool read by a completed transition is not a trigger.
    EXPECT_EQ(consumed[0], 0);
}

TEST_F(StateMachineFixture, AGotoRequestStartsTheStateAtItsTime)
{
    Bind(builder.Machine({builder.ClipState(0), builder.ClipState(1)}));
    Step(0.1f);
    // 601 is the path id of the second state. A duration of 0 switches at once, but unlike a
    // conditional transition of duration 0, the destination also advances by the time of this
    // step.
    Goto(601, 0.25f);
    Step(0.5f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_FALSE(memory->m_ActiveGotoState);
    EXPECT_FLOAT_EQ(output->m_BlendFactor, 1.0f);
    // 0.5 s of the 2 s state.
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.25f + 0.25f);
}

TEST_F(StateMachineFixture, AGotoRequestWithADurationBlendsAndBlocksTheSearch)
{
    values->m_BoolValues[0] = true;
    Bind(builder.Machine({builder.ClipState(0, {builder.Transition(2, {builder.Condition(kConditionIf, kBoolId)})}),
                          builder.ClipState(1), builder.ClipState(3)}));
    // Uses the name id this time. The current state's own transition has its condition met from
    // the start, so it would be taken if the request did not keep the machine from searching.
    Goto(501, 0.0f, 0.5f, 0.0f);
    Step(0.1f);
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(memory->m_TransitionId, kGotoTransitionId);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    // A requested transition progresses in the very step that starts it: 0.1 s over 0.5 of a 1 s
    // state is 0.2. A conditional one starts at 0.
    EXPECT_NEAR(output->m_BlendFactor, 0.2f, 1e-5f);
    Step(0.1f);
    EXPECT_EQ(memory->m_TransitionId, kGotoTransitionId);
    EXPECT_NEAR(output->m_BlendFactor, 0.4f, 1e-5f);
}

TEST_F(StateMachineFixture, AGotoToAnUnknownStateStaysPending)
{
    Bind(builder.Machine({builder.ClipState(0), builder.ClipState(1)}));
    // No state has this id. The request must stay pending across both steps and not disturb
    // playback, which goes on for 0.2 s.
    Goto(12345, 0.5f);
    Step(0.1f);
    Step(0.1f);
    EXPECT_TRUE(memory->m_ActiveGotoState);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(memory->m_CurrentStateIndex, 0u);
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, 0.2f, 1e-6f);
}

TEST_F(StateMachineFixture, AStateOfSpeedZeroKeepsItsTime)
{
    // Clip 2 lasts 0 s; a state without a tree lasts nothing either.
    StateConstant* noTree = builder.State({{nullptr, {}, 0}}, {}, 0.0f);
    const struct {
        const char* name;
        StateConstant* state;
    } cases[] = {{"leaf of length 0", builder.ClipState(2, {}, 0.0f)},
                 {"leaf of length 1", builder.ClipState(0, {}, 0.0f)},
                 {"no tree", noTree}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bind(builder.Machine({c.state}));
        // A time other than 0, so that a reset to the start would show.
        memory->m_CurrentStatePreviousTime = 0.3f;
        for (int i = 0; i < 5; ++i) {
            Step(0.1f);
            // Compared exactly, since the time has to pass through unchanged. A division by the
            // zero speed or the zero length would give an infinity or NaN here, and both fail the
            // comparison.
            EXPECT_EQ(output->m_CurrentState.m_NormalizedTime, 0.3f);
            EXPECT_EQ(output->m_CurrentState.m_PreviousNormalizedTime, 0.3f);
        }
        EXPECT_EQ(memory->m_CurrentStatePreviousTime, 0.3f);
    }
}

TEST_F(StateMachineFixture, LeavingAStateOfSpeedZeroGivesTheDestinationAFiniteTime)
{
    values->m_BoolValues[0] = true;
    Bind(builder.Machine(
        {builder.ClipState(2, {builder.Transition(1, {builder.Condition(kConditionIf, kBoolId)}, 0.0f, 0.5f)}, 0.0f),
         builder.ClipState(1)}));
    Step(0.1f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.5f);
    // The source has neither length nor speed to turn a time into seconds. A NaN or infinity in
    // the overshoot would enter the destination's time and stay there, as each step continues from
    // the last.
    EXPECT_TRUE(std::isfinite(request.m_TimeOvershoot));
    Step(0.2f);
    // The destination runs normally from its offset: 0.5 plus 0.2 s of 2 s.
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.6f);
}

TEST_F(StateMachineFixture, ALeafOfLengthZeroAdvancesAsIfItLastedASecond)
{
    Bind(builder.Machine({builder.ClipState(2)}));
    Step(0.25f);
    // The reported duration remains the real 0, even though the time moves on as in a 1 s state.
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_Duration, 0.0f);
    EXPECT_FLOAT_EQ(output->m_CurrentState.m_NormalizedTime, 0.25f);
}

TEST_F(StateMachineFixture, AMachineWithoutStatesPlaysNothing)
{
    Bind(builder.Machine({}));
    // A leftover weight, so that the 0 below must have been written by the step and not merely be
    // the initial value.
    memory->m_MotionSetAutoWeightArray[0] = 1.0f;
    Step(0.1f);
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_EQ(CurrentLeaves().m_Count, 0u);
    EXPECT_EQ(output->m_BlendFactor, 0.0f);
}

TEST_F(StateMachineFixture, EvaluationAllocatesNothing)
{
    values->m_BoolValues[0] = true;
    Bind(builder.Machine(
        {builder.ClipState(0, {builder.Transition(1, {builder.Condition(kConditionIf, kBoolId)}, 0.5f)}),
         builder.ClipState(1)}));
    // Counted after Bind, because building and binding do allocate. The twenty steps pass through
    // plain playback, the taking of a transition, its blend and its completion.
    const int before = builder.allocator.allocations;
    for (int i = 0; i < 20; ++i)
        Step(0.1f);
    EXPECT_EQ(builder.allocator.allocations, before);
}

// ---- motion sets ----

TEST_F(StateMachineFixture, SynchronisedMotionSetsShareTheTimingByWeight)
{
    // Motion set 0 plays clip 1 (2 s), motion set 1 clip 3 (4 s).
    StateConstant* both = builder.State(
        {{builder.Tree({builder.Leaf(11)}), {11}, 1}, {builder.Tree({builder.Leaf(13)}), {13}, 3}}, {});
    StateConstant* baseOnly =
        builder.State({{builder.Tree({builder.Leaf(11)}), {11}, 1}, {nullptr, {}, 0}}, {});
    // The duration goes from the first set's 2 s to the second's 4 s with the second's weight: at
    // 0.5 it is 3 s. A set in which the state has no tree has no say, so baseOnly keeps 2 s at the
    // same weight.
    const struct {
        StateConstant* state;
        float syncWeight;
        float duration;
    } cases[] = {{both, 0.0f, 2.0f}, {both, 0.5f, 3.0f}, {both, 1.0f, 4.0f}, {baseOnly, 0.5f, 2.0f}};
    for (const auto& c : cases) {
        Bind(builder.Machine({c.state}, {}, 0, 2));
        motionSetWeights = {1.0f, c.syncWeight};
        Step(0.1f);
        EXPECT_FLOAT_EQ(output->m_CurrentState.m_Duration, c.duration) << c.syncWeight;
        // The automatic weight depends on whether the state plays anything in the set, not on the
        // weight passed in, so it is 1 for `both` even at weight 0.
        EXPECT_EQ(memory->m_MotionSetAutoWeightArray[1], c.state == both ? 1.0f : 0.0f);
    }
}

TEST_F(StateMachineFixture, AMotionSetOnlyOneSideOfATransitionPlaysFollowsTheBlend)
{
    values->m_BoolValues[0] = true;
    StateConstant* from = builder.State(
        {{builder.Tree({builder.Leaf(10)}), {10}, 0}, {builder.Tree({builder.Leaf(11)}), {11}, 1}},
        {builder.Transition(1, {builder.Condition(kConditionIf, kBoolId)}, 0.5f)});
    StateConstant* to = builder.State({{builder.Tree({builder.Leaf(10)}), {10}, 0}, {nullptr, {}, 0}}, {});
    Bind(builder.Machine({from, to}, {}, 0, 2));
    Step(0.1f);
    // The first step takes the transition, the second adds 0.1 s over 0.5 of the source. The
    // source counts as 1 s long, since the 2 s clip in motion set 1 has weight 0.
    Step(0.1f);
    ASSERT_NEAR(output->m_BlendFactor, 0.2f, 1e-5f);
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[0], 1.0f);
    // The destination has nothing in motion set 1, so the set fades out with the blend, 1 - 0.2.
    // Both sides play set 0, which therefore stays at 1.
    EXPECT_NEAR(memory->m_MotionSetAutoWeightArray[1], 0.8f, 1e-5f);
}

TEST_F(StateMachineFixture, LeavesFindTheirClipsInTheIdOrder)
{
    // A 1D tree of three leaves at 0.5 between the first two; the ids map
    // them onto clips 1, 2 and 3.
    values->m_FloatValues[0] = 0.5f;
    BlendTreeConstant* tree = builder.Tree({builder.Node1d({0, 1, 2}, {1, 2, 3}, kFloatId), builder.Leaf(20),
                                            builder.Leaf(21), builder.Leaf(22)});
    StateConstant* state = builder.State({{tree, {20, 21, 22}, 1}}, {});
    // Mirroring and cycle offset are set on the state and have to arrive at its leaves.
    state->m_Mirror = true;
    state->m_CycleOffset = 0.25f;
    Bind(builder.Machine({state}));
    Step(0.1f);
    // The third leaf has no weight at 0.5 and is left out, so the arrays hold only the two that
    // count.
    ASSERT_EQ(CurrentLeaves().m_Count, 2u);
    EXPECT_EQ(CurrentLeaves().m_ClipIndexArray[0], 1);
    // Id 21 is at position 1 of the ids; with the index offset of 1 that is clip 2.
    EXPECT_EQ(CurrentLeaves().m_ClipIndexArray[1], 2);
    EXPECT_FLOAT_EQ(CurrentLeaves().m_WeightArray[0], 0.5f);
    EXPECT_EQ(CurrentLeaves().m_MirrorArray[0], 1);
    EXPECT_FLOAT_EQ(CurrentLeaves().m_CycleOffsetArray[1], 0.25f);
    // A leaf whose id is missing ends the motion set's leaves.
    StateConstant* missing = builder.State({{tree, {20, 99}, 1}}, {});
    Bind(builder.Machine({missing}));
    Step(0.1f);
    EXPECT_EQ(CurrentLeaves().m_Count, 1u);
}

// ---- lookups ----

TEST_F(StateMachineFixture, FindStateIndexMatchesPathOrNameIds)
{
    // The third state plays clip 3, so its ids end in 3 while its index is 2; returning the clip
    // in place of the index would fail.
    StateMachineConstant* constant =
        builder.Machine({builder.ClipState(0), builder.ClipState(1), builder.ClipState(3)});
    EXPECT_EQ(FindStateIndex(*constant, 501), 1);
    EXPECT_EQ(FindStateIndex(*constant, 603), 2);
    EXPECT_EQ(FindStateIndex(*constant, 7), -1);
    // Id 0 must not match anything in a machine without states.
    EXPECT_EQ(FindStateIndex(*builder.Machine({}), 0), -1);
}

TEST_F(StateMachineFixture, GetTransitionConstantReadsTheIdRanges)
{
    TransitionConstant* own0 = builder.Transition(0, {});
    TransitionConstant* own1 = builder.Transition(0, {});
    TransitionConstant* any0 = builder.Transition(0, {});
    StateConstant* state = builder.ClipState(0, {own0, own1});
    StateMachineConstant* constant = builder.Machine({state}, {any0});
    // Ids below 20000 index the state's own list and those from 20000 on the any-state list. An id
    // past the end of its list gives null, as 2 and 20001 do here, and so does 30000.
    EXPECT_EQ(GetTransitionConstant(*constant, *state, 0), own0);
    EXPECT_EQ(GetTransitionConstant(*constant, *state, 1), own1);
    EXPECT_EQ(GetTransitionConstant(*constant, *state, 2), nullptr);
    EXPECT_EQ(GetTransitionConstant(*constant, *state, 20000), any0);
    EXPECT_EQ(GetTransitionConstant(*constant, *state, 20001), nullptr);
    EXPECT_EQ(GetTransitionConstant(*constant, *state, 30000), nullptr);
}

// ---- creation ----

TEST(StateMachineCreationTests, InitStateConstantHasTheDefaults)
{
    CountingAllocator heap;
    StateConstant* state = InitStateConstant(heap, 16);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_TransitionConstantCount, 0u);
    EXPECT_EQ(state->m_BlendTreeCount, 0u);
    EXPECT_EQ(state->m_NameID, 0u);
    EXPECT_EQ(state->m_PathID, 0u);
    EXPECT_EQ(state->m_TagID, 0u);
    EXPECT_EQ(state->m_Speed, 1.0f);
    EXPECT_EQ(state->m_CycleOffset, 0.0f);
    EXPECT_TRUE(state->m_IKOnFeet);
    EXPECT_FALSE(state->m_Loop);
    EXPECT_FALSE(state->m_Mirror);
    // A new state has no arrays yet, so it is a single block and freeing the record is enough.
    heap.Deallocate(state);
}

TEST_F(StateMachineFixture, AnOutputForNoClipsHasNoLeafArrays)
{
    StateMachineConstant* constant = builder.Machine({builder.ClipState(0)}, {}, 0, 2);
    StateMachineOutput* empty = CreateStateMachineOutput(*constant, 0, builder.allocator);
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->m_MotionSetCount, 2u);
    // Each motion set still has its leaf set; only the arrays inside it, which are sized by the
    // number of clips, are null.
    EXPECT_TRUE(empty->m_CurrentState.m_LeafSetArray[1].m_WeightArray.IsNull());
    EXPECT_TRUE(empty->m_NextState.m_LeafSetArray[0].m_ClipIndexArray.IsNull());
    DestroyStateMachineOutput(empty, builder.allocator);
    // Each destroy function accepts null, which lets code release the result of a failed creation
    // without asking. The last call passes a count of 3 with a null array, so the pointer has to
    // be checked before the count is used.
    DestroyStateMachineOutput(nullptr, builder.allocator);
    DestroyStateMachineWorkspace(nullptr, builder.allocator);
    DestroyStateMachineMemory(nullptr, builder.allocator);
    DestroyMotionSetBlendTreeBlocks(nullptr, 3, builder.allocator);
}

// Fails every request after the first `left`.
struct FailingAllocator final : memory::Allocator {
    // Shared by successive failing allocators, so the count of live blocks lives here and outlasts
    // each of them.
    CountingAllocator& heap;
    int left;
    FailingAllocator(CountingAllocator& h, int l) : heap(h), left(l) {}
    void* Allocate(std::size_t size, std::size_t align) override
    {
        // The counter goes on falling below 0, so once a request has failed, all later ones fail
        // too.
        return left-- > 0 ? heap.Allocate(size, align) : nullptr;
    }
    // Releases are passed on even after a failure, since a creator needs them to undo its work.
    void Deallocate(void* p) override { heap.Deallocate(p); }
};

TEST_F(StateMachineFixture, AFailedCreationReleasesWhatItMade)
{
    StateMachineConstant* constant = builder.Machine({builder.ClipState(0), builder.ClipState(1)}, {}, 0, 2);
    // Separate from the allocator that holds the machine constant, so live blocks here belong to
    // the creation under test alone.
    CountingAllocator heap;
    const struct {
        const char* name;
        // A plain function pointer is enough, because the creators below capture nothing and take
        // all they need as arguments.
        bool (*create)(const StateMachineConstant&, uint32_t, memory::Allocator&);
    } creators[] = {
        {"memory",
         [](const StateMachineConstant& c, uint32_t, memory::Allocator& a) {
             StateMachineMemory* made = CreateStateMachineMemory(c, a);
             // Also runs when the creation has returned null.
             DestroyStateMachineMemory(made, a);
             return made != nullptr;
         }},
        {"workspace",
         [](const StateMachineConstant& c, uint32_t clips, memory::Allocator& a) {
             StateMachineWorkspace* made = CreateStateMachineWorkspace(c, clips, a);
             DestroyStateMachineWorkspace(made, a);
             return made != nullptr;
         }},
        {"output",
         [](const StateMachineConstant& c, uint32_t clips, memory::Allocator& a) {
             StateMachineOutput* made = CreateStateMachineOutput(c, clips, a);
             DestroyStateMachineOutput(made, a);
             return made != nullptr;
         }},
        {"state", [](const StateMachineConstant&, uint32_t, memory::Allocator& a) {
             StateConstant* made = InitStateConstant(a, 8);
             if (made != nullptr)
                 a.Deallocate(made);
             return made != nullptr;
         }},
    };
    for (const auto& creator : creators) {
        SCOPED_TRACE(creator.name);
        bool made = false;
        // Allows one more allocation per round, so that creation fails at its first request, then
        // its second, and so on until it succeeds. The limit of 100 ends the loop should a creator
        // never succeed.
        for (int left = 0; !made && left < 100; ++left) {
            FailingAllocator failing(heap, left);
            made = creator.create(*constant, 3, failing);
            // Holds in the successful round as well, because the creator destroys what it made
            // before returning.
            EXPECT_EQ(heap.LiveBlocks(), 0u) << left;
        }
        // Without this, a creator that returns null in every round would pass.
        EXPECT_TRUE(made);
    }
}

// ---- the controller step ----

// A controller of one state machine, a base layer and a layer synchronised
// to it, bound to an avatar without parts.
struct ControllerFixture : StateMachineFixture {
    ControllerConstant* controller = nullptr;
    AvatarConstant* avatar = nullptr;
    ControllerMemory* controllerMemory = nullptr;
    ControllerWorkspace* controllerWorkspace = nullptr;
    AvatarInput* avatarInput = nullptr;
    AvatarWorkspace* avatarWorkspace = nullptr;
    // One request per layer; entry 0 belongs to the base layer. The avatar input keeps a pointer
    // to the data, so the vector must not be resized after binding.
    std::vector<GotoStateInfo> requests = std::vector<GotoStateInfo>(2, GotoStateInfo{});

    void BindController(StateMachineConstant* stateMachine, bool syncAffectsTiming)
    {
        CountingAllocator& heap = builder.allocator;
        controller = memory::AllocateZeroedRecord<ControllerConstant>(heap, alignof(ControllerConstant));
        LayerConstant* base = InitLayerConstant(heap, alignof(LayerConstant));
        LayerConstant* synced = InitLayerConstant(heap, alignof(LayerConstant));
        // The synchronised layer plays motion set 1 of the shared machine, so machines bound here
        // are built with two motion sets.
        synced->m_StateMachineMotionSetIndex = 1;
        synced->m_SyncedLayerAffectsTiming = syncAffectsTiming;
        synced->m_DefaultWeight = 0.5f;
        builder.Pointers(controller->m_LayerArray, controller->m_LayerCount, std::vector<LayerConstant*>{base, synced});
        builder.Pointers(controller->m_StateMachineArray, controller->m_StateMachineCount,
                         std::vector<StateMachineConstant*>{stateMachine});
        // The parameter ids are the fixture's, but the controller step works on
        // controllerMemory->m_Values. Setting the fixture's own `values` has no effect here.
        controller->m_Values.Set(parameters);
        ValueArray* defaults = CreateValueArray(*parameters, heap);
        controller->m_DefaultValues.Set(defaults);
        avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), heap);
        ValueArrayConstant* bindings = evaluation_test::MakeConstant({kFloatType}, heap);
        // The layers, state machines and values must be in place by now, since memory and
        // workspace are created from the finished controller.
        controllerMemory = CreateControllerMemory(*controller, *avatar, *bindings, heap);
        controllerWorkspace = CreateControllerWorkspace(*controller, *avatar, ClipCount(), *bindings, heap);
        avatarInput = CreateAvatarInput(heap);
        avatarWorkspace = CreateAvatarWorkspace(*avatar, heap);
        ASSERT_NE(controllerMemory, nullptr);
        ASSERT_NE(controllerWorkspace, nullptr);
        ASSERT_NE(avatarInput, nullptr);
        ASSERT_NE(avatarWorkspace, nullptr);
        avatarInput->m_GotoStateInfos.Set(requests.data());
        avatarWorkspace->m_ControllerWorkspace.Set(controllerWorkspace);
        // Lets tests read the same members as in the plain fixture. The inherited machine and
        // workspace stay null, so after this use ControllerStep and not Step.
        memory = controllerMemory->m_StateMachineMemory[0].Get();
        output = controllerWorkspace->m_StateMachineOutput[0].Get();
    }

    void ControllerStep(float dt)
    {
        avatarInput->m_DeltaTime = dt;
        EvaluateControllerStateMachines(*avatarInput, *avatarWorkspace, *controllerMemory, *controller,
                                        clipList.data(), ClipCount());
    }
};

TEST_F(ControllerFixture, ATriggerStaysSetUntilItsTransitionCompletes)
{
    BindController(builder.Machine({builder.ClipState(0, {builder.Transition(
                                                             1, {builder.Condition(kConditionIf, kTriggerId)}, 0.25f)}),
                                    builder.ClipState(1)},
                                   {}, 0, 2),
                   false);
    // The controller's own parameter values, which the step both reads and clears triggers in.
    ValueArray& parameterValues = *controllerMemory->m_Values;
    parameterValues.m_BoolValues[1] = true;
    ControllerStep(0.1f);
    ASSERT_TRUE(memory->m_InTransition);
    ControllerStep(0.1f);
    ControllerStep(0.1f);
    // The blend is at 0.8 after three steps. The trigger has to remain set until the fourth
    // completes the transition, and the controller then clears the parameter itself.
    EXPECT_TRUE(parameterValues.m_BoolValues[1]);
    ControllerStep(0.1f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(parameterValues.m_BoolValues[1]);
}

TEST_F(ControllerFixture, AGotoRequestOfTheOwningLayerIsHonoured)
{
    BindController(builder.Machine({builder.ClipState(0), builder.ClipState(1)}, {}, 0, 2), false);
    requests[0] = {601, 0.25f, 0.0f, 0.0f, 0.0f};
    // Set by hand, because Goto fills the fixture's single request and not the per-layer ones.
    memory->m_ActiveGotoState = true;
    ControllerStep(0.5f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    // The requested 0.25 plus 0.5 s of the 2 s state.
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.5f);
    // Foot IK is on by default in a state and reaches the avatar workspace from there.
    EXPECT_TRUE(avatarWorkspace->m_FootIK);
}

TEST_F(ControllerFixture, ASynchronisedLayerCountsInTheTimingOnlyWhenAskedTo)
{
    // Motion set 1 plays clip 3 (4 s) beside motion set 0's clip 1 (2 s);
    // the synchronised layer weighs 0.5.
    for (const bool affects : {false, true}) {
        StateConstant* state = builder.State(
            {{builder.Tree({builder.Leaf(11)}), {11}, 1}, {builder.Tree({builder.Leaf(13)}), {13}, 3}}, {});
        // Turned off to show that the workspace flag follows the state; it would otherwise be on
        // by default.
        state->m_IKOnFeet = false;
        BindController(builder.Machine({state}, {}, 0, 2), affects);
        ControllerStep(0.3f);
        // When the layer counts, its default weight of 0.5 puts the duration halfway between 2 s
        // and 4 s. Otherwise the base layer's 2 s stand.
        EXPECT_FLOAT_EQ(output->m_CurrentState.m_Duration, affects ? 3.0f : 2.0f);
        EXPECT_FALSE(avatarWorkspace->m_FootIK);
    }
}

} // namespace
