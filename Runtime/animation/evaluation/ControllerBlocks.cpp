/*
 * Builds and frees the blocks an animator's controller evaluates with: the memory kept between
 * evaluations, the per-evaluation workspace and the leaf outputs inside it. Each public creator
 * starts from a zeroed record and passes it through helpers that fill one group of members and
 * answer false on the first failure. The helpers release nothing themselves; the creator hands the
 * half-built record to the matching destroy function, which copes with it because members not
 * reached yet are still null. Counts are therefore stored before the arrays they describe, and the
 * destroy functions free array elements first, then the arrays, then the record. Array sizes come
 * from the controller constant and the clip count, value layouts from the bindings, and the
 * optional motion and human pose blocks from the avatar.
 */
#include "Runtime/animation/evaluation/ControllerBlocks.h"

#include <new>

#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/StateMachine.h"

namespace gaitwork {

using memory::AllocateArray;
using memory::AllocateZeroedArray;
using memory::AllocateZeroedRecord;
using memory::DeallocateArray;

namespace {

// Which optional parts the blocks of an avatar carry.
struct AvatarParts {
    bool motion;
    bool human;
};

// Controller memory and workspace both take their optional parts from here, so blocks built for
// the same avatar agree on which motions and human poses exist.
AvatarParts PartsOf(const AvatarConstant& avatar) { return {AvatarHasMotion(avatar), AvatarIsHuman(avatar)}; }

// Null both when the controller has no layer array and when the entry itself is null. The index
// isn't checked, so callers keep it below m_LayerCount.
const LayerConstant* LayerAt(const ControllerConstant& controller, uint32_t index)
{
    return controller.m_LayerArray.IsNull() ? nullptr : controller.m_LayerArray[index].Get();
}

// Same contract as LayerAt: null for a missing array or entry, with the index left to the caller
// to keep below m_StateMachineCount.
const StateMachineConstant* StateMachineAt(const ControllerConstant& controller, uint32_t index)
{
    return controller.m_StateMachineArray.IsNull() ? nullptr : controller.m_StateMachineArray[index].Get();
}

// A value array and a mask of the bindings, the motion and the human pose
// the avatar needs; false when one fails.
bool CreateBlendingState(BlendingState& state, const ValueArrayConstant& bindings, AvatarParts parts,
                         memory::Allocator& allocator)
{
    // All parts are attempted before any is checked, so a failed state can hold a mix of blocks
    // and nulls. DestroyBlendingState takes that mix, which is why nothing is released here.
    state.m_DynamicValuesBlending = CreateValueArray(bindings, allocator);
    state.m_DynamicValuesBlendingMask = CreateValueArrayMask(bindings, allocator);
    if (parts.motion)
        state.m_MotionBlending = CreateMotionOutput(allocator);
    if (parts.human)
        state.m_HumanPoseBlending = CreateHumanPose(allocator);
    // A null motion or human pose is a failure only when the avatar needs that part; otherwise
    // null is the expected value.
    return !state.m_DynamicValuesBlending.IsNull() && !state.m_DynamicValuesBlendingMask.IsNull() &&
           (!parts.motion || !state.m_MotionBlending.IsNull()) && (!parts.human || !state.m_HumanPoseBlending.IsNull());
}

// Frees what the state points to but not the state itself, which is an element of the array owned
// by the controller memory. Motion and human pose may be null here, for an avatar without them or
// after a failed creation.
void DestroyBlendingState(BlendingState& state, memory::Allocator& allocator)
{
    DestroyValueArray(state.m_DynamicValuesBlending.Get(), allocator);
    DestroyValueArrayMask(state.m_DynamicValuesBlendingMask.Get(), allocator);
    DestroyMotionOutput(state.m_MotionBlending.Get(), allocator);
    DestroyHumanPose(state.m_HumanPoseBlending.Get(), allocator);
}

bool CreateLayerState(ControllerMemory& memory, const ControllerConstant& controller,
                      const ValueArrayConstant& bindings, AvatarParts parts, memory::Allocator& allocator)
{
    const uint32_t count = controller.m_LayerCount;
    // Stored before the allocations because DestroyControllerMemory walks the blending states by
    // this count.
    memory.m_LayerCount = count;
    // The blending states must start zeroed: with three layers and a failure at layer 1, the
    // cleanup still visits state 2 and has to find null pointers there.
    if (!AllocateArray(memory.m_LayerWeights, count, 0.0f, alignof(float), allocator) ||
        !AllocateZeroedArray(memory.m_InteruptedTransitionsBlendingStateArray, count, alignof(BlendingState),
                             allocator))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // A null layer entry keeps weight 0 but still gets a blending state, so both arrays can be
        // indexed by any layer index.
        if (const LayerConstant* layer = LayerAt(controller, i))
            memory.m_LayerWeights[i] = layer->m_DefaultWeight;
        if (!CreateBlendingState(memory.m_InteruptedTransitionsBlendingStateArray[i], bindings, parts, allocator))
            return false;
    }
    return true;
}

// Gives each animator its own copy of the parameters, so changing them leaves the shared
// controller constant untouched.
bool CreateParameters(ControllerMemory& memory, const ControllerConstant& controller, memory::Allocator& allocator)
{
    // A controller without parameters gets a value array built from this empty constant, so
    // m_Values is non-null after success and null can stand for a failed allocation alone.
    const ValueArrayConstant none{};
    const ValueArrayConstant* constant = controller.m_Values.Get();
    memory.m_Values = CreateValueArray(constant != nullptr ? *constant : none, allocator);
    if (memory.m_Values.IsNull())
        return false;
    // Without defaults the parameters keep the contents CreateValueArray gave them.
    if (const ValueArray* defaults = controller.m_DefaultValues.Get())
        ValueArrayCopy(*defaults, *memory.m_Values);
    return true;
}

bool CreateStateMachineMemories(ControllerMemory& memory, const ControllerConstant& controller,
                                memory::Allocator& allocator)
{
    const uint32_t count = controller.m_StateMachineCount;
    memory.m_StateMachineCount = count;
    if (!AllocateZeroedArray(memory.m_StateMachineMemory, count, alignof(OffsetPtr<StateMachineMemory>), allocator))
        return false;
    // A null state machine entry is skipped, not treated as a failure; its memory slot stays null,
    // so users of the array must test the slot.
    for (uint32_t i = 0; i < count; ++i) {
        const StateMachineConstant* constant = StateMachineAt(controller, i);
        if (constant == nullptr)
            continue;
        memory.m_StateMachineMemory[i] = CreateStateMachineMemory(*constant, allocator);
        if (memory.m_StateMachineMemory[i].IsNull())
            return false;
    }
    return true;
}

// Creates one output and one workspace per state machine, plus a single motion set weight array
// shared by all of them and sized for the largest.
bool CreateStateMachineBlocks(ControllerWorkspace& workspace, const ControllerConstant& controller,
                              uint32_t clipCount, memory::Allocator& allocator)
{
    const uint32_t count = controller.m_StateMachineCount;
    workspace.m_StateMachineCount = count;
    if (!AllocateZeroedArray(workspace.m_StateMachineWorkspace, count, alignof(OffsetPtr<StateMachineWorkspace>),
                             allocator) ||
        !AllocateZeroedArray(workspace.m_StateMachineOutput, count, alignof(OffsetPtr<StateMachineOutput>),
                             allocator))
        return false;
    // Running maximum over the non-null machines: with 1, 3 and 2 motion sets it goes 1, 3, 3, and
    // three weights are allocated.
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const StateMachineConstant* constant = StateMachineAt(controller, i);
        if (constant == nullptr)
            continue;
        workspace.m_StateMachineOutput[i] = CreateStateMachineOutput(*constant, clipCount, allocator);
        workspace.m_StateMachineWorkspace[i] = CreateStateMachineWorkspace(*constant, clipCount, allocator);
        // Both results are already stored in their slots when tested, so if only one was made the
        // workspace's destruction still finds and frees it.
        if (workspace.m_StateMachineOutput[i].IsNull() || workspace.m_StateMachineWorkspace[i].IsNull())
            return false;
        if (constant->m_MotionSetCount > motionSets)
            motionSets = constant->m_MotionSetCount;
    }
    workspace.m_MotionSetCount = motionSets;
    return AllocateArray(workspace.m_MotionSetWeights, motionSets, 0.0f, alignof(float), allocator);
}

