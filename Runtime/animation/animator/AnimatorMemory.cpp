/*
 * Flattens an animator's runtime memory, a tree of separately allocated records, into one movable
 * block. One function per record type lists its fields in declaration order and passes them to a
 * BlobWriter, which places each at the next aligned offset. A pointer field opens the record it
 * points to, the matching function fills that record, and closing it returns to the parent's next
 * field. The order of the calls therefore is the layout: a field left out or swapped shifts
 * everything after it in the record.
 */
#include "Runtime/animation/animator/AnimatorMemory.h"

#include <cstring>

#include "Runtime/animation/animator/BlobWriter.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"

namespace gaitwork {

// The layout the copy writes, field by field, in the records' own order.
static_assert(sizeof(AvatarMemory) == 192 && alignof(AvatarMemory) == 16);
// 80 bytes: the state machine count at 0, its pointer at 8, the layer count at 24, then three
// 16-byte pointers at 32, 48 and 64. When one of these sizes changes, the function that writes the
// record has to change with it.
static_assert(sizeof(ControllerMemory) == 80 && alignof(ControllerMemory) == 8);
static_assert(sizeof(StateMachineMemory) == 72 && alignof(StateMachineMemory) == 8);
static_assert(sizeof(BlendingState) == 72 && alignof(BlendingState) == 8);
// Six pairs of a 4-byte count, padded to 8, and a 16-byte pointer: 6 * 24 = 144. The mask has the
// same shape, so WriteValueArrayFields serves both.
static_assert(sizeof(ValueArray) == 144 && sizeof(ValueArrayMask) == 144);
static_assert(sizeof(MotionOutput) == 400 && alignof(MotionOutput) == 16);
static_assert(sizeof(HumanPose) == 832 && alignof(HumanPose) == 16);
static_assert(sizeof(HumanGoal) == 64 && sizeof(HandPose) == 144);

namespace {

// value has to be a reference to the field inside the source record, since the writer's debug
// check compares its address with the offset being written.
template <class T>
void Scalar(BlobWriter& writer, const T& value)
{
    writer.WriteScalar(&value, sizeof(T), alignof(T));
}

// Consecutive values of a record, in order.
template <class... T>
void Scalars(BlobWriter& writer, const T&... values)
{
    (Scalar(writer, values), ...);
}

// A record pointed to once: body writes its fields.
template <class T, class Body>
void Record(BlobWriter& writer, const OffsetPtr<T>& pointer, Body&& body)
{
    const T* target = pointer.Get();
    // False means that no record was opened, for instance for a null pointer. The pointer field
    // has still been passed over, so the parent's next field lands correctly, but CloseRecord must
    // not be called.
    if (!writer.WritePointer(target, sizeof(T), alignof(T)))
        return;
    body(writer, *target);
    writer.CloseRecord();
}

// count plain values, all written at once (no count of their own before the pointer).
template <class T>
void Values(BlobWriter& writer, uint32_t count, const OffsetPtr<T>& pointer)
{
    const T* elements = pointer.Get();
    // With a count of 0 the size is 0 and nothing is opened, even if the source pointer is not
    // null; the copied pointer field then stays all zero.
    if (!writer.WritePointer(elements, sizeof(T) * count, alignof(T)))
        return;
    writer.WriteScalar(elements, sizeof(T) * count, alignof(T));
    writer.CloseRecord();
}

// An array field: its count, then the pointer to its plain values.
template <class T>
void CountedValues(BlobWriter& writer, const uint32_t& count, const OffsetPtr<T>& pointer)
{
    // count comes in by reference so that the writer sees the address of the source field. A copy
    // would pass the offset check unexamined.
    Scalar(writer, count);
    Values(writer, count, pointer);
}

// count records opened at once, then each written by element in turn.
template <class T, class Element>
void Records(BlobWriter& writer, uint32_t count, const OffsetPtr<T>& pointer, Element&& element)
{
    const T* elements = pointer.Get();
    // Space for all elements is reserved before any is written, which keeps them contiguous while
    // the records they point to are appended behind the array.
    if (!writer.WritePointer(elements, sizeof(T) * count, alignof(T)))
        return;
    // No padding is written between elements: the alignment of the next element's first field
    // supplies it. A BlendingState ends its fields at byte 68, and the next one's pointer aligns
    // to 72, the stride.
    for (uint32_t i = 0; i < count; ++i)
        element(writer, elements[i]);
    writer.CloseRecord();
}

template <class Values>
void WriteValueArrayFields(BlobWriter& writer, const Values& values)
{
    CountedValues(writer, values.m_BoolCount, values.m_BoolValues);
    CountedValues(writer, values.m_IntCount, values.m_IntValues);
    CountedValues(writer, values.m_FloatCount, values.m_FloatValues);
    CountedValues(writer, values.m_PositionCount, values.m_PositionValues);
    CountedValues(writer, values.m_QuaternionCount, values.m_QuaternionValues);
    CountedValues(writer, values.m_ScaleCount, values.m_ScaleValues);
}

void WriteMotionOutput(BlobWriter& writer, const MotionOutput& motion)
{
    Scalars(writer, motion.m_DX, motion.m_MotionX, motion.m_MotionStartX, motion.m_MotionStopX, motion.m_PrevRootX,
            motion.m_PrevLeftFootX, motion.m_PrevRightFootX, motion.m_TargetX, motion.m_GravityWeight);
}

void WriteHandPose(BlobWriter& writer, const HandPose& hand)
{
    Scalars(writer, hand.m_GrabX, hand.m_DoFArray, hand.m_Override, hand.m_CloseOpen, hand.m_InOut, hand.m_Grab);
}

void WriteHumanPose(BlobWriter& writer, const HumanPose& pose)
{
    Scalars(writer, pose.m_RootX, pose.m_LookAtPosition, pose.m_LookAtWeight);
    // Each goal's transform aligns it to its 64-byte stride.
    for (const HumanGoal& goal : pose.m_GoalArray)
        Scalars(writer, goal.m_X, goal.m_WeightT, goal.m_WeightR);
    WriteHandPose(writer, pose.m_LeftHandPose);
    WriteHandPose(writer, pose.m_RightHandPose);
    Scalar(writer, pose.m_DoFArray);
}

void WriteBlendingState(BlobWriter& writer, const BlendingState& state)
{
    // The value array, mask, motion output and human pose are optional here: a null pointer is
    // passed over and stays zero in the copy.
    Record(writer, state.m_DynamicValuesBlending, WriteValueArrayFields<ValueArray>);
    Record(writer, state.m_DynamicValuesBlendingMask, WriteValueArrayFields<ValueArrayMask>);
    Record(writer, state.m_MotionBlending, WriteMotionOutput);
    Record(writer, state.m_HumanPoseBlending, WriteHumanPose);
    Scalar(writer, state.m_BlendFactor);
}

void WriteStateMachineMemory(BlobWriter& writer, const StateMachineMemory& machine)
{
    CountedValues(writer, machine.m_MotionSetCount, machine.m_MotionSetAutoWeightArray);
    Scalars(writer, machine.m_CurrentStateIndex, machine.m_NextStateIndex, machine.m_TransitionId,
            machine.m_CurrentStatePreviousTime, machine.m_NextStatePreviousTime, machine.m_CurrentStateDuration,
            machine.m_NextStateDuration, machine.m_ExitStateDuration, machine.m_TransitionTime,
            machine.m_TransitionDuration, machine.m_TransitionOffset, machine.m_InInterruptedTransition,
            machine.m_InTransition, machine.m_ActiveGotoState);
}

void WriteControllerMemory(BlobWriter& writer, const ControllerMemory& controller)
{
    Scalar(writer, controller.m_StateMachineCount);
    // The elements are pointers, not records: the array of pointers is laid out first, then each
    // state machine memory is appended as its pointer is written.
    Records(writer, controller.m_StateMachineCount, controller.m_StateMachineMemory,
            [](BlobWriter& out, const OffsetPtr<StateMachineMemory>& machine) {
                Record(out, machine, WriteStateMachineMemory);
            });
    Scalar(writer, controller.m_LayerCount);
    Records(writer, controller.m_LayerCount, controller.m_InteruptedTransitionsBlendingStateArray,
            WriteBlendingState);
    // The layer weights have no count of their own; they share m_LayerCount with the blending
    // states, which is written once, before both arrays.
    Values(writer, controller.m_LayerCount, controller.m_LayerWeights);
    Record(writer, controller.m_Values, WriteValueArrayFields<ValueArray>);
}

void WriteAvatarMemory(BlobWriter& writer, const AvatarMemory& memory)
{
    Record(writer, memory.m_ControllerMemory, WriteControllerMemory);
    Scalars(writer, memory.m_AvatarX, memory.m_LeftFootX, memory.m_RightFootX, memory.m_Pivot, memory.m_PivotWeight,
            memory.m_FirstEval, memory.m_SkeletonPoseOutputReady);
}

} // namespace

AvatarMemory* CopyAnimatorMemory(const AvatarMemory& memory, memory::Allocator& allocator, uint32_t& size)
{
    BlobWriter writer;
    // The root is opened by hand because no pointer leads to it. As the first record it starts at
    // offset 0, which is what allows the block to be returned as an AvatarMemory.
    writer.OpenRecord(&memory, AnimatorMemorySize(memory), alignof(AvatarMemory));
    WriteAvatarMemory(writer, memory);
    writer.CloseRecord();

    size = static_cast<uint32_t>(writer.Size());
    // The writer aligns offsets relative to the block's start, so they are real alignments only if
    // the block itself is aligned to 16, the strictest alignment asserted above.
    void* block = allocator.Allocate(writer.Size(), 16);
    if (block == nullptr)
        return nullptr;
    // A plain byte copy is enough because the pointers hold distances within the block, not
    // addresses.
    std::memcpy(block, writer.Data(), writer.Size());
    return static_cast<AvatarMemory*>(block);
}

std::size_t AnimatorMemorySize(const AvatarMemory&)
{
    return sizeof(AvatarMemory);
}

} // namespace gaitwork
