/*
 * Builds animator controllers in memory, writes them to bytes, reads them back and checks that the
 * result has the same bytes, the same fields and the same playback. ControllerBuilder makes one
 * reference controller; the tests either use it as it is or damage it, in memory or in the written
 * bytes, and then expect a refusal with one logged error. Read results live in a separate counting
 * allocator, so a test can check that destroying them leaves no block behind. Other tests compare
 * the type tree's paths and type names with a table, and check that renamed fields still resolve.
 * Many expected numbers follow from the builder's formulas, so a change there must be carried into
 * the checks and the damage cases.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/AnimatorBlocks.h"
#include "Runtime/animation/evaluation/AvatarTransfer.h"
#include "Runtime/animation/evaluation/ControllerTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/animation/evaluation/BlendTreeTestSupport.h"
#include "tests/animation/evaluation/ControllerFixture.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/TransferTestSupport.h"
#include "tests/persistence/TypeTreeConversionCheck.h"

using namespace gaitwork;

// Helpers in a namespace of their own: the folder's test files may share a unit.
namespace controller_transfer_tests {

using evaluation_test::Bytes;
using evaluation_test::CountingAllocator;
using evaluation_test::RefusedField;
using evaluation_test::TreeBuilder;

// Controllers built in code from the tree builder's allocator.
struct ControllerBuilder {
    TreeBuilder trees;
    // Refers to the allocator inside trees, so trees must stay declared above it: members are
    // initialised in order of declaration.
    memory::Allocator& allocator = trees.allocator;

    // Fields a caller does not set stay zero, and the tests rely on it: a layer without a mask, a
    // state without trees and the wholly empty controller are just blocks nobody filled in.
    template <class Block>
    Block* New()
    {
        return memory::AllocateZeroedRecord<Block>(allocator, alignof(Block));
    }
    // Fills a counted array of block pointers. The count is usually the field beside the array in
    // the owning block, so both change together. The same block may appear more than once; the
    // transition limit case lists one transition thousands of times.
    template <class Block>
    void Blocks(uint32_t& count, OffsetPtr<OffsetPtr<Block>>& array, const std::vector<Block*>& blocks)
    {
        count = static_cast<uint32_t>(blocks.size());
        trees.Zeroed(array, count);
        // Each pointer is set in its final slot, after the array exists, instead of being copied
        // in from a temporary array.
        for (uint32_t i = 0; i < count; ++i)
            array[i].Set(blocks[i]);
    }
    // Counterpart of Blocks for plain values stored in the array itself. Called again on a filled
    // field, it replaces both count and array, which the case with too many blend tree indices
    // uses.
    template <class T>
    void Values(uint32_t& count, OffsetPtr<T>& array, const std::vector<T>& values)
    {
        count = static_cast<uint32_t>(values.size());
        // With no values the array field is left as it was, which is null in a fresh block.
        if (count > 0)
            trees.Array(array, values);
    }

    // The arguments follow the field order of ConditionConstant. An exit time condition uses only
    // exitTime and passes 0 for id and threshold; a parameter condition names its parameter by id,
    // 200 to 203 in Controller.
    ConditionConstant* Condition(uint32_t mode, uint32_t id, float threshold, float exitTime)
    {
        auto* condition = New<ConditionConstant>();
        *condition = ConditionConstant{mode, id, threshold, exitTime};
        return condition;
    }
    // The destination is a state's index in its state machine and is not checked here, so a bad
    // one reaches the bytes and is left for the reader to refuse.
    TransitionConstant* Transition(uint32_t destination, const std::vector<ConditionConstant*>& conditions,
                                   float duration = 0.25f, bool atomic = false)
    {
        auto* transition = New<TransitionConstant>();
        Blocks(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, conditions);
        transition->m_DestinationState = destination;
        // Derived from the destination alone, so ids repeat: the transition from walk to state 2
        // and the any-state transition to state 2 both get 502.
        transition->m_ID = 500 + destination;
        transition->m_UserID = 7;
        transition->m_TransitionDuration = duration;
        transition->m_TransitionOffset = 0.125f;
        transition->m_Atomic = atomic;
        // Always the opposite of m_Atomic, so a reader that mixed up the two flags would fail the
        // any-state checks, which expect true for one and false for the other.
        transition->m_CanTransitionToSelf = !atomic;
        return transition;
    }
    // One blend tree index and leaf info per motion set; leaf ids k + 10 × tree.
    StateConstant* State(uint32_t pathId, const std::vector<int32_t>& treeIndices,
                         const std::vector<BlendTreeConstant*>& blendTrees,
                         const std::vector<TransitionConstant*>& transitions)
    {
        auto* state = New<StateConstant>();
        Blocks(state->m_TransitionConstantCount, state->m_TransitionConstantArray, transitions);
        // Sets m_BlendTreeCount, which sizes the leaf infos just below, so this must come first.
        // The one count serves both arrays.
        Values(state->m_BlendTreeCount, state->m_BlendTreeConstantIndexArray, treeIndices);
        trees.Zeroed(state->m_LeafInfoArray, state->m_BlendTreeCount);
        for (uint32_t m = 0; m < state->m_BlendTreeCount; ++m) {
            LeafInfoConstant& info = state->m_LeafInfoArray[m];
            // An index of -1 means the state plays nothing on that motion set, and its leaf info
            // keeps zero ids. For m = 1 with a tree the ids are 11, 12 and 13, the numbers Tree2d
            // gives its leaves.
            if (treeIndices[m] >= 0)
                Values(info.m_IDCount, info.m_IDArray, {10u * m + 1, 10u * m + 2, 10u * m + 3});
            // Three slots are set aside per motion set whether or not it has a tree, so motion set
            // 0 starts at 0 and motion set 1 at 3.
            info.m_IndexOffset = 3 * m;
        }
        Blocks(state->m_BlendTreeConstantCount, state->m_BlendTreeConstantArray, blendTrees);
        // One above the path id, so the two fields never hold the same number and a mix-up shows
        // in the checks.
        state->m_NameID = pathId + 1;
        state->m_PathID = pathId;
        state->m_TagID = 33;
        state->m_Speed = -1.5f;
        state->m_CycleOffset = 0.25f;
        state->m_IKOnFeet = true;
        // The three path ids used, 0x100, 0x200 and 0x300 (256, 512 and 768), are all even, so
        // every state loops. Only 768 divides by 3, so only the third state is mirrored.
        state->m_Loop = pathId % 2 == 0;
        state->m_Mirror = pathId % 3 == 0;
        return state;
    }
    // Node 0 is the blend node and its child indices 1, 2 and 3 are positions in the same node
    // list. With four nodes, 4 is the first index out of range.
    BlendTreeConstant* Tree1d()
    {
        return trees.Tree({trees.Node1d({0, 1, 2}, {1, 2, 3}), trees.Leaf(1), trees.Leaf(2), trees.Leaf(3)});
    }
    // Same shape as Tree1d, one blend node and three leaves, but with a two-dimensional blend type
    // and leaf numbers from 11, so the two trees can be told apart after reading.
    BlendTreeConstant* Tree2d()
    {
        return trees.Tree({trees.Node2d(kBlendSimpleDirectional2d, {{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3}),
                           trees.Leaf(11), trees.Leaf(12), trees.Leaf(13)});
    }
    // Most fields derive from motionSet, which makes the two layers differ nearly everywhere.
    // Motion set 1 gives a body mask word0 of 0x12345679, binding 1, blending mode 1, no IK pass
    // and synced timing; motion set 0 gives the reverse flags.
    LayerConstant* Layer(uint32_t stateMachine, uint32_t motionSet, float weight)
    {
        auto* layer = New<LayerConstant>();
        layer->m_StateMachineIndex = stateMachine;
        layer->m_StateMachineMotionSetIndex = motionSet;
        layer->m_BodyMask.word0 = 0x12345678u + motionSet;
        layer->m_BodyMask.word1 = 0x05u;
        layer->m_Binding = motionSet;
        layer->m_LayerBlendingMode = static_cast<int32_t>(motionSet);
        layer->m_DefaultWeight = weight;
        layer->m_IKPass = motionSet == 0;
        layer->m_SyncedLayerAffectsTiming = motionSet != 0;
        return layer;
    }

    // Two layers on one state machine of two motion sets (the second layer
    // synchronised, with a skeleton mask); three states, any-state
    // transitions; float, int, bool and trigger parameters with defaults.
    ControllerConstant* Controller()
    {
        auto* controller = New<ControllerConstant>();
        // State machine 0, motion set 1: this layer plays the same states as the base layer but
        // takes the second blend tree index of each.
        LayerConstant* synced = Layer(0, 1, 0.5f);
        auto* mask = New<SkeletonMask>();
        mask->m_Count = 2;
        trees.Array(mask->m_Data, std::vector<SkeletonMaskElement>{{0xAAu, 1.0f}, {0xBBu, 0.25f}});
        synced->m_SkeletonMask.Set(mask);
        Blocks(controller->m_LayerCount, controller->m_LayerArray, {Layer(0, 0, 1.0f), synced});

        auto* stateMachine = New<StateMachineConstant>();
        // Walk has a tree on both motion sets. It goes to run when parameter 200 is above 0.5, and
        // to jump when the exit time of 0.9 is reached and trigger 203 is set; both conditions sit
        // in one transition.
        StateConstant* walk = State(0x100, {0, 1}, {Tree1d(), Tree2d()},
                                    {Transition(1, {Condition(kConditionGreater, 200, 0.5f, 0)}),
                                     Transition(2, {Condition(kConditionExitTime, 0, 0, 0.9f),
                                                    Condition(kConditionIf, 203, 0, 0)})});
        // Run has one tree, on the first motion set only, and an unconditional transition back to
        // walk. Its empty condition list covers the zero count inside a transition.
        StateConstant* run = State(0x200, {0, -1}, {Tree1d()}, {Transition(0, {})});
        // Jump has two indices of -1 and no trees or transitions.
        // LeafInfosNotOnePerBlendTreeIndexKeepTheSmallerCount finds this state in the bytes by
        // that pattern, so no earlier state may have two indices of -1 as well.
        StateConstant* jump = State(0x300, {-1, -1}, {}, {});
        Blocks(stateMachine->m_StateConstantCount, stateMachine->m_StateConstantArray, {walk, run, jump});
        Blocks(stateMachine->m_AnyStateTransitionConstantCount, stateMachine->m_AnyStateTransitionConstantArray,
               {Transition(2, {Condition(kConditionEquals, 201, 3, 0)}, 0, true)});
        // Starts in run, not in the first state, so a default state that was lost and read as 0
        // would be noticed.
        stateMachine->m_DefaultState = 1;
        // Must agree with the two layers that play this state machine; the reader refuses the
        // controller when they differ, as the damage case that drops a layer shows.
        stateMachine->m_MotionSetCount = 2;
        Blocks(controller->m_StateMachineCount, controller->m_StateMachineArray, {stateMachine});

        ValueArrayConstant* parameters =
            evaluation_test::MakeConstant({kFloatType, kIntType, kBoolType, kTriggerType}, allocator);
        // The float gets id 200, the int 201, the bool 202 and the trigger 203, the ids the
        // conditions above refer to.
        for (uint32_t i = 0; i < parameters->m_Count; ++i)
            parameters->m_ValueArray[i].m_ID = 200 + i;
        // Sized from the parameters, so it must follow them. The trigger is stored among the
        // bools, so there is one float, one int and two bools.
        ValueArray* defaults = CreateValueArray(*parameters, allocator);
        defaults->m_FloatValues[0] = 0.75f;
        defaults->m_IntValues[0] = -4;
        defaults->m_BoolValues[0] = true;
        controller->m_Values.Set(parameters);
        controller->m_DefaultValues.Set(defaults);
        return controller;
    }
};

// Reads only the first length bytes, which lets a test cut the data short without copying it. The
// result belongs to the caller, who frees it with DestroyControllerConstant and the same
// allocator.
ControllerConstant* ReadController(const Bytes& bytes, std::size_t length, memory::Allocator& allocator)
{
    return evaluation_test::Read<ControllerConstant>(bytes, length, allocator, ReadControllerConstant);
}

// Goes through the same ControllerConstantTransfer view that the type tree test describes, so
// bytes and type tree come from one list of fields.
Bytes WriteController(ControllerConstant& controller)
{
    return evaluation_test::Write(ControllerConstantTransfer{controller});
}

// The prefix is matched against the logged error. The truncation test passes none, because the
// field at which the bytes run out changes with the length.
void ExpectControllerRefused(const Bytes& bytes, std::size_t length, const std::string& prefix = "")
{
    evaluation_test::ExpectRefusedWithOneError<ControllerConstant>(bytes, length, ReadControllerConstant, prefix);
}

class ControllerTransferTest : public ::testing::Test {
protected:
    // Runs after the fixture and its builder are constructed, so a member added here must not need
    // the thread's allocation state in its constructor.
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
    ControllerBuilder builder;
};

// What the reader built writes the same bytes, and holds what was built.
TEST_F(ControllerTransferTest, WrittenControllerReadsBackToTheSameBytesAndFields)
{
    ControllerConstant* controller = builder.Controller();
    const Bytes bytes = WriteController(*controller);
    CountingAllocator target;
    ControllerConstant* read = ReadController(bytes, bytes.size(), target);
    ASSERT_NE(read, nullptr);
    // Writing the read controller again compares every stored field at once. It can't show a field
    // that the transfer leaves out altogether; the field checks below cover part of that.
    const Bytes again = WriteController(*read);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));

    ASSERT_EQ(read->m_LayerCount, 2u);
    const LayerConstant& synced = *read->m_LayerArray[1];
    EXPECT_EQ(synced.m_StateMachineMotionSetIndex, 1u);
    // 0x12345678 plus motion set 1.
    EXPECT_EQ(synced.m_BodyMask.word0, 0x12345679u);
    EXPECT_EQ(synced.m_BodyMask.word1, 0x05u);
    ASSERT_FALSE(synced.m_SkeletonMask.IsNull());
    ASSERT_EQ(synced.m_SkeletonMask->m_Count, 2u);
    EXPECT_EQ(synced.m_SkeletonMask->m_Data[1].m_PathHash, 0xBBu);
    EXPECT_EQ(synced.m_SkeletonMask->m_Data[1].m_Weight, 0.25f);
    EXPECT_EQ(synced.m_LayerBlendingMode, 1);
    EXPECT_EQ(synced.m_DefaultWeight, 0.5f);
    EXPECT_FALSE(synced.m_IKPass);
    EXPECT_TRUE(synced.m_SyncedLayerAffectsTiming);
    // A layer without a skeleton mask reads back with an empty one.
    ASSERT_FALSE(read->m_LayerArray[0]->m_SkeletonMask.IsNull());
    EXPECT_EQ(read->m_LayerArray[0]->m_SkeletonMask->m_Count, 0u);

    ASSERT_EQ(read->m_StateMachineCount, 1u);
    const StateMachineConstant& stateMachine = *read->m_StateMachineArray[0];
    EXPECT_EQ(stateMachine.m_DefaultState, 1u);
    EXPECT_EQ(stateMachine.m_MotionSetCount, 2u);
    ASSERT_EQ(stateMachine.m_StateConstantCount, 3u);
    const StateConstant& walk = *stateMachine.m_StateConstantArray[0];
    EXPECT_EQ(walk.m_PathID, 0x100u);
    EXPECT_EQ(walk.m_NameID, 0x101u);
    EXPECT_EQ(walk.m_Speed, -1.5f);
    EXPECT_TRUE(walk.m_Loop);
    EXPECT_FALSE(walk.m_Mirror);
    EXPECT_TRUE(stateMachine.m_StateConstantArray[2]->m_Mirror);
    ASSERT_EQ(walk.m_BlendTreeCount, 2u);
    EXPECT_EQ(walk.m_BlendTreeConstantIndexArray[1], 1);
    ASSERT_EQ(walk.m_LeafInfoArray[1].m_IDCount, 3u);
    // Third id of motion set 1: 10 × 1 + 3 = 13. Its offset, checked next, is 3 × 1 = 3.
    EXPECT_EQ(walk.m_LeafInfoArray[1].m_IDArray[2], 13u);
    EXPECT_EQ(walk.m_LeafInfoArray[1].m_IndexOffset, 3u);
    ASSERT_EQ(walk.m_BlendTreeConstantCount, 2u);
    EXPECT_EQ(walk.m_BlendTreeConstantArray[1]->m_NodeArray[0]->m_BlendType, kBlendSimpleDirectional2d);
    ASSERT_EQ(walk.m_TransitionConstantCount, 2u);
    const TransitionConstant& exit = *walk.m_TransitionConstantArray[1];
    EXPECT_EQ(exit.m_DestinationState, 2u);
    ASSERT_EQ(exit.m_ConditionConstantCount, 2u);
    EXPECT_EQ(exit.m_ConditionConstantArray[0]->m_ConditionMode, kConditionExitTime);
    EXPECT_EQ(exit.m_ConditionConstantArray[0]->m_ExitTime, 0.9f);
    EXPECT_EQ(exit.m_ConditionConstantArray[1]->m_EventID, 203u);
    EXPECT_EQ(stateMachine.m_StateConstantArray[1]->m_TransitionConstantArray[0]->m_ConditionConstantCount, 0u);
    ASSERT_EQ(stateMachine.m_AnyStateTransitionConstantCount, 1u);
    EXPECT_TRUE(stateMachine.m_AnyStateTransitionConstantArray[0]->m_Atomic);
    EXPECT_FALSE(stateMachine.m_AnyStateTransitionConstantArray[0]->m_CanTransitionToSelf);

    ASSERT_EQ(read->m_Values->m_Count, 4u);
    EXPECT_EQ(read->m_Values->m_ValueArray[3].m_Type, kTriggerType);
    // The bool and the trigger parameter share this array.
    EXPECT_EQ(read->m_DefaultValues->m_BoolCount, 2u);
    EXPECT_TRUE(read->m_DefaultValues->m_BoolValues[0]);
    EXPECT_EQ(read->m_DefaultValues->m_IntValues[0], -4);
    EXPECT_EQ(read->m_DefaultValues->m_FloatValues[0], 0.75f);

    // Must use the allocator the controller was read into, or the count of live blocks would not
    // come back to zero.
    DestroyControllerConstant(read, target);
    EXPECT_EQ(target.LiveBlocks(), 0u);
    // Destroying null is allowed; the check is that the call returns.
    DestroyControllerConstant(nullptr, target);
}

// The state machine's playing state after each step of an animator bound to
// the controller, as bits: current and next state, transition, times, flags
// and auto weights. Every float parameter rises by 0.25 a step, every int
// counts the steps modulo 5, every bool is set at step 5 only.
std::vector<uint32_t> PlayedStateBits(const ControllerConstant& controller, const ClipMuscleConstant* const* clips,
                                      uint32_t clipCount)
{
    CountingAllocator heap;
    ValueArrayConstant* bindings = evaluation_test::MakeConstant({kFloatType}, heap);
    AnimatorBlocks blocks{};
    EXPECT_TRUE(CreateAnimatorAvatarBlocks(blocks, nullptr, false, heap));
    EXPECT_TRUE(CreateAnimatorControllerBlocks(blocks, controller, clips, clipCount, *bindings, heap));
    std::vector<uint32_t> bits;
    // The ASSERT macros only work in functions returning void, so a failed set-up is reported by
    // the EXPECT lines and an empty list is returned. Both callers then fail too, on an empty list
    // or on LeftState answering false.
    if (blocks.m_Controller == nullptr)
        return bits;
    ControllerMemory& memory = *blocks.m_Memory->m_ControllerMemory;
    // The animator's own parameter values, not the controller's defaults, so changing them leaves
    // the controller as it was for a later run.
    ValueArray& parameters = *memory.m_Values;
    // Twelve steps of 0.3 seconds play 3.6 seconds. In the builder's controller the float first
    // passes the 0.5 threshold at step 3 with 0.75, since step 2 gives exactly 0.5, and the int
    // equals 3 at steps 3 and 8.
    for (int step = 0; step < 12; ++step) {
        for (uint32_t i = 0; i < parameters.m_FloatCount; ++i)
            parameters.m_FloatValues[i] = 0.25f * static_cast<float>(step);
        for (uint32_t i = 0; i < parameters.m_IntCount; ++i)
            parameters.m_IntValues[i] = step % 5;
        // Triggers are stored as bools, so this sets them too. Writing every step also clears a
        // trigger that no transition used up at step 5.
        for (uint32_t i = 0; i < parameters.m_BoolCount; ++i)
            parameters.m_BoolValues[i] = step == 5;
        blocks.m_Input->m_DeltaTime = 0.3f;
        EvaluateControllerStateMachines(*blocks.m_Input, *blocks.m_Workspace, memory, controller, clips, clipCount);
        // Only the first state machine is recorded, and two auto weights are read from it below,
        // so the controller must have one there with two motion sets.
        const StateMachineMemory& played = *memory.m_StateMachineMemory[0];
        const float times[] = {played.m_CurrentStatePreviousTime, played.m_NextStatePreviousTime,
                               played.m_CurrentStateDuration, played.m_TransitionTime,
                               played.m_MotionSetAutoWeightArray[0], played.m_MotionSetAutoWeightArray[1]};
        // Five words here and six floats below make 11 words a step, 132 in all. LeftState depends
        // on that stride and on the current state coming first.
        bits.insert(bits.end(), {played.m_CurrentStateIndex, played.m_NextStateIndex, played.m_TransitionId,
                                 uint32_t(played.m_InTransition), uint32_t(played.m_InInterruptedTransition)});
        for (const float time : times) {
            uint32_t word = 0;
            // Copies the bits instead of converting the value, so the comparison is exact: 0 and
            // -0 differ, while a NaN equals another with the same bits.
            std::memcpy(&word, &time, 4);
            bits.push_back(word);
        }
    }
    DestroyAnimatorAvatarBlocks(blocks, heap);
    return bits;
}

// Whether some step of PlayedStateBits left the default state.
bool LeftState(const std::vector<uint32_t>& played, uint32_t state)
{
    // Steps from one current state index to the next, 11 words apart. An empty list answers false,
    // so a playback that never started doesn't pass for one that moved.
    for (std::size_t i = 0; i < played.size(); i += 11)
        if (played[i] != state)
            return true;
    return false;
}

// A read controller plays as the one written: the reader keeps every
// reference its evaluation follows.
TEST_F(ControllerTransferTest, ReadControllerPlaysToTheSameBitsAsTheWrittenOne)
{
    ControllerConstant* controller = builder.Controller();
    // Starts in walk, whose transitions have conditions on the parameters, instead of in run,
    // which leaves without any. It must be set before writing so that both controllers start
    // alike.
    controller->m_StateMachineArray[0]->m_DefaultState = 0;
    const Bytes bytes = WriteController(*controller);
    CountingAllocator target;
    ControllerConstant* read = ReadController(bytes, bytes.size(), target);
    ASSERT_NE(read, nullptr);
    // Six null clips, one for each leaf slot: two motion sets of three, at offsets 0 to 2 and 3 to
    // 5. Here the playback depends on the states and parameters, not on clip data.
    const ClipMuscleConstant* clips[6] = {};
    const std::vector<uint32_t> played = PlayedStateBits(*controller, clips, 6);
    // Two empty lists would compare equal below without anything having been played.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(PlayedStateBits(*read, clips, 6), played);
    // Keeps the comparison meaningful: two playbacks that both stayed in walk would agree even if
    // the transitions had been lost.
    EXPECT_TRUE(LeftState(played, 0));
    DestroyControllerConstant(read, target);
}

// The characters the controller tests play: each one's controller and
// avatar read back to the same bytes, and the read controller plays as the
// character's own.
TEST_F(ControllerTransferTest, TheFixtureCharactersConstantsReadBackAndPlayTheSame)
{
    for (const controller_fixture::Rig rig : {controller_fixture::Rig::kHumanoid, controller_fixture::Rig::kGeneric}) {
        SCOPED_TRACE(rig == controller_fixture::Rig::kHumanoid ? "humanoid" : "generic");
        controller_fixture::Character character(rig);
        // The views only read what they write.
        auto& controller = const_cast<ControllerConstant&>(character.controller());
        auto& avatar = const_cast<AvatarConstant&>(character.avatar());
        const Bytes controllerBytes = WriteController(controller);
        const Bytes avatarBytes = evaluation_test::Write(AvatarConstantTransfer{avatar});
        CountingAllocator target;
        ControllerConstant* readController = ReadController(controllerBytes, controllerBytes.size(), target);
        AvatarConstant* readAvatar =
            evaluation_test::Read<AvatarConstant>(avatarBytes, avatarBytes.size(), target, ReadAvatarConstant);
        ASSERT_NE(readController, nullptr);
        ASSERT_NE(readAvatar, nullptr);
        const Bytes controllerAgain = WriteController(*readController);
        const Bytes avatarAgain = evaluation_test::Write(AvatarConstantTransfer{*readAvatar});
        // The form of std::equal with both end iterators also compares the lengths, so extra or
        // missing bytes at the end fail as well.
        EXPECT_TRUE(std::equal(controllerAgain.begin(), controllerAgain.end(), controllerBytes.begin(),
                               controllerBytes.end()));
        EXPECT_TRUE(std::equal(avatarAgain.begin(), avatarAgain.end(), avatarBytes.begin(), avatarBytes.end()));
        // Asked of the whole avatar as a caller would, in addition to the byte comparison.
        EXPECT_EQ(AvatarIsHuman(*readAvatar), AvatarIsHuman(avatar));
        EXPECT_EQ(AvatarHasRootMotion(*readAvatar), AvatarHasRootMotion(avatar));
        const std::vector<uint32_t> played =
            PlayedStateBits(character.controller(), character.clips(), controller_fixture::kClipCount);
        // Played with the character's own clips, so the controller is the only thing that differs
        // between the two runs.
        EXPECT_EQ(PlayedStateBits(*readController, character.clips(), controller_fixture::kClipCount), played);
        EXPECT_TRUE(LeftState(played, controller_fixture::kLocomotionState));
        DestroyControllerConstant(readController, target);
        DestroyReadAvatarConstant(readAvatar, target);
        // Controller and avatar share this allocator, so the count can be zero only after both
        // have been destroyed.
        EXPECT_EQ(target.LiveBlocks(), 0u);
    }
}

// An empty controller, and layers without a state machine, read back.
TEST_F(ControllerTransferTest, EmptyControllerAndLayersWithoutStateMachineReadBack)
{
    auto* empty = builder.New<ControllerConstant>();
    auto* unplayed = builder.New<ControllerConstant>();
    // With kLayerNoStateMachine there is no state machine to check the motion set against, so
    // index 7 is accepted although the controller has none at all.
    builder.Blocks(unplayed->m_LayerCount, unplayed->m_LayerArray, {builder.Layer(kLayerNoStateMachine, 7, 1.0f)});
    for (ControllerConstant* controller : {empty, unplayed}) {
        const Bytes bytes = WriteController(*controller);
        CountingAllocator target;
        ControllerConstant* read = ReadController(bytes, bytes.size(), target);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_LayerCount, controller->m_LayerCount);
        EXPECT_EQ(read->m_StateMachineCount, 0u);
        // Parameters and defaults are always there, if empty.
        ASSERT_FALSE(read->m_Values.IsNull());
        ASSERT_FALSE(read->m_DefaultValues.IsNull());
        EXPECT_EQ(read->m_Values->m_Count, 0u);
        DestroyControllerConstant(read, target);
        EXPECT_EQ(target.LiveBlocks(), 0u);
    }
}

TEST_F(ControllerTransferTest, TypeTreeCarriesTheSerializedNames)
{
    TypeTree root;
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    ControllerConstantTransfer view{*builder.Controller()};
    // The name given here is that of the root node; the type checked next comes from the view.
    transfer.Transfer(view, "m_ControllerConstant");
    EXPECT_EQ(std::string(root.m_Type.c_str()), "ControllerConstant");
    // An element of an array of blocks is an "OffsetPtr" holding the block.
    const std::string layer = "m_LayerArray.Array.data.data.";
    const std::string machine = "m_StateMachineArray.Array.data.data.";
    // Each level extends the one before, so a condition's path runs through the state machine,
    // state, transition and condition arrays, adding one "Array.data.data." for each.
    const std::string state = machine + "m_StateConstantArray.Array.data.data.";
    const std::string transition = state + "m_TransitionConstantArray.Array.data.data.";
    const std::string condition = transition + "m_ConditionConstantArray.Array.data.data.";
    // Pairs a path below the root with the type name expected there. Names must match to the
    // letter, as in "(int&)m_LayerBlendingMode", where the cast is part of the stored name.
    // Renaming a field in code without a registered rename would break data stored under the old
    // name.
    const std::vector<std::pair<std::string, const char*>> nodes = {
        {"m_LayerArray.Array.data", "OffsetPtr"},
        {"m_LayerArray.Array.data.data", "LayerConstant"},
        {layer + "m_StateMachineIndex", "unsigned int"},
        {layer + "m_StateMachineMotionSetIndex", "unsigned int"},
        {layer + "m_BodyMask", "HumanPoseMask"},
        {layer + "m_BodyMask.word0", "unsigned int"},
        {layer + "m_BodyMask.word1", "unsigned int"},
        {layer + "m_SkeletonMask", "OffsetPtr"},
        {layer + "m_SkeletonMask.data", "SkeletonMask"},
        {layer + "m_SkeletonMask.data.m_Data.Array.data", "SkeletonMaskElement"},
        {layer + "m_SkeletonMask.data.m_Data.Array.data.m_PathHash", "unsigned int"},
        {layer + "m_SkeletonMask.data.m_Data.Array.data.m_Weight", "float"},
        {layer + "m_Binding", "unsigned int"},
        {layer + "(int&)m_LayerBlendingMode", "int"},
        {layer + "m_DefaultWeight", "float"},
        {layer + "m_IKPass", "bool"},
        {layer + "m_SyncedLayerAffectsTiming", "bool"},
        {"m_StateMachineArray.Array.data.data", "StateMachineConstant"},
        {machine + "m_AnyStateTransitionConstantArray.Array.data.data", "TransitionConstant"},
        {machine + "m_DefaultState", "unsigned int"},
        {machine + "m_MotionSetCount", "unsigned int"},
        {machine + "m_StateConstantArray.Array.data", "OffsetPtr"},
        {machine + "m_StateConstantArray.Array.data.data", "StateConstant"},
        {state + "m_BlendTreeConstantIndexArray.Array.data", "int"},
        {state + "m_LeafInfoArray.Array.data", "LeafInfoConstant"},
        {state + "m_LeafInfoArray.Array.data.m_IDArray.Array.data", "unsigned int"},
        {state + "m_LeafInfoArray.Array.data.m_IndexOffset", "unsigned int"},
        {state + "m_BlendTreeConstantArray.Array.data.data", "BlendTreeConstant"},
        {state + "m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data", "OffsetPtr"},
        {state + "m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data.data", "BlendTreeNodeConstant"},
        {state + "m_NameID", "unsigned int"},
        {state + "m_PathID", "unsigned int"},
        {state + "m_TagID", "unsigned int"},
        {state + "m_Speed", "float"},
        {state + "m_CycleOffset", "float"},
        {state + "m_IKOnFeet", "bool"},
        {state + "m_Loop", "bool"},
        {state + "m_Mirror", "bool"},
        {transition + "m_DestinationState", "unsigned int"},
        {transition + "m_ID", "unsigned int"},
        {transition + "m_UserID", "unsigned int"},
        {transition + "m_TransitionDuration", "float"},
        {transition + "m_TransitionOffset", "float"},
        {transition + "m_Atomic", "bool"},
        {transition + "m_CanTransitionToSelf", "bool"},
        {transition + "m_ConditionConstantArray.Array.data.data", "ConditionConstant"},
        {condition + "m_ConditionMode", "unsigned int"},
        {condition + "m_EventID", "unsigned int"},
        {condition + "m_EventThreshold", "float"},
        {condition + "m_ExitTime", "float"},
        {"m_Values", "OffsetPtr"},
        {"m_Values.data", "ValueArrayConstant"},
        {"m_Values.data.m_ValueArray.Array.data", "ValueConstant"},
        {"m_DefaultValues", "OffsetPtr"},
        {"m_DefaultValues.data", "ValueArray"},
        {"m_DefaultValues.data.m_BoolValues.Array.data", "bool"},
        {"m_DefaultValues.data.m_IntValues.Array.data", "int"},
        {"m_DefaultValues.data.m_FloatValues.Array.data", "float"},
        {"m_DefaultValues.data.m_PositionValues.Array.data", "float4"},
        {"m_DefaultValues.data.m_PositionValues.Array.data.w", "float"},
        {"m_DefaultValues.data.m_QuaternionValues.Array.data", "float4"},
        {"m_DefaultValues.data.m_ScaleValues.Array.data", "float4"},
    };
    for (const auto& [path, type] : nodes) {
        const TypeTree* found = FindTypeTreeChild(root, path.c_str());
        // Stops at the first missing path, since the type can't be read from a null node.
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ(std::string(found->m_Type.c_str()), type) << path;
    }
}

// Controllers the writer accepts but the reader must refuse, each with one
// error naming the block and the field; nothing stays allocated.
TEST_F(ControllerTransferTest, IndicesOutOfRangeAreRefusedWithOneErrorNamingTheField)
{
    using Damage = void (*)(ControllerConstant&, ControllerBuilder&);
    // Names the block and field the error must start with, and the change that causes it. The
    // changes are lambdas without captures, which convert to a plain function pointer; the builder
    // is passed in for those that need new arrays.
    struct Case {
        const char* block;
        const char* field;
        Damage damage;
    };
    // Most cases use the first value out of range. With one state machine, index 1 is too high;
    // with two motion sets, index 2 is. Dropping a layer leaves a state machine of two motion sets
    // with one layer, and a float count of 0 leaves the float parameter without a default.
    const Case cases[] = {
        {"ControllerConstant", "m_LayerArray.m_StateMachineIndex",
         [](ControllerConstant& c, ControllerBuilder&) { c.m_LayerArray[1]->m_StateMachineIndex = 1; }},
        {"ControllerConstant", "m_LayerArray.m_StateMachineMotionSetIndex",
         [](ControllerConstant& c, ControllerBuilder&) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; }},
        {"ControllerConstant", "m_StateMachineArray.m_MotionSetCount",
         [](ControllerConstant& c, ControllerBuilder&) { c.m_LayerCount = 1; }},
        {"ControllerConstant", "m_DefaultValues",
         [](ControllerConstant& c, ControllerBuilder&) { c.m_DefaultValues->m_FloatCount = 0; }},
        {"ValueArrayConstant", "m_Index",
         [](ControllerConstant& c, ControllerBuilder&) { c.m_Values->m_ValueArray[1].m_Index = 1; }},
        {"StateMachineConstant", "m_DefaultState",
         [](ControllerConstant& c, ControllerBuilder&) { c.m_StateMachineArray[0]->m_DefaultState = 3; }},
        {"StateMachineConstant", "m_StateConstantArray.m_TransitionConstantArray.m_DestinationState",
         [](ControllerConstant& c, ControllerBuilder&) {
             // There are three states, so 2 is the last valid destination.
             c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_TransitionConstantArray[0]->m_DestinationState = 3;
         }},
        {"StateMachineConstant", "m_AnyStateTransitionConstantArray.m_DestinationState",
         [](ControllerConstant& c, ControllerBuilder&) {
             c.m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState = 0xFFFFFFFFu;
         }},
        // More blend tree indices than motion sets (fewer play nothing).
        {"StateMachineConstant", "m_StateConstantArray.m_BlendTreeConstantIndexArray",
         [](ControllerConstant& c, ControllerBuilder& b) {
             StateConstant& state = *c.m_StateMachineArray[0]->m_StateConstantArray[2];
             // Three indices against two motion sets. The leaf infos are replaced right after,
             // because they share m_BlendTreeCount and the writer would otherwise run past the two
             // there were.
             b.Values(state.m_BlendTreeCount, state.m_BlendTreeConstantIndexArray, {-1, -1, -1});
             b.trees.Zeroed(state.m_LeafInfoArray, 3);
         }},
        {"StateConstant", "m_BlendTreeConstantIndexArray",
         [](ControllerConstant& c, ControllerBuilder&) {
             // Run has one tree, so 0 is its only valid index besides -1.
             c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[1] = 1;
         }},
        {"StateConstant", "m_BlendTreeConstantIndexArray",
         [](ControllerConstant& c, ControllerBuilder&) {
             // Only -1 stands for no tree; other negative values are refused.
             c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantIndexArray[0] = -2;
         }},
        {"StateConstant", "m_LeafInfoArray.m_IndexOffset",
         [](ControllerConstant& c, ControllerBuilder&) {
             // The offset plus three ids wraps in 32 bits: 0xFFFFFFFE + 3 gives 1, which would
             // look like a small, valid end.
             c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_LeafInfoArray[0].m_IndexOffset = 0xFFFFFFFEu;
         }},
        {"StateConstant", "m_LeafInfoArray.m_IndexOffset",
         [](ControllerConstant& c, ControllerBuilder&) {
             // This one doesn't wrap as an unsigned number, but 0x7FFFFFFE + 3 is 0x80000001, past
             // the largest signed 32-bit value.
             c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_LeafInfoArray[1].m_IndexOffset = 0x7FFFFFFEu;
         }},
        {"BlendTreeConstant", "m_ChildIndices",
         [](ControllerConstant& c, ControllerBuilder&) {
             // The tree has four nodes, so 3 is the last valid child index.
             c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0]
                 ->m_ChildIndices[2] = 4;
         }},
        // Ids of a state's transitions below 20000 tell them from any-state ones.
        {"StateConstant", "m_TransitionConstantArray",
         [](ControllerConstant& c, ControllerBuilder& b) {
             StateConstant& state = *c.m_StateMachineArray[0]->m_StateConstantArray[2];
             // One transition listed kAnyStateTransitionIdBase + 1 times. Its destination 0 is
             // valid, so the number of transitions is the only thing wrong.
             std::vector<TransitionConstant*> many(kAnyStateTransitionIdBase + 1, b.Transition(0, {}));
             b.Blocks(state.m_TransitionConstantCount, state.m_TransitionConstantArray, many);
         }},
    };
    for (const Case& c : cases) {
        // A new builder for each case, because the damage is done in place and would otherwise
        // pile up from case to case.
        ControllerBuilder local;
        ControllerConstant* controller = local.Controller();
        c.damage(*controller, local);
        const Bytes bytes = WriteController(*controller);
        SCOPED_TRACE(RefusedField(c.block, c.field));
        ExpectControllerRefused(bytes, bytes.size(), RefusedField(c.block, c.field));
    }
}

// Stored counts patched in the bytes to run past the bytes left.
TEST_F(ControllerTransferTest, CountsPastTheBytesLeftAreRefused)
{
    const Bytes bytes = WriteController(*builder.Controller());
    // The first count is large enough that multiplying it by four wraps to 0 in 32 bits, so a size
    // check done that way would pass. The second has no such overflow: it is simply more elements
    // than the bytes after the count can hold.
    for (const uint32_t count : {0x40000000u, static_cast<uint32_t>(bytes.size())}) {
        Bytes damaged = bytes;
        // The layer array is written first, so its count is the first four bytes.
        std::memcpy(&damaged[0], &count, 4);
        SCOPED_TRACE(count);
        ExpectControllerRefused(damaged, damaged.size(), RefusedField("ControllerConstant", "m_LayerArray"));
    }
}

// The leaf infos of a state share its motion set count with the blend tree
// indices: stored counts that differ keep the smaller, with one error, and
// the state plays nothing on the motion sets it lost.
TEST_F(ControllerTransferTest, LeafInfosNotOnePerBlendTreeIndexKeepTheSmallerCount)
{
    const Bytes bytes = WriteController(*builder.Controller());
    // The last state plays nothing: two indices of -1, then its two leaf
    // infos of no ids (8 bytes each).
    const uint32_t stored[] = {2, 0xFFFFFFFFu, 0xFFFFFFFFu, 2};
    const auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(stored),
                                reinterpret_cast<const uint8_t*>(stored) + sizeof stored);
    ASSERT_NE(at, bytes.end());
    // Skips the index count and the two indices, 3 × 4 = 12 bytes, to reach the leaf info count.
    const std::size_t leafCount = static_cast<std::size_t>(at - bytes.begin()) + 12;
    // One below and one above the stored count of 2, so each of the two arrays is the shorter one
    // once.
    for (const uint32_t leaves : {1u, 3u}) {
        SCOPED_TRACE(leaves);
        std::vector<uint8_t> damaged(bytes.begin(), bytes.end());
        std::memcpy(&damaged[leafCount], &leaves, 4);
        // The first leaf info, 8 bytes: an id count of 0 and an index offset.
        const std::vector<uint8_t> entry(damaged.begin() + leafCount + 4, damaged.begin() + leafCount + 12);
        // The entries must match the patched count, or everything after them would be read from
        // the wrong position and fail for another reason. For 1 the first entry is cut out; for 3
        // it is stored twice.
        if (leaves == 1)
            damaged.erase(damaged.begin() + leafCount + 4, damaged.begin() + leafCount + 12);
        else
            damaged.insert(damaged.begin() + leafCount + 4, entry.begin(), entry.end());
        Bytes patched{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        patched.assign(damaged.begin(), damaged.end());
        CountingAllocator target;
        // Made before the read so that it catches the error, and anew in each round so that the
        // count of one holds for each read.
        LogRecorder log;
        ControllerConstant* read = ReadController(patched, patched.size(), target);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(LogRecorder::Entries().size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the block and field.
        EXPECT_EQ(LogRecorder::Entries()[0].message.rfind(RefusedField("StateConstant", "m_LeafInfoArray"), 0), 0u);
        // One leaf info against two indices keeps 1; three against two keep 2.
        EXPECT_EQ(read->m_StateMachineArray[0]->m_StateConstantArray[2]->m_BlendTreeCount, std::min(leaves, 2u));
        DestroyControllerConstant(read, target);
        EXPECT_EQ(target.LiveBlocks(), 0u);
    }
}

TEST_F(ControllerTransferTest, TruncatedControllersAreRefusedWithOneError)
{
    const Bytes bytes = WriteController(*builder.Controller());
    // Covers every length from no bytes up to one short of the whole, so a cut inside a count, a
    // value or the last field is included. The full length is left out because it reads.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectControllerRefused(bytes, length);
    }
}

TEST_F(ControllerTransferTest, ReadingIntoTooSmallAnAllocatorAnswersNullWithOneError)
{
    // The data is complete and valid here, so a refusal can only come from the allocator running
    // out of room.
    evaluation_test::ExpectReadOnlyIntoALargeEnoughBuffer<ControllerConstant>(WriteController(*builder.Controller()), ReadControllerConstant, 16384);
}

// Data stored under the old names of the layer array and the state path id
// converts, by the registered renames, onto the fields of today: the read
// controller has its layers and path ids. (Files are read by position, so
// the bytes are those of today's writer.)
TEST_F(ControllerTransferTest, AFileStoringTheOldLayerArrayNameLoadsIntoLayerArray)
{
    // The renames are registered by these callbacks; without them there is no rename to look up
    // below.
    RunRuntimeInitCallbacks();
    ASSERT_NE(GetFieldRenameRegistry(), nullptr);
    EXPECT_STREQ(GetFieldRenameRegistry()->FindNewName("ControllerConstant", "m_HumanLayerArray"), "m_LayerArray");
    ControllerConstant* controller = builder.Controller();
    // Describes today's fields. Each round below derives its stored tree from this one by giving
    // one field its old name.
    TypeTree current;
    {
        TypeTreeTransfer transfer(current, 0, nullptr, 0);
        ControllerConstantTransfer view{*controller};
        transfer.Transfer(view, "Base");
    }
    const Bytes bytes = WriteController(*controller);
    struct Rename {
        const char* typeName;
        const char* oldName;
        const char* newName;
    };
    for (const Rename& rename : {Rename{"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
                                 Rename{"StateConstant", "m_ID", "m_PathID"}}) {
        SCOPED_TRACE(rename.oldName);
        TypeTree stored;
        // The number of fields renamed must be above zero; otherwise the stored tree would equal
        // the current one and the conversion check would prove nothing.
        ASSERT_GT(CopyRenamed(current, stored, rename.typeName, rename.oldName, rename.newName), 0);
        // A rename moves no data, so the conversion from the old names to today's must give back
        // exactly the same bytes.
        ExpectConvertsUnchanged(stored, current, bytes);
        CountingAllocator target;
        ControllerConstant* read = ReadController(bytes, bytes.size(), target);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->m_LayerCount, 2u);
        // The third state was built with path id 0x300.
        EXPECT_EQ(read->m_StateMachineArray[0]->m_StateConstantArray[2]->m_PathID, 0x300u);
        DestroyControllerConstant(read, target);
    }
    RunRuntimeCleanupCallbacks();
}

// The constants' old field names are known once the runtime has started,
// before any class is initialised.
TEST(ConstantRenameTest, TheRuntimeStartRecordsTheConstantsOldFieldNames)
{
    // This test has no fixture, so it does what SetUp does for the others.
    GetAllocationManager().ThreadInitialize();
    RunRuntimeInitCallbacks();
    ASSERT_NE(GetFieldRenameRegistry(), nullptr);
    struct Case {
        const char* block;
        const char* oldName;
        const char* newName;
    };
    // Renames belong to one block type: m_ID becomes m_PathID in StateConstant, while
    // TransitionConstant still stores a field called m_ID.
    const Case cases[] = {
        {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
        {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
        {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
        {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
        {"StateConstant", "m_ID", "m_PathID"},
    };
    for (const Case& c : cases) {
        const char* renamed = GetFieldRenameRegistry()->FindNewName(c.block, c.oldName);
        // Needed before the comparison, since building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(renamed, nullptr) << c.block << "." << c.oldName;
        EXPECT_EQ(std::string(renamed), c.newName);
    }
    // Registering again records nothing new.
    const std::size_t entries = GetFieldRenameRegistry()->Entries().size();
    RegisterAvatarConstantRenames();
    RegisterControllerConstantRenames();
    RegisterStateConstantRenames();
    EXPECT_EQ(GetFieldRenameRegistry()->Entries().size(), entries);
    // Closes what RunRuntimeInitCallbacks opened at the top of the test.
    RunRuntimeCleanupCallbacks();
}

} // namespace controller_transfer_tests