// Every slot's value array, motion and human pose, as the leaf outputs carry them.
bool FillLeafSlots(LeafOutputs& leaves, const ValueArrayConstant& bindings, memory::Allocator& allocator)
{
    // Every slot gets a full value array of the bindings, so this memory grows with clip count
    // times binding size.
    for (uint32_t i = 0; i < leaves.m_Count; ++i) {
        leaves.m_ValueArrays[i] = CreateValueArray(bindings, allocator);
        if (leaves.m_ValueArrays[i].IsNull())
            return false;
        // The array's presence tells whether the avatar needs motions: CreateLeafOutputs leaves it
        // null for an unneeded part and fails outright when a needed one can't be allocated. The
        // human poses below work the same way.
        if (!leaves.m_MotionOutputs.IsNull()) {
            leaves.m_MotionOutputs[i] = CreateMotionOutput(allocator);
            if (leaves.m_MotionOutputs[i].IsNull())
                return false;
        }
        if (!leaves.m_HumanPoses.IsNull()) {
            leaves.m_HumanPoses[i] = CreateHumanPose(allocator);
            if (leaves.m_HumanPoses[i].IsNull())
                return false;
        }
    }
    return true;
}

bool CreateLayerResult(ControllerWorkspace& workspace, const ValueArrayConstant& bindings, AvatarParts parts,
                       memory::Allocator& allocator)
{
    workspace.m_LayerValues = CreateValueArray(bindings, allocator);
    if (parts.motion)
        workspace.m_LayerMotion = CreateMotionOutput(allocator);
    if (parts.human)
        workspace.m_LayerHumanPose = CreateHumanPose(allocator);
    return !workspace.m_LayerValues.IsNull() && (!parts.motion || !workspace.m_LayerMotion.IsNull()) &&
           (!parts.human || !workspace.m_LayerHumanPose.IsNull());
}

