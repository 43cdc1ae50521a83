/*
 * Rebuilds a controller (layers, state machines, states, transitions, conditions, blend trees,
 * parameters and defaults) from a serialized stream and releases it again. The readers for layers,
 * state machines, states, transitions and conditions each make a record and hand it to ReadNested,
 * which fills it in stored order and destroys it on failure. A refusal stops each enclosing reader
 * in turn, until ReadControllerConstantInto releases what was built and empties the controller.
 * Indices are checked after the arrays they point into have been read, first per state, then per
 * state machine, then across the controller. Clip indices wait for CheckControllerClipIndices,
 * because the clip list is not part of the record.
 */
#include "Runtime/animation/evaluation/ControllerTransfer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Runtime/animation/evaluation/BlockReader.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/FieldRenameRegistry.h"

namespace gaitwork {

namespace {

// After the rename registry, whose callback runs at order 0.
[[maybe_unused]] const bool s_RenameCallbacks =
    (AddRuntimeInitCleanupCallbacks(&RegisterControllerConstantRenames, nullptr, 1),
     AddRuntimeInitCleanupCallbacks(&RegisterStateConstantRenames, nullptr, 1), true);

// Serialized sizes: the fewest bytes a stored block takes, what a count must
// leave room for.
constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kConditionBytes = 4 * 4;
// The condition count, five 4-byte fields, and two flags padded to four bytes: 4 + 20 + 4 = 28. A
// stored count of 10 transitions therefore needs at least 280 bytes left in the stream.
constexpr std::size_t kTransitionBytes = kCountBytes + 5 * 4 + 4;
constexpr std::size_t kLeafInfoBytes = kCountBytes + 4;
constexpr std::size_t kBlendTreeBytes = kCountBytes;
// Four counts (transitions, tree indices, leaf infos, trees), five 4-byte fields, and three flags
// padded to four bytes: 16 + 20 + 4 = 40.
constexpr std::size_t kStateBytes = 4 * kCountBytes + 5 * 4 + 4;
constexpr std::size_t kStateMachineBytes = 2 * kCountBytes + 2 * 4;
constexpr std::size_t kSkeletonMaskElementBytes = 8;
// Two indices, the two words of the body mask, the skeleton mask's count, three 4-byte fields, and
// two flags padded to four bytes: 8 + 8 + 4 + 12 + 4 = 36. A field added to the layer has to be
// added here too.
constexpr std::size_t kLayerBytes = 2 * 4 + 8 + kCountBytes + 3 * 4 + 4;

// Transition ids tell a state's transitions from the any-state ones, and
// those from a goto request.
constexpr uint32_t kMostStateTransitions = kAnyStateTransitionIdBase;
// Any-state ids run from their base up to the goto id, so the difference is how many there can be:
// with 20000 and 30000 that is 10000.
constexpr uint32_t kMostAnyStateTransitions = kGotoTransitionId - kAnyStateTransitionIdBase;

void DestroyCondition(ConditionConstant* condition, memory::Allocator& allocator)
{
    // Null arrives here when reading stopped before this entry was set, or when the record's own
    // allocation failed.
    if (condition != nullptr)
        allocator.Deallocate(condition);
}

// Destroys each block of an array of blocks, then the array.
template <class Block, class Destroy>
void DestroyBlocks(uint32_t count, OffsetPtr<OffsetPtr<Block>>& blocks, memory::Allocator& allocator, Destroy destroy)
{
    // The array pointer decides whether there is anything to release, not the count, so an owner
    // whose array was not read can be passed as it stands.
    OffsetPtr<Block>* pointers = blocks.Get();
    if (pointers == nullptr)
        return;
    // Walks the full count even after a failed read. Entries behind the refused one were not set,
    // so this relies on them being null and on destroy accepting null.
    for (uint32_t i = 0; i < count; ++i)
        destroy(pointers[i].Get(), allocator);
    allocator.Deallocate(pointers);
}

void DestroyTransition(TransitionConstant* transition, memory::Allocator& allocator)
{
    if (transition == nullptr)
        return;
    // The conditions are reached through the record, so they go before it; the other destroy
    // functions keep the same inside-out order.
    DestroyBlocks(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, allocator,
                  DestroyCondition);
    allocator.Deallocate(transition);
}

void DestroyState(StateConstant* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    DestroyBlocks(state->m_TransitionConstantCount, state->m_TransitionConstantArray, allocator, DestroyTransition);
    memory::DeallocateArray(state->m_BlendTreeConstantIndexArray, allocator);
    // Leaf infos lie in place in one array, unlike the pointer arrays around them, so each entry
    // gives up its id array and then the array is released once.
    if (LeafInfoConstant* leafInfos = state->m_LeafInfoArray.Get()) {
        // Leaf infos have no count of their own. ReadLeafInfos must leave m_BlendTreeCount no
        // larger than the array and release the ids of entries beyond it, or this loop would
        // overrun the array or leak them.
        for (uint32_t m = 0; m < state->m_BlendTreeCount; ++m)
            memory::DeallocateArray(leafInfos[m].m_IDArray, allocator);
        allocator.Deallocate(leafInfos);
    }
    DestroyBlocks(state->m_BlendTreeConstantCount, state->m_BlendTreeConstantArray, allocator,
                  DestroyBlendTreeConstant);
    allocator.Deallocate(state);
}

void DestroyStateMachine(StateMachineConstant* stateMachine, memory::Allocator& allocator)
{
    if (stateMachine == nullptr)
        return;
    DestroyBlocks(stateMachine->m_StateConstantCount, stateMachine->m_StateConstantArray, allocator, DestroyState);
    // Any-state transitions are the same records as a state's own, but belong to the state machine
    // directly.
    DestroyBlocks(stateMachine->m_AnyStateTransitionConstantCount, stateMachine->m_AnyStateTransitionConstantArray,
                  allocator, DestroyTransition);
    allocator.Deallocate(stateMachine);
}

void DestroyLayer(LayerConstant* layer, memory::Allocator& allocator)
{
    if (layer == nullptr)
        return;
    // The mask is a record with an array of its own, both owned by the layer; the array goes first
    // because the mask holds its pointer.
    if (SkeletonMask* mask = layer->m_SkeletonMask.Get()) {
        memory::DeallocateArray(mask->m_Data, allocator);
        allocator.Deallocate(mask);
    }
    allocator.Deallocate(layer);
}

// Fills a block made for a nested field (null when its allocation failed)
// with a reader of its own, which reports the block's first fault; the outer
// reader then stops. Null when refused or the outer reader has stopped,
// after releasing what was made.
template <class Block, class Destroy, class Fill>
Block* ReadNested(BlockReader& outer, Block* block, const char* name, Destroy destroy, Fill fill)
{
    // The caller makes the block before this call, so it has to be released even though nothing
    // was read into it.
    if (outer.Failed()) {
        destroy(block, outer.GetAllocator());
        return nullptr;
    }
    // The new reader shares the transfer, so it carries on where the outer one stands in the
    // stream; the name it is given is the block's, for its error messages.
    BlockReader reader(outer.Transfer(), outer.GetAllocator(), name, outer.Owner());
    if (block == nullptr)
        reader.Refuse("(record)", "could not be allocated");
    else
        fill(reader, *block);
    if (!reader.Failed())
        return block;
    // Filling may have stopped at any field, so destroy has to cope with a record whose later
    // arrays are still null, and with a null block.
    destroy(block, outer.GetAllocator());
    // Passes the failure up without a second message. The outer reader is itself nested in most
    // cases, so its own ReadNested then does the same one level higher.
    outer.Abandon();
    return nullptr;
}

// A default record of the block (see SetDefaultRecord); null when the
// allocation fails.
template <class Block>
Block* DefaultRecord(BlockReader& reader)
{
    Block* block = memory::AllocateZeroedRecord<Block>(reader.GetAllocator(), alignof(Block));
    // Chosen at compile time: a block type with a SetDefaultRecord overload gets its non-zero
    // defaults, while one without, such as the state machine, stays all zero.
    if constexpr (requires { SetDefaultRecord(*block); })
        if (block != nullptr)
            SetDefaultRecord(*block);
    return block;
}

// An array of blocks, each read by read(reader) → block or null when refused.
template <class Block, class Read>
uint32_t ReadBlocks(BlockReader& reader, OffsetPtr<OffsetPtr<Block>>& blocks, std::size_t blockBytes,
                    uint32_t most, const char* field, Read read)
{
    // The array of pointers is made here in one piece, before any of the blocks. blockBytes is the
    // least each block takes in the stream, which bounds the count before memory is taken for it.
    const uint32_t count = reader.ReadRecordArray(blocks, blockBytes, field);
    // Checked before a block is read: a state that stores 20001 transitions is refused here.
    // Callers whose blocks have no such limit pass UINT32_MAX, which no count exceeds.
    if (count > most) {
        reader.Refuse(field, "holds more blocks than their ids tell apart");
        return count;
    }
    // Stops after the first refused block, whose entry is set to null. The full count is still
    // returned, so the owner's count keeps matching the array it has to release.
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i)
        blocks[i].Set(read(reader));
    return count;
}

ConditionConstant* ReadCondition(BlockReader& outer)
{
    return ReadNested(outer, DefaultRecord<ConditionConstant>(outer), "ConditionConstant", DestroyCondition,
                      [](BlockReader& reader, ConditionConstant& condition) {
                          // Fields are read in the order ConditionConstantTransfer lists them, and
                          // the two must change together. Single reads are not checked here;
                          // ReadNested looks at the reader once at the end.
                          reader.Read(condition.m_ConditionMode, "m_ConditionMode");
                          reader.Read(condition.m_EventID, "m_EventID");
                          reader.Read(condition.m_EventThreshold, "m_EventThreshold");
                          reader.Read(condition.m_ExitTime, "m_ExitTime");
                      });
}

TransitionConstant* ReadTransition(BlockReader& outer)
{
    return ReadNested(outer, DefaultRecord<TransitionConstant>(outer), "TransitionConstant", DestroyTransition,
                      [](BlockReader& reader, TransitionConstant& transition) {
                          // The count is stored even when a condition was refused, because
                          // DestroyTransition needs it to release the conditions read before that
                          // one.
                          transition.m_ConditionConstantCount =
                              ReadBlocks(reader, transition.m_ConditionConstantArray, kConditionBytes, UINT32_MAX,
                                         "m_ConditionConstantArray", ReadCondition);
                          reader.Read(transition.m_DestinationState, "m_DestinationState");
                          reader.Read(transition.m_ID, "m_ID");
                          reader.Read(transition.m_UserID, "m_UserID");
                          reader.Read(transition.m_TransitionDuration, "m_TransitionDuration");
                          reader.Read(transition.m_TransitionOffset, "m_TransitionOffset");
                          reader.ReadFlag(transition.m_Atomic, "m_Atomic");
                          reader.ReadFlag(transition.m_CanTransitionToSelf, "m_CanTransitionToSelf");
                          // The two flags are followed by padding up to the next multiple of four;
                          // without this step the next record would be read from the wrong
                          // position.
                          reader.AlignTo4("m_CanTransitionToSelf");
                      });
}

BlendTreeConstant* ReadTree(BlockReader& reader)
{
    // Goes round ReadNested because this call makes, fills and reports on the tree itself. Null
    // means it has already failed, so the state's reader is only stopped.
    BlendTreeConstant* tree = ReadBlendTreeConstantFor(reader.Transfer(), reader.GetAllocator(), reader.Owner());
    if (tree == nullptr)
        reader.Abandon();
    return tree;
}

// The leaf infos share the state's motion set count with the tree indices:
// when their stored counts differ, the smaller one is kept (with an error)
// and the surplus entries are released.
void ReadLeafInfos(BlockReader& reader, StateConstant& state)
{
    // Needs m_BlendTreeCount as the tree index array set it, so that array must be read first.
    const uint32_t count = reader.ReadRecordArray(state.m_LeafInfoArray, kLeafInfoBytes, "m_LeafInfoArray");
    if (reader.Failed())
        return;
    // Reads all stored entries, surplus ones included, because the stream has to stand at the
    // blend trees afterwards.
    for (uint32_t m = 0; m < count && !reader.Failed(); ++m) {
        LeafInfoConstant& info = state.m_LeafInfoArray[m];
        reader.ReadArray(info.m_IDCount, info.m_IDArray, 4, alignof(uint32_t), "m_LeafInfoArray.m_IDArray");
        // The range check needs both the offset and the id count. It adds them in 64 bits so the
        // sum cannot wrap: offset 2147483647 with one id gives 2147483648 and is refused, while
        // with no ids it passes.
        reader.Read(info.m_IndexOffset, "m_LeafInfoArray.m_IndexOffset");
        // A leaf's clip index is signed 32-bit.
        if (!reader.Failed() && static_cast<uint64_t>(info.m_IndexOffset) + info.m_IDCount > INT32_MAX)
            reader.Refuse("m_LeafInfoArray.m_IndexOffset", "places the leaves past the last clip index");
    }
    // The state releases its leaf infos by its motion set count.
    for (uint32_t m = state.m_BlendTreeCount; m < count; ++m)
        memory::DeallocateArray(state.m_LeafInfoArray[m].m_IDArray, reader.GetAllocator());
    // Taken before the count is lowered, since afterwards the two would look equal. With 3 tree
    // indices and 2 leaf infos the count drops to 2; with 2 indices and 3 infos it stays 2 and the
    // third info's ids have just been released.
    const bool differ = count != state.m_BlendTreeCount;
    if (count < state.m_BlendTreeCount)
        state.m_BlendTreeCount = count;
    // A count of 0 goes with null arrays, but 3 tree indices and no leaf infos would leave an
    // index array behind. The pointers are cleared because DestroyState releases whatever they
    // still point to.
    if (state.m_BlendTreeCount == 0) {
        memory::DeallocateArray(state.m_BlendTreeConstantIndexArray, reader.GetAllocator());
        state.m_BlendTreeConstantIndexArray.Set(nullptr);
        memory::DeallocateArray(state.m_LeafInfoArray, reader.GetAllocator());
        state.m_LeafInfoArray.Set(nullptr);
    }
    // A report, not a refusal: the state stays usable with the smaller count. After a failure
    // nothing is added, as an error has already been given.
    if (differ && !reader.Failed())
        reader.Report("m_LeafInfoArray", "does not hold one entry per blend tree index",
                      "the smaller count of the two is kept");
}

void CheckTreeIndices(BlockReader& reader, const StateConstant& state)
{
    for (uint32_t m = 0; m < state.m_BlendTreeCount && !reader.Failed(); ++m) {
        // An index of -1 is accepted as naming no tree. With two trees, -1, 0 and 1 pass, while 2
        // and -2 are refused; negatives are sorted out before the unsigned comparison, where they
        // would turn into huge values.
        const int32_t tree = state.m_BlendTreeConstantIndexArray[m];
        if (tree < -1 || (tree >= 0 && static_cast<uint32_t>(tree) >= state.m_BlendTreeConstantCount))
            reader.Refuse("m_BlendTreeConstantIndexArray", "names a blend tree outside m_BlendTreeConstantArray");
    }
}

StateConstant* ReadState(BlockReader& outer)
{
    StateConstant* state = InitStateConstant(outer.GetAllocator(), alignof(StateConstant));
    return ReadNested(outer, state, "StateConstant", DestroyState, [](BlockReader& reader, StateConstant& target) {
        target.m_TransitionConstantCount =
            ReadBlocks(reader, target.m_TransitionConstantArray, kTransitionBytes, kMostStateTransitions,
                       "m_TransitionConstantArray", ReadTransition);
        reader.ReadArray(target.m_BlendTreeCount, target.m_BlendTreeConstantIndexArray, 4, alignof(int32_t),
                         "m_BlendTreeConstantIndexArray");
        // Sits between the tree indices and the trees because that is the stored order, and
        // because it may lower the count the indices were read with.
        ReadLeafInfos(reader, target);
        target.m_BlendTreeConstantCount = ReadBlocks(reader, target.m_BlendTreeConstantArray, kBlendTreeBytes,
                                                     UINT32_MAX, "m_BlendTreeConstantArray", ReadTree);
        reader.Read(target.m_NameID, "m_NameID");
        reader.Read(target.m_PathID, "m_PathID");
        reader.Read(target.m_TagID, "m_TagID");
        reader.Read(target.m_Speed, "m_Speed");
        reader.Read(target.m_CycleOffset, "m_CycleOffset");
        reader.ReadFlag(target.m_IKOnFeet, "m_IKOnFeet");
        reader.ReadFlag(target.m_Loop, "m_Loop");
        reader.ReadFlag(target.m_Mirror, "m_Mirror");
        reader.AlignTo4("m_Mirror");
        // Comes last because it needs the final m_BlendTreeCount and the number of trees read.
        CheckTreeIndices(reader, target);
    });
}

// The first field naming a state the state machine does not have, or one
// state holding more entries than there are motion sets (fewer is fine: the
// missing motion sets play nothing); null when none.
const char* FindStateMachineFault(const StateMachineConstant& stateMachine)
{
    const uint32_t states = stateMachine.m_StateConstantCount;
    // With no states the default may still be 0, as in an empty state machine; with three states 0
    // to 2 are valid.
    if (stateMachine.m_DefaultState >= (states > 0 ? states : 1))
        return "m_DefaultState";
    // Each pointer is followed without a null check, so this may run only after all blocks were
    // read successfully. With no states, any transition at all is a fault, since no destination
    // can be below 0.
    for (uint32_t t = 0; t < stateMachine.m_AnyStateTransitionConstantCount; ++t)
        if (stateMachine.m_AnyStateTransitionConstantArray[t]->m_DestinationState >= states)
            return "m_AnyStateTransitionConstantArray.m_DestinationState";
    for (uint32_t s = 0; s < states; ++s) {
        const StateConstant& state = *stateMachine.m_StateConstantArray[s];
        if (state.m_BlendTreeCount > stateMachine.m_MotionSetCount)
            return "m_StateConstantArray.m_BlendTreeConstantIndexArray";
        for (uint32_t t = 0; t < state.m_TransitionConstantCount; ++t)
            if (state.m_TransitionConstantArray[t]->m_DestinationState >= states)
                return "m_StateConstantArray.m_TransitionConstantArray.m_DestinationState";
    }
    return nullptr;
}

StateMachineConstant* ReadStateMachine(BlockReader& outer)
{
    return ReadNested(outer, DefaultRecord<StateMachineConstant>(outer), "StateMachineConstant", DestroyStateMachine,
                      [](BlockReader& reader, StateMachineConstant& stateMachine) {
                          stateMachine.m_StateConstantCount =
                              ReadBlocks(reader, stateMachine.m_StateConstantArray, kStateBytes, UINT32_MAX,
                                         "m_StateConstantArray", ReadState);
                          stateMachine.m_AnyStateTransitionConstantCount = ReadBlocks(
                              reader, stateMachine.m_AnyStateTransitionConstantArray, kTransitionBytes,
                              kMostAnyStateTransitions, "m_AnyStateTransitionConstantArray", ReadTransition);
                          reader.Read(stateMachine.m_DefaultState, "m_DefaultState");
                          reader.Read(stateMachine.m_MotionSetCount, "m_MotionSetCount");
                          // After a failure the arrays may hold null entries, which
                          // FindStateMachineFault would follow.
                          if (reader.Failed())
                              return;
                          // The returned field name also selects the message: one name stands for
                          // too many entries, the rest for a bad state index. The comparison is by
                          // text, because equal literals need not share an address.
                          if (const char* field = FindStateMachineFault(stateMachine))
                              reader.Refuse(field, field == std::string_view("m_StateConstantArray.m_BlendTreeConstantIndexArray")
                                                       ? "holds more entries than there are motion sets"
                                                       : "names a state outside m_StateConstantArray");
                      });
}

// The mask is kept however little it holds: a null reference reads as a
// default record.
void ReadSkeletonMask(BlockReader& reader, LayerConstant& layer)
{
    // Leaves before allocating, so a layer that has already failed gets no mask.
    if (reader.Failed())
        return;
    auto* mask = DefaultRecord<SkeletonMask>(reader);
    if (mask == nullptr) {
        reader.Refuse("m_SkeletonMask", "could not be allocated");
        return;
    }
    // Attached to the layer before its elements are read, so that DestroyLayer releases the mask
    // if they fail.
    layer.m_SkeletonMask.Set(mask);
    mask->m_Count = reader.ReadRecordArray(mask->m_Data, kSkeletonMaskElementBytes, "m_SkeletonMask.m_Data");
    for (uint32_t i = 0; i < mask->m_Count; ++i) {
        reader.Read(mask->m_Data[i].m_PathHash, "m_SkeletonMask.m_Data");
        reader.Read(mask->m_Data[i].m_Weight, "m_SkeletonMask.m_Data");
    }
}

LayerConstant* ReadLayer(BlockReader& outer)
{
    LayerConstant* layer = InitLayerConstant(outer.GetAllocator(), alignof(LayerConstant));
    return ReadNested(outer, layer, "LayerConstant", DestroyLayer, [](BlockReader& reader, LayerConstant& target) {
        reader.Read(target.m_StateMachineIndex, "m_StateMachineIndex");
        reader.Read(target.m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        // The body mask lies in place in the layer as two words, with no count or pointer of its
        // own.
        reader.Read(target.m_BodyMask.word0, "m_BodyMask");
        reader.Read(target.m_BodyMask.word1, "m_BodyMask");
        ReadSkeletonMask(reader, target);
        reader.Read(target.m_Binding, "m_Binding");
        // The cast is part of the field's name; LayerConstantTransfer writes it under the same
        // one.
        reader.Read(target.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        reader.Read(target.m_DefaultWeight, "m_DefaultWeight");
        reader.ReadFlag(target.m_IKPass, "m_IKPass");
        reader.ReadFlag(target.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        reader.AlignTo4("m_SyncedLayerAffectsTiming");
    });
}

// The defaults hold as many values of each type as the parameters' own
// array does (made and released here to compare).
void CheckDefaults(BlockReader& reader, const ValueArrayConstant& parameters, const ValueArray& defaults)
{
    // Builds an array from the parameters alone, so its counts are the ones the stored defaults
    // have to match.
    ValueArray* layout = CreateValueArray(parameters, reader.GetAllocator());
    if (layout == nullptr)
        return reader.Refuse("m_DefaultValues", "could not be allocated");
    // Compared type by type, not by total: two bool parameters and one float need exactly two
    // bools and one float, so one bool and two floats are refused.
    if (layout->m_BoolCount != defaults.m_BoolCount || layout->m_IntCount != defaults.m_IntCount ||
        layout->m_FloatCount != defaults.m_FloatCount || layout->m_PositionCount != defaults.m_PositionCount ||
        layout->m_QuaternionCount != defaults.m_QuaternionCount || layout->m_ScaleCount != defaults.m_ScaleCount)
        reader.Refuse("m_DefaultValues", "does not hold one value per parameter of m_Values");
    DestroyValueArray(layout, reader.GetAllocator());
}

// The first layer field naming a state machine or motion set the controller
// lacks, or a state machine with more motion sets than there are layers.
const char* FindLayerFault(const ControllerConstant& controller)
{
    // Runs first and bounds each machine's motion sets by the layer count. Like
    // FindStateMachineFault it follows every pointer, so it needs a fully read controller.
    for (uint32_t s = 0; s < controller.m_StateMachineCount; ++s)
        if (controller.m_StateMachineArray[s]->m_MotionSetCount > controller.m_LayerCount)
            return "m_StateMachineArray.m_MotionSetCount";
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l) {
        const LayerConstant& layer = *controller.m_LayerArray[l];
        // A layer without a state machine is valid, and its motion set index is then left
        // unchecked because there is nothing to compare it with.
        if (layer.m_StateMachineIndex == kLayerNoStateMachine)
            continue;
        // Must come before the motion set check, which uses this index to reach the state machine.
        // For a machine with two motion sets, layers may name 0 or 1.
        if (layer.m_StateMachineIndex >= controller.m_StateMachineCount)
            return "m_LayerArray.m_StateMachineIndex";
        if (layer.m_StateMachineMotionSetIndex >=
            controller.m_StateMachineArray[layer.m_StateMachineIndex]->m_MotionSetCount)
            return "m_LayerArray.m_StateMachineMotionSetIndex";
    }
    return nullptr;
}

const char* LayerFaultReason(std::string_view field)
{
    if (field == "m_StateMachineArray.m_MotionSetCount")
        return "is more than the controller has layers";
    if (field == "m_LayerArray.m_StateMachineIndex")
        return "names a state machine outside m_StateMachineArray";
    // Stands for the remaining field FindLayerFault returns, so a check added there needs its own
    // branch here, with the same spelling.
    return "names a motion set its state machine does not have";
}

void FillController(BlockReader& reader, ControllerConstant& controller)
{
    controller.m_LayerCount =
        ReadBlocks(reader, controller.m_LayerArray, kLayerBytes, UINT32_MAX, "m_LayerArray", ReadLayer);
    controller.m_StateMachineCount = ReadBlocks(reader, controller.m_StateMachineArray, kStateMachineBytes,
                                                UINT32_MAX, "m_StateMachineArray", ReadStateMachine);
    // The value array readers below take the transfer itself, not this reader, so a failure
    // recorded here would not stop them.
    if (reader.Failed())
        return;
    // The nested readers report their own fault.
    controller.m_Values = ReadValueArrayConstantFor(reader.Transfer(), reader.GetAllocator(), reader.Owner());
    if (controller.m_Values.IsNull())
        return reader.Abandon();
    controller.m_DefaultValues = ReadValueArrayFor(reader.Transfer(), reader.GetAllocator(), reader.Owner());
    if (controller.m_DefaultValues.IsNull())
        return reader.Abandon();
    // The cross checks wait until all four parts are present. Defaults are compared only when the
    // layers pass, which keeps it to one error.
    if (const char* field = FindLayerFault(controller))
        reader.Refuse(field, LayerFaultReason(field));
    else
        CheckDefaults(reader, *controller.m_Values, *controller.m_DefaultValues);
}

// Releases every block the controller points to and leaves it empty.
void ReleaseControllerParts(ControllerConstant& controller, memory::Allocator& allocator)
{
    // Works on a controller at any stage, from zeroed to complete, as parts that were not read are
    // still null.
    DestroyBlocks(controller.m_LayerCount, controller.m_LayerArray, allocator, DestroyLayer);
    DestroyBlocks(controller.m_StateMachineCount, controller.m_StateMachineArray, allocator, DestroyStateMachine);
    DestroyValueArrayConstant(controller.m_Values.Get(), allocator);
    DestroyValueArray(controller.m_DefaultValues.Get(), allocator);
    // Clears pointers and counts together, so releasing the same controller again finds nothing.
    // ReadControllerConstantInto relies on this when it releases both before and after a failed
    // read.
    std::memset(static_cast<void*>(&controller), 0, sizeof controller);
}

} // namespace

// Reading a record overwrites these values with the stored ones; they remain where a default
// record stands in for a null reference.
void SetDefaultRecord(ConditionConstant& condition) { condition.m_ConditionMode = kConditionIf; }
void SetDefaultRecord(TransitionConstant& transition) { transition.m_Atomic = true; }
void SetDefaultRecord(LayerConstant& layer) { layer.m_IKPass = true; }
void SetDefaultRecord(StateConstant& state)
{
    state.m_Speed = 1.0f;
    state.m_IKOnFeet = true;
}

ControllerConstant* CreateEmptyControllerConstant(memory::Allocator& allocator)
{
    // All zero is the valid empty state: ReleaseControllerParts finds nothing in it, so it can go
    // straight to ReadControllerConstantInto.
    return memory::AllocateZeroedRecord<ControllerConstant>(allocator, 16);
}

bool ReadControllerConstantInto(BinaryReadTransfer& transfer, ControllerConstant& controller,
                                memory::Allocator& allocator, const char* owner)
{
    // The controller must be zeroed or previously built, since its pointers are released here
    // before anything is read; uninitialised memory will not do.
    ReleaseControllerParts(controller, allocator);
    BlockReader reader(transfer, allocator, "ControllerConstant", owner);
    FillController(reader, controller);
    if (!reader.Failed())
        return true;
    ReleaseControllerParts(controller, allocator);
    return false;
}

ControllerConstant* ReadControllerConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    ControllerConstant* controller = CreateEmptyControllerConstant(allocator);
    if (controller == nullptr) {
        // This temporary reader exists just to report the error in the same form as the others;
        // nothing is read through it.
        BlockReader(transfer, allocator, "ControllerConstant").Refuse("(record)", "could not be allocated");
        return nullptr;
    }
    if (ReadControllerConstantInto(transfer, *controller, allocator, nullptr))
        return controller;
    // ReadControllerConstantInto has already released the parts, which leaves the record itself.
    allocator.Deallocate(controller);
    return nullptr;
}

bool CheckControllerClipIndices(const ControllerConstant& controller, uint32_t clipCount, const char* owner)
{
    for (uint32_t s = 0; s < controller.m_StateMachineCount; ++s) {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[s];
        for (uint32_t k = 0; k < machine.m_StateConstantCount; ++k) {
            const StateConstant& state = *machine.m_StateConstantArray[k];
            for (uint32_t m = 0; m < state.m_BlendTreeCount; ++m) {
                // Relies on the leaf info array holding m_BlendTreeCount entries, which
                // ReadLeafInfos brings about.
                const LeafInfoConstant& info = state.m_LeafInfoArray[m];
                // An entry without ids passes whatever its offset. With 5 clips, offset 3 and 2
                // ids end at 5 and pass (clips 3 and 4), while 3 ids end at 6 and fail. The 64-bit
                // sum cannot wrap.
                if (info.m_IDCount == 0 || static_cast<uint64_t>(info.m_IndexOffset) + info.m_IDCount <= clipCount)
                    continue;
                char message[256];
                // Names the last clip of the range, in the example 3 + 3 - 1 = 5, which is the
                // first one missing there but need not be in general. A long owner name is cut off
                // at the buffer's size.
                std::snprintf(message, sizeof message,
                              "%s: state %u of state machine %u plays clip %u of a clip list of %u; the controller "
                              "is not used",
                              owner != nullptr ? owner : "ControllerConstant", k, s,
                              info.m_IndexOffset + info.m_IDCount - 1, clipCount);
                ErrorString(message);
                return false;
            }
        }
    }
    return true;
}

void DestroyControllerConstant(ControllerConstant* controller, memory::Allocator& allocator)
{
    if (controller == nullptr)
        return;
    // The parts go first because their pointers are stored in the record released next.
    ReleaseControllerParts(*controller, allocator);
    allocator.Deallocate(controller);
}

void RegisterControllerConstantRenames()
{
    // The older stored name comes first, then the current one. Count and array are renamed as a
    // pair, so both entries are needed.
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

// Registered for states alone: TransitionConstant has a current field that is also called m_ID.
void RegisterStateConstantRenames() { RegisterFieldRename("StateConstant", "m_ID", "m_PathID"); }

} // namespace gaitwork
