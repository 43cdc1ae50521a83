/*
 * Checks that an animator's evaluation memory, a tree of records linked by relative pointers, can
 * be copied into one contiguous block that stays readable wherever its bytes are moved. Drive()
 * runs an animator until its records hold values, CopyAnimatorMemory() makes the block, and
 * GraphCheck walks copy and source side by side, following a pointer only once its target is found
 * to lie inside the block. The allocators set the conditions: one counts, one refuses, and the
 * in-place ones offer ample room, just enough or one byte too little.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/animator/AnimatorMemory.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "tests/animation/evaluation/AnimatorJob.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;

// Named apart: the test files of a folder are compiled as one unit.
namespace animator_memory_tests {

using controller_fixture::Animator;
using controller_fixture::Character;
using controller_fixture::Rig;
using evaluation_test::CountingAllocator;

// A 16-byte aligned block of bytes a copy can be moved into.
struct alignas(16) Block {
    // Room for the copy of either rig; the move test asserts that the size fits before it writes
    // here.
    unsigned char bytes[64 * 1024];
};

// Refuses each request, to reach the path on which the copy fails but its size is still reported.
// Deallocate() can be empty because no memory is ever handed out.
class RefusingAllocator final : public memory::Allocator {
public:
    void* Allocate(std::size_t, std::size_t) override { return nullptr; }
    void Deallocate(void*) override {}
};

// Compares a copy with the memory it was made from record by record through
// its pointers, and checks every record of the copy lies inside its block
// after the pointer that leads to it.
class GraphCheck {
public:
    // Keeps only the bounds, so the block must outlive the check; m_End is one past its last byte.
    GraphCheck(const void* block, std::size_t size)
        : m_Begin(static_cast<const unsigned char*>(block)), m_End(m_Begin + size)
    {
    }

    void Memory(const AvatarMemory& copy, const AvatarMemory& source)
    {
        Inside(&copy, sizeof copy);
        // One byte comparison covers the run of fields from m_AvatarX up to, but not including,
        // m_PivotWeight. The fields from there on are compared one at a time, so padding around
        // the flags cannot fail the check. A field added after m_PivotWeight needs a line of its
        // own here.
        Bytes(&copy.m_AvatarX, &source.m_AvatarX, offsetof(AvatarMemory, m_PivotWeight) - offsetof(AvatarMemory, m_AvatarX));
        EXPECT_EQ(copy.m_PivotWeight, source.m_PivotWeight);
        EXPECT_EQ(copy.m_FirstEval, source.m_FirstEval);
        EXPECT_EQ(copy.m_SkeletonPoseOutputReady, source.m_SkeletonPoseOutputReady);
        if (Pointer(copy.m_ControllerMemory, source.m_ControllerMemory, sizeof(ControllerMemory)))
            Controller(*copy.m_ControllerMemory, *source.m_ControllerMemory);
    }

private:
    // The counts are asserted before they serve as loop bounds for both sides. A failed ASSERT
    // leaves only this method; the caller goes on.
    void Controller(const ControllerMemory& copy, const ControllerMemory& source)
    {
        ASSERT_EQ(copy.m_StateMachineCount, source.m_StateMachineCount);
        ASSERT_EQ(copy.m_LayerCount, source.m_LayerCount);
        const uint32_t machines = source.m_StateMachineCount;
        // The table holds one relative pointer per machine, and OffsetPtr<int> is used only for
        // its size. The table is checked before the pointers in it, since an entry of a table
        // outside the block must not be read.
        if (Pointer(copy.m_StateMachineMemory, source.m_StateMachineMemory, machines * sizeof(OffsetPtr<int>))) {
            for (uint32_t i = 0; i < machines; ++i) {
                if (Pointer(copy.m_StateMachineMemory[i], source.m_StateMachineMemory[i], sizeof(StateMachineMemory)))
                    Machine(*copy.m_StateMachineMemory[i], *source.m_StateMachineMemory[i]);
            }
        }
        const uint32_t layers = source.m_LayerCount;
        // With no layers the size is 0, and Pointer() then demands a null pointer in the copy.
        if (Pointer(copy.m_InteruptedTransitionsBlendingStateArray, source.m_InteruptedTransitionsBlendingStateArray,
                    layers * sizeof(BlendingState))) {
            for (uint32_t i = 0; i < layers; ++i)
                Blending(copy.m_InteruptedTransitionsBlendingStateArray[i],
                         source.m_InteruptedTransitionsBlendingStateArray[i]);
        }
        if (Pointer(copy.m_LayerWeights, source.m_LayerWeights, layers * sizeof(float)))
            Bytes(copy.m_LayerWeights.Get(), source.m_LayerWeights.Get(), layers * sizeof(float));
        if (Pointer(copy.m_Values, source.m_Values, sizeof(ValueArray)))
            Values(*copy.m_Values, *source.m_Values, sizeof(bool), sizeof(int32_t), sizeof(float), sizeof(float4));
    }

    void Machine(const StateMachineMemory& copy, const StateMachineMemory& source)
    {
        ASSERT_EQ(copy.m_MotionSetCount, source.m_MotionSetCount);
        const std::size_t weights = source.m_MotionSetCount * sizeof(float);
        if (Pointer(copy.m_MotionSetAutoWeightArray, source.m_MotionSetAutoWeightArray, weights))
            Bytes(copy.m_MotionSetAutoWeightArray.Get(), source.m_MotionSetAutoWeightArray.Get(), weights);
        // Runs from m_CurrentStateIndex through m_ActiveGotoState; the + 1 takes in that last flag
        // and stops before any padding at the end of the record.
        Bytes(&copy.m_CurrentStateIndex, &source.m_CurrentStateIndex,
              offsetof(StateMachineMemory, m_ActiveGotoState) + 1 - offsetof(StateMachineMemory, m_CurrentStateIndex));
    }

    // Each of the four records may be absent on its own, so each has its own Pointer() test.
    void Blending(const BlendingState& copy, const BlendingState& source)
    {
        if (Pointer(copy.m_DynamicValuesBlending, source.m_DynamicValuesBlending, sizeof(ValueArray)))
            Values(*copy.m_DynamicValuesBlending, *source.m_DynamicValuesBlending, sizeof(bool), sizeof(int32_t),
                   sizeof(float), sizeof(float4));
        // The mask has the same members as the value array but one byte per entry, hence the
        // element sizes of 1.
        if (Pointer(copy.m_DynamicValuesBlendingMask, source.m_DynamicValuesBlendingMask, sizeof(ValueArrayMask)))
            Values(*copy.m_DynamicValuesBlendingMask, *source.m_DynamicValuesBlendingMask, 1, 1, 1, 1);
        // Ends with m_GravityWeight, that float included, so padding at the tail is left out.
        if (Pointer(copy.m_MotionBlending, source.m_MotionBlending, sizeof(MotionOutput)))
            Bytes(copy.m_MotionBlending.Get(), source.m_MotionBlending.Get(),
                  offsetof(MotionOutput, m_GravityWeight) + sizeof(float));
        if (Pointer(copy.m_HumanPoseBlending, source.m_HumanPoseBlending, sizeof(HumanPose)))
            Pose(*copy.m_HumanPoseBlending, *source.m_HumanPoseBlending);
        EXPECT_EQ(copy.m_BlendFactor, source.m_BlendFactor);
    }

    void Pose(const HumanPose& copy, const HumanPose& source)
    {
        Bytes(&copy.m_RootX, &source.m_RootX, offsetof(HumanPose, m_GoalArray));
        // Goal by goal, each through m_WeightR: comparing the array as a whole would take in any
        // padding between its elements.
        for (int i = 0; i < kHumanGoalCount; ++i)
            Bytes(&copy.m_GoalArray[i], &source.m_GoalArray[i], offsetof(HumanGoal, m_WeightR) + sizeof(float));
        for (const auto member : {&HumanPose::m_LeftHandPose, &HumanPose::m_RightHandPose})
            Bytes(&(copy.*member), &(source.*member), sizeof(HandPose));
        Bytes(copy.m_DoFArray, source.m_DoFArray, sizeof copy.m_DoFArray);
    }

    // Serves both ValueArray and ValueArrayMask, which name their members alike; the caller passes
    // the element sizes because these differ.
    template <class Array>
    void Values(const Array& copy, const Array& source, std::size_t boolSize, std::size_t intSize,
                std::size_t floatSize, std::size_t vectorSize)
    {
        Counted(copy.m_BoolCount, copy.m_BoolValues, source.m_BoolCount, source.m_BoolValues, boolSize);
        Counted(copy.m_IntCount, copy.m_IntValues, source.m_IntCount, source.m_IntValues, intSize);
        Counted(copy.m_FloatCount, copy.m_FloatValues, source.m_FloatCount, source.m_FloatValues, floatSize);
        Counted(copy.m_PositionCount, copy.m_PositionValues, source.m_PositionCount, source.m_PositionValues,
                vectorSize);
        Counted(copy.m_QuaternionCount, copy.m_QuaternionValues, source.m_QuaternionCount,
                source.m_QuaternionValues, vectorSize);
        Counted(copy.m_ScaleCount, copy.m_ScaleValues, source.m_ScaleCount, source.m_ScaleValues, vectorSize);
    }

    // A count of 0 makes the byte size 0, and the copy must then hold null. With 3 floats, 3 * 4 =
    // 12 bytes are bounds-checked and compared.
    template <class T>
    void Counted(uint32_t copyCount, const OffsetPtr<T>& copy, uint32_t sourceCount, const OffsetPtr<T>& source,
                 std::size_t elementSize)
    {
        ASSERT_EQ(copyCount, sourceCount);
        if (Pointer(copy, source, sourceCount * elementSize))
            Bytes(copy.Get(), source.Get(), sourceCount * elementSize);
    }

    // Whether both point somewhere; a copy's target lies in the block after its pointer.
    template <class T>
    bool Pointer(const OffsetPtr<T>& copy, const OffsetPtr<T>& source, std::size_t size)
    {
        // Presence depends on the size as well as on the source pointer: an array of no elements
        // must be null in the copy even where the source pointer is not.
        const bool present = !source.IsNull() && size != 0;
        EXPECT_EQ(!copy.IsNull(), present);
        if (copy.IsNull() || !present)
            return false;
        // Each pointer of the copy leads forward, to a higher address than its own.
        EXPECT_GT(static_cast<const void*>(copy.Get()), static_cast<const void*>(&copy));
        // A false here keeps the caller from reading a target outside the block.
        return Inside(copy.Get(), size);
    }

    bool Inside(const void* record, std::size_t size)
    {
        const auto* begin = static_cast<const unsigned char*>(record);
        // The end may equal m_End: a record that fills the last bytes still lies inside.
        const bool inside = begin >= m_Begin && begin + size <= m_End;
        EXPECT_TRUE(inside) << "a record of " << size << " bytes outside the block";
        return inside;
    }

    static void Bytes(const void* copy, const void* source, std::size_t size)
    {
        // Compares bits, not numbers: 0.0 and -0.0 count as different, and a NaN matches a NaN of
        // the same bits.
        EXPECT_EQ(std::memcmp(copy, source, size), 0);
    }

    const unsigned char* m_Begin;
    const unsigned char* m_End;
};

// An animator of the rig some frames into a transition, its override layer
// half weighted, so that every record holds values of its own.
void Drive(Animator& animator)
{
    animator.SetLayerWeight(1, 0.5f);
    animator.SetFloat(controller_fixture::kSpeedId, 1.25f);
    animator.input().m_DeltaTime = 1.0f / 30.0f;
    // Six frames of 1/30 s, 0.2 s in all. The trigger is set before the third, so two frames run
    // without it and four after it.
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 2)
            animator.SetTrigger(controller_fixture::kStrafeId);
        controller_fixture::EvaluateAnimator(animator);
    }
}

TEST(AnimatorMemoryCopy, WithoutControllerMemoryIsOneRootRecord)
{
    CountingAllocator heap;
    AvatarMemory* memory = CreateAvatarMemory(heap);
    ASSERT_NE(memory, nullptr);
    // Values other than zero, so a block that was merely cleared would fail the comparison.
    memory->m_AvatarX.t = float4{1.0f, 2.0f, 3.0f, 0.0f};
    memory->m_PivotWeight = 0.75f;
    memory->m_SkeletonPoseOutputReady = true;

    uint32_t size = 0;
    AvatarMemory* copy = CopyAnimatorMemory(*memory, heap, size);
    ASSERT_NE(copy, nullptr);
    // 192 bytes is the root record alone; the rig test uses the same number as a bound its copies
    // must exceed.
    EXPECT_EQ(size, 192u);
    EXPECT_EQ(AnimatorMemorySize(*memory), 192u);
    // An offset of 0 is how a relative pointer says null.
    EXPECT_EQ(copy->m_ControllerMemory.GetOffset(), 0);
    GraphCheck(copy, size).Memory(*copy, *memory);
    // The copy is one block, so a single Deallocate() frees it, while the source has a destroy
    // function of its own.
    heap.Deallocate(copy);
    DestroyAvatarMemory(memory, heap);
}

class AnimatorMemoryCopyOfRig : public ::testing::TestWithParam<Rig> {};

TEST_P(AnimatorMemoryCopyOfRig, CopiesAreIdenticalAndSurviveAMove)
{
    Character character(GetParam());
    Animator animator(character);
    ASSERT_TRUE(animator.Ready());
    Drive(animator);

    CountingAllocator heap;
    uint32_t size = 0;
    AvatarMemory* copy = CopyAnimatorMemory(animator.memory(), heap, size);
    ASSERT_NE(copy, nullptr);
    ASSERT_GT(size, 192u);
    // A single allocation for the whole graph, so the full length must be known before memory is
    // requested.
    EXPECT_EQ(heap.allocations, 1);
    GraphCheck(copy, size).Memory(*copy, animator.memory());

    // A copy of a copy is the same block, byte for byte.
    uint32_t secondSize = 0;
    AvatarMemory* second = CopyAnimatorMemory(*copy, heap, secondSize);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(secondSize, size);
    // Covers the whole block, padding included, so the layout and the unused bytes must come out
    // the same each time.
    EXPECT_EQ(std::memcmp(second, copy, size), 0);

    // Moved as plain bytes, the block still reads as the memory it copied.
    auto moved = std::make_unique<Block>();
    ASSERT_LE(size, sizeof moved->bytes);
    std::memcpy(moved->bytes, copy, size);
    // Both heap copies are gone before the moved bytes are read, the second overwritten first. A
    // link that still depended on the old address would now lead outside the moved block, and
    // GraphCheck would report it.
    heap.Deallocate(copy);
    std::memset(second, 0xCD, size);
    heap.Deallocate(second);
    const auto& relocated = *reinterpret_cast<const AvatarMemory*>(moved->bytes);
    GraphCheck(moved->bytes, size).Memory(relocated, animator.memory());
    // Reads one value through three relative pointers in turn, independently of GraphCheck.
    EXPECT_EQ(relocated.m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStateIndex,
              animator.stateMachineMemory().m_CurrentStateIndex);
}

TEST_P(AnimatorMemoryCopyOfRig, CopiesIntoAnExistingBlockThatFits)
{
    Character character(GetParam());
    Animator animator(character);
    ASSERT_TRUE(animator.Ready());
    Drive(animator);
    auto block = std::make_unique<Block>();

    uint32_t size = 0;
    memory::InPlaceAllocator large(block->bytes, sizeof block->bytes);
    // The copy must begin at the first byte of the buffer. This call also sets size, from which
    // the exact and the small buffer are built.
    ASSERT_EQ(CopyAnimatorMemory(animator.memory(), large, size), reinterpret_cast<AvatarMemory*>(block->bytes));

    // A buffer of exactly the reported size is enough, so that number includes whatever alignment
    // the copy needs in an aligned block.
    memory::InPlaceAllocator exact(block->bytes, size);
    EXPECT_NE(CopyAnimatorMemory(animator.memory(), exact, size), nullptr);

    // Too small a block, or none at all: null, the length still reported.
    memory::InPlaceAllocator small(block->bytes, size - 1);
    // Reset to 0 before each refused call, so the expected length can only come from the call
    // itself.
    uint32_t refusedSize = 0;
    EXPECT_EQ(CopyAnimatorMemory(animator.memory(), small, refusedSize), nullptr);
    EXPECT_EQ(refusedSize, size);
    RefusingAllocator refusing;
    refusedSize = 0;
    EXPECT_EQ(CopyAnimatorMemory(animator.memory(), refusing, refusedSize), nullptr);
    EXPECT_EQ(refusedSize, size);
}

INSTANTIATE_TEST_SUITE_P(Rigs, AnimatorMemoryCopyOfRig, ::testing::Values(Rig::kHumanoid, Rig::kGeneric),
                         [](const ::testing::TestParamInfo<Rig>& info) {
                             // Names the instances in the test output, in place of the default
                             // numbers.
                             return info.param == Rig::kHumanoid ? "Humanoid" : "Generic";
                         });

TEST(AnimatorMemoryCopy, NoLayersGiveNullPerLayerArrays)
{
    Character character(Rig::kGeneric);
    // Borrows the state machines and values of the character and leaves the rest zero, the layer
    // count included. The character must outlive this description, since the records are pointed
    // to and not copied.
    ControllerConstant noLayers{};
    noLayers.m_StateMachineCount = character.controller().m_StateMachineCount;
    noLayers.m_StateMachineArray.Set(character.controller().m_StateMachineArray.Get());
    noLayers.m_Values.Set(character.controller().m_Values.Get());
    noLayers.m_DefaultValues.Set(character.controller().m_DefaultValues.Get());

    CountingAllocator heap;
    AvatarMemory* memory = CreateAvatarMemory(heap);
    ASSERT_NE(memory, nullptr);
    memory->m_ControllerMemory = CreateControllerMemory(noLayers, character.avatar(), character.bindings(), heap);
    ASSERT_FALSE(memory->m_ControllerMemory.IsNull());

    uint32_t size = 0;
    AvatarMemory* copy = CopyAnimatorMemory(*memory, heap, size);
    ASSERT_NE(copy, nullptr);
    const ControllerMemory& controller = *copy->m_ControllerMemory;
    EXPECT_EQ(controller.m_LayerCount, 0u);
    EXPECT_EQ(controller.m_InteruptedTransitionsBlendingStateArray.GetOffset(), 0);
    EXPECT_EQ(controller.m_LayerWeights.GetOffset(), 0);
    // The state machines are still there: the null arrays come from the layer count, not from an
    // empty controller.
    EXPECT_FALSE(controller.m_StateMachineMemory.IsNull());
    GraphCheck(copy, size).Memory(*copy, *memory);

    heap.Deallocate(copy);
    // The controller memory goes first, because its pointer is read from the avatar memory that
    // the next line frees.
    DestroyControllerMemory(memory->m_ControllerMemory.Get(), heap);
    DestroyAvatarMemory(memory, heap);
}

} // namespace animator_memory_tests