// Five blocks of the same binding layout, so a value index means the same value in the clip's
// start and stop values and in all three masks.
bool CreateClipScratch(ControllerWorkspace& workspace, const ValueArrayConstant& bindings,
                       memory::Allocator& allocator)
{
    workspace.m_StartValues = CreateValueArray(bindings, allocator);
    workspace.m_StopValues = CreateValueArray(bindings, allocator);
    workspace.m_ClipMask = CreateValueArrayMask(bindings, allocator);
    workspace.m_LayerMask = CreateValueArrayMask(bindings, allocator);
    workspace.m_UnwrittenMask = CreateValueArrayMask(bindings, allocator);
    return !workspace.m_StartValues.IsNull() && !workspace.m_StopValues.IsNull() && !workspace.m_ClipMask.IsNull() &&
           !workspace.m_LayerMask.IsNull() && !workspace.m_UnwrittenMask.IsNull();
}

bool CreateClipInfoRecords(ControllerWorkspace& workspace, uint32_t layerCount, uint32_t clipCount,
                           memory::Allocator& allocator)
{
    // Multiplied in 64 bits so that an overflow is seen: 70000 layers times 70000 clips is
    // 4900000000, above UINT32_MAX, and is refused. In 32 bits it would wrap to 605032704 and pass
    // as a capacity that is far too small.
    const uint64_t records = uint64_t(layerCount) * clipCount;
    if (records > UINT32_MAX)
        return false;
    workspace.m_ClipInfoCount = 0;
    workspace.m_ClipInfoCapacity = static_cast<uint32_t>(records);
    // Clip ID -1 marks the record as unused, since 0 could be a real clip. This is why the array
    // is filled from a value instead of being zeroed.
    const ClipInfoRecord unused{-1, 0, 0.0f, 0.0f, 0.0f, 0};
    return AllocateArray(workspace.m_ClipInfoArray, workspace.m_ClipInfoCapacity, unused, alignof(ClipInfoRecord),
                         allocator);
}

// Bools and triggers are counted together, so parameters typed bool, trigger, bool and something
// else give 3. A controller without parameters gives 0.
uint32_t CountBoolParameters(const ControllerConstant& controller)
{
    const ValueArrayConstant* constant = controller.m_Values.Get();
    if (constant == nullptr)
        return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < constant->m_Count; ++i) {
        const uint32_t type = constant->m_ValueArray[i].m_Type;
        count += type == kBoolType || type == kTriggerType ? 1 : 0;
    }
    return count;
}

bool CreateConsumedTriggers(ControllerWorkspace& workspace, const ControllerConstant& controller,
                            memory::Allocator& allocator)
{
    workspace.m_ConsumedTriggerCount = CountBoolParameters(controller);
    // All flags start at 0, so no trigger counts as consumed in a new workspace.
    return AllocateArray(workspace.m_ConsumedTriggers, workspace.m_ConsumedTriggerCount, uint8_t(0),
                         alignof(uint8_t), allocator);
}

} // namespace

LayerConstant* InitLayerConstant(memory::Allocator& allocator, std::size_t alignment)
{
    auto* layer = AllocateZeroedRecord<LayerConstant>(allocator, alignment);
    if (layer == nullptr)
        return nullptr;
    // The IK pass is the one default that isn't zero. The others are written out although the
    // record is already zeroed, and the state machine index is left at 0, which names the first
    // machine and not kLayerNoStateMachine.
    layer->m_BodyMask.word0 = 0;
    layer->m_BodyMask.word1 = 0;
    layer->m_LayerBlendingMode = kLayerBlendingOverride;
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = false;
    return layer;
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         const ValueArrayConstant& bindings, memory::Allocator& allocator)
{
    auto* memory = AllocateZeroedRecord<ControllerMemory>(allocator, alignof(ControllerMemory));
    if (memory == nullptr)
        return nullptr;
    // The chain stops at the first failure, leaving the members of later steps null. The record is
    // then complete enough for DestroyControllerMemory to release in one call.
    if (!CreateLayerState(*memory, controller, bindings, PartsOf(avatar), allocator) ||
        !CreateParameters(*memory, controller, allocator) ||
        !CreateStateMachineMemories(*memory, controller, allocator)) {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The count may be set while the array is null, when the array's own allocation failed, so the
    // pointer is tested before the loop uses the count.
    if (OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get()) {
        for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
            DestroyStateMachineMemory(machines[i].Get(), allocator);
    }
    DeallocateArray(memory->m_StateMachineMemory, allocator);
    // The states are freed before their array because the pointers to their blocks live inside it.
    if (BlendingState* states = memory->m_InteruptedTransitionsBlendingStateArray.Get()) {
        for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
            DestroyBlendingState(states[i], allocator);
    }
    DeallocateArray(memory->m_InteruptedTransitionsBlendingStateArray, allocator);
    DeallocateArray(memory->m_LayerWeights, allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    // Last, since every pointer used above is read from this record.
    allocator.Deallocate(memory);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar,
                                               uint32_t clipCount, const ValueArrayConstant& bindings,
                                               memory::Allocator& allocator)
{
    auto* workspace = AllocateZeroedRecord<ControllerWorkspace>(allocator, alignof(ControllerWorkspace));
    if (workspace == nullptr)
        return nullptr;
    const AvatarParts parts = PartsOf(avatar);
    // Its result gates everything after it: made carries the first failure forward, and once it is
    // false no further block is allocated.
    bool made = CreateStateMachineBlocks(*workspace, controller, clipCount, allocator);
    if (made) {
        workspace->m_LeafOutputs = CreateLeafOutputs(clipCount, parts.motion, parts.human, allocator);
        // The null test has to come first, as the right side dereferences the leaf outputs. Slots
        // are filled only here because CreateLeafOutputs isn't given the bindings.
        made = !workspace->m_LeafOutputs.IsNull() && FillLeafSlots(*workspace->m_LeafOutputs, bindings, allocator);
    }
    made = made && CreateLayerResult(*workspace, bindings, parts, allocator) &&
           CreateClipScratch(*workspace, bindings, allocator) &&
           CreateClipInfoRecords(*workspace, controller.m_LayerCount, clipCount, allocator) &&
           CreateConsumedTriggers(*workspace, controller, allocator);
    if (!made) {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // One count serves both arrays, but each is tested on its own: the first may have been
    // allocated when the second failed. Entries can be null too, for a null state machine or one
    // not reached.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i) {
        if (!workspace->m_StateMachineWorkspace.IsNull())
            DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i].Get(), allocator);
        if (!workspace->m_StateMachineOutput.IsNull())
            DestroyStateMachineOutput(workspace->m_StateMachineOutput[i].Get(), allocator);
    }
    DeallocateArray(workspace->m_StateMachineWorkspace, allocator);
    DeallocateArray(workspace->m_StateMachineOutput, allocator);
    DeallocateArray(workspace->m_MotionSetWeights, allocator);
    // Frees the slots' value arrays, motions and human poses along with the leaf outputs,
    // including slots that FillLeafSlots never reached.
    DestroyLeafOutputs(workspace->m_LeafOutputs.Get(), allocator);
    DestroyValueArray(workspace->m_LayerValues.Get(), allocator);
    DestroyMotionOutput(workspace->m_LayerMotion.Get(), allocator);
    DestroyHumanPose(workspace->m_LayerHumanPose.Get(), allocator);
    DeallocateArray(workspace->m_ClipInfoArray, allocator);
    DestroyValueArray(workspace->m_StartValues.Get(), allocator);
    DestroyValueArray(workspace->m_StopValues.Get(), allocator);
    DestroyValueArrayMask(workspace->m_ClipMask.Get(), allocator);
    DestroyValueArrayMask(workspace->m_LayerMask.Get(), allocator);
    DestroyValueArrayMask(workspace->m_UnwrittenMask.Get(), allocator);
    DeallocateArray(workspace->m_ConsumedTriggers, allocator);
    allocator.Deallocate(workspace);
}

LeafOutputs* CreateLeafOutputs(uint32_t clipCount, bool hasMotion, bool isHuman, memory::Allocator& allocator)
{
    auto* leaves = AllocateZeroedRecord<LeafOutputs>(allocator, alignof(LeafOutputs));
    if (leaves == nullptr)
        return nullptr;
    // Set before the arrays exist so DestroyLeafOutputs can run on a partly built record; it tests
    // each array before indexing it.
    leaves->m_Count = clipCount;
    // For an absent part the negated flag is already true, so its allocation is skipped and the
    // array stays null without counting as a failure. Slot arrays are zeroed so unfilled slots can
    // be destroyed.
    const bool made =
        AllocateZeroedArray(leaves->m_ValueArrays, clipCount, alignof(OffsetPtr<ValueArray>), allocator) &&
        (!hasMotion ||
         AllocateZeroedArray(leaves->m_MotionOutputs, clipCount, alignof(OffsetPtr<MotionOutput>), allocator)) &&
        (!isHuman || AllocateZeroedArray(leaves->m_HumanPoses, clipCount, alignof(OffsetPtr<HumanPose>), allocator)) &&
        AllocateArray(leaves->m_Weights, clipCount, 0.0f, alignof(float), allocator);
    if (!made) {
        DestroyLeafOutputs(leaves, allocator);
        return nullptr;
    }
    return leaves;
}

void DestroyLeafOutputs(LeafOutputs* leaves, memory::Allocator& allocator)
{
    if (leaves == nullptr)
        return;
    // Slots own their blocks, so these go before the arrays holding the pointers. The weights are
    // plain floats and need only their array freed.
    for (uint32_t i = 0; i < leaves->m_Count; ++i) {
        if (!leaves->m_ValueArrays.IsNull())
            DestroyValueArray(leaves->m_ValueArrays[i].Get(), allocator);
        if (!leaves->m_MotionOutputs.IsNull())
            DestroyMotionOutput(leaves->m_MotionOutputs[i].Get(), allocator);
        if (!leaves->m_HumanPoses.IsNull())
            DestroyHumanPose(leaves->m_HumanPoses[i].Get(), allocator);
    }
    DeallocateArray(leaves->m_ValueArrays, allocator);
    DeallocateArray(leaves->m_MotionOutputs, allocator);
    DeallocateArray(leaves->m_HumanPoses, allocator);
    DeallocateArray(leaves->m_Weights, allocator);
    allocator.Deallocate(leaves);
}

} // namespace gaitwork
