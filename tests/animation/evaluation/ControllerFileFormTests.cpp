#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ControllerTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/TransferTestSupport.h"
#include "Tools/DataBuilder/ControllerBuilder.h"

using namespace gaitwork;

// Helpers in a namespace of their own: the folder's test files may share a unit.
namespace controller_file_form_tests {

using evaluation_test::Bytes;

// Written as its owner writes it, with the arena (when given) in the
// transfer's user-data slot.
Bytes WriteController(ControllerConstant& controller, memory::Allocator* arena = nullptr)
{
    return evaluation_test::Write(ControllerConstantTransfer{controller}, arena);
}

// Read as its owner reads it: into an empty constant made first.
ControllerConstant* ReadController(const Bytes& bytes, memory::Allocator& arena, const char* owner)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(source, 0, bytes.size());
    ControllerConstant* controller = CreateEmptyControllerConstant(arena);
    const bool read = ReadControllerConstantInto(transfer, *controller, arena, owner);
    transfer.GetCursor().End();
    return read ? controller : nullptr;
}

// Forwards to an arena and records the span its allocations cover.
class SpanRecorder final : public memory::Allocator {
public:
    explicit SpanRecorder(memory::Allocator& inner) : m_Inner(inner) {}
    void* Allocate(std::size_t size, std::size_t align) override
    {
        auto* block = static_cast<uint8_t*>(m_Inner.Allocate(size, align));
        if (m_First == nullptr)
            m_First = block;
        m_Lowest = std::min(m_Lowest, block);
        m_End = std::max(m_End, block + size);
        return block;
    }
    void Deallocate(void* pointer) override { m_Inner.Deallocate(pointer); }
    const uint8_t* First() const { return m_First; }
    const uint8_t* Lowest() const { return m_Lowest; }
    const uint8_t* End() const { return m_End; }

private:
    memory::Allocator& m_Inner;
    uint8_t* m_First = nullptr;
    uint8_t* m_Lowest = reinterpret_cast<uint8_t*>(UINTPTR_MAX);
    uint8_t* m_End = nullptr;
};

template <class T>
T* New(memory::Allocator& heap)
{
    return memory::AllocateZeroedRecord<T>(heap, 16);
}

// An array of count null references.
template <class T>
void NullReferences(OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, uint32_t nulls, memory::Allocator& heap)
{
    count = nulls;
    memory::AllocateZeroedArray(array, nulls, 16, heap);
}

// A controller of null references at every level: one null layer; a state
// machine of one state (no motion sets, one transition of one null
// condition, one tree of one null node), one null state and one null
// any-state transition; null parameters and defaults.
ControllerConstant* NullReferenceController(memory::Allocator& heap)
{
    auto* controller = New<ControllerConstant>(heap);
    NullReferences(controller->m_LayerArray, controller->m_LayerCount, 1, heap);
    auto* machine = New<StateMachineConstant>(heap);
    machine->m_MotionSetCount = 1;
    NullReferences(machine->m_StateConstantArray, machine->m_StateConstantCount, 2, heap);
    NullReferences(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount, 1, heap);
    auto* state = New<StateConstant>(heap);
    NullReferences(state->m_TransitionConstantArray, state->m_TransitionConstantCount, 1, heap);
    auto* transition = New<TransitionConstant>(heap);
    NullReferences(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, 1, heap);
    state->m_TransitionConstantArray[0].Set(transition);
    NullReferences(state->m_BlendTreeConstantArray, state->m_BlendTreeConstantCount, 1, heap);
    auto* tree = New<BlendTreeConstant>(heap);
    NullReferences(tree->m_NodeArray, tree->m_NodeCount, 1, heap);
    state->m_BlendTreeConstantArray[0].Set(tree);
    machine->m_StateConstantArray[0].Set(state);
    memory::AllocateZeroedArray(controller->m_StateMachineArray, 1, 16, heap);
    controller->m_StateMachineCount = 1;
    controller->m_StateMachineArray[0].Set(machine);
    return controller;
}

// The default records a null reference stands for, as the controller holds them.
void ExpectDefaultRecords(const ControllerConstant& controller)
{
    ASSERT_FALSE(controller.m_Values.IsNull());
    ASSERT_FALSE(controller.m_DefaultValues.IsNull());
    const LayerConstant& layer = *controller.m_LayerArray[0];
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_EQ(layer.m_StateMachineIndex, 0u);
    ASSERT_FALSE(layer.m_SkeletonMask.IsNull());
    const StateMachineConstant& machine = *controller.m_StateMachineArray[0];
    const StateConstant& state = *machine.m_StateConstantArray[1];
    EXPECT_EQ(state.m_Speed, 1.0f);
    EXPECT_TRUE(state.m_IKOnFeet);
    EXPECT_FALSE(state.m_Loop);
    const TransitionConstant& anyState = *machine.m_AnyStateTransitionConstantArray[0];
    EXPECT_TRUE(anyState.m_Atomic);
    EXPECT_FALSE(anyState.m_CanTransitionToSelf);
    const StateConstant& played = *machine.m_StateConstantArray[0];
    EXPECT_EQ(played.m_TransitionConstantArray[0]->m_ConditionConstantArray[0]->m_ConditionMode, kConditionIf);
    const BlendTreeNodeConstant& node = *played.m_BlendTreeConstantArray[0]->m_NodeArray[0];
    for (const uint32_t id : {node.m_BlendEventID, node.m_BlendEventYID, node.m_ClipID, node.m_ClipIndex})
        EXPECT_EQ(id, 0xFFFFFFFFu);
    EXPECT_EQ(node.m_BlendType, 0u);
    EXPECT_EQ(node.m_Duration, 0.0f);
    ASSERT_FALSE(node.m_Blend1dData.IsNull());
    ASSERT_FALSE(node.m_Blend2dData.IsNull());
}

class ControllerFileFormTest : public ::testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
    memory::ChainedAllocator arena{4096};
};

// The data builder's controller: every name in the table of strings, one
// clip-list entry per leaf, leaves naming their positions.
TEST_F(ControllerFileFormTest, TheDataBuilderCompilesEveryPartOfADescription)
{
    CompiledController compiled;
    ASSERT_TRUE(CompileController(EveryPartControllerDescription({}), arena, compiled));
    const ControllerConstant& controller = *compiled.constant;
    ASSERT_EQ(controller.m_LayerCount, 2u);
    ASSERT_EQ(controller.m_StateMachineCount, 1u);
    const StateMachineConstant& machine = *controller.m_StateMachineArray[0];
    EXPECT_EQ(machine.m_MotionSetCount, 2u);
    ASSERT_EQ(machine.m_StateConstantCount, 3u);
    EXPECT_EQ(compiled.clips.size(), 6u);
    const StateConstant& jump = *machine.m_StateConstantArray[1];
    EXPECT_EQ(jump.m_PathID, ControllerNameId("Base Layer.Jump"));
    EXPECT_EQ(compiled.tos.at(jump.m_PathID), "Base Layer.Jump");
    EXPECT_EQ(compiled.tos.at(controller.m_Values->m_ValueArray[3].m_ID), "Jump");
    ASSERT_EQ(jump.m_BlendTreeCount, 2u);
    EXPECT_EQ(jump.m_LeafInfoArray[1].m_IndexOffset, 5u);
    EXPECT_EQ(jump.m_LeafInfoArray[1].m_IDArray[0], 5u);
    const StateConstant& idle = *machine.m_StateConstantArray[2];
    EXPECT_EQ(idle.m_BlendTreeConstantIndexArray[0], -1);
    EXPECT_EQ(idle.m_BlendTreeConstantCount, 0u);
    const LayerConstant& synced = *controller.m_LayerArray[1];
    ASSERT_FALSE(synced.m_SkeletonMask.IsNull());
    EXPECT_EQ(compiled.tos.at(synced.m_SkeletonMask->m_Data[1].m_PathHash), "Body/Head");
    EXPECT_GT(compiled.size, 0u);
}

TEST_F(ControllerFileFormTest, DescriptionsNamingWhatTheyLackAreNotCompiled)
{
    using Damage = void (*)(ControllerDescription&);
    const Damage damages[] = {
        [](ControllerDescription& d) { d.stateMachines[0].states[0].transitions[0].conditions[0].parameter = "None"; },
        [](ControllerDescription& d) { d.stateMachines[0].states[0].transitions[0].destination = 3; },
        [](ControllerDescription& d) { d.stateMachines[0].states[0].motions[0].thresholds.pop_back(); },
        [](ControllerDescription& d) { d.stateMachines[0].states[0].motions.resize(3); },
        [](ControllerDescription& d) { d.stateMachines[0].defaultState = 3; },
        [](ControllerDescription& d) { d.layers[1].stateMachine = 1; },
        [](ControllerDescription& d) { d.parameters[0].type = kPositionType; },
    };
    for (std::size_t i = 0; i < std::size(damages); ++i) {
        SCOPED_TRACE(i);
        ControllerDescription description = EveryPartControllerDescription({});
        damages[i](description);
        CompiledController compiled;
        EXPECT_FALSE(CompileController(description, arena, compiled));
        EXPECT_EQ(compiled.constant, nullptr);
        EXPECT_TRUE(compiled.tos.empty());
    }
}

// A controller from the data builder written with its arena, read into a
// fresh arena reserved with the stored size, and written again: the same
// bytes, and every record read lies in the one block of exactly that size.
TEST_F(ControllerFileFormTest, ABuiltControllerReadsBackToTheSameBytesInOneBlockOfItsStoredSize)
{
    CompiledController compiled;
    ASSERT_TRUE(CompileController(EveryPartControllerDescription({}), arena, compiled));
    const Bytes bytes = WriteController(*compiled.constant, &arena);
    memory::ChainedAllocator loaded(4096);
    ASSERT_TRUE(loaded.Reserve(compiled.size));
    SpanRecorder span(loaded);
    ControllerConstant* read = ReadController(bytes, span, "Hero");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(span.Lowest(), span.First());
    EXPECT_LE(span.End(), span.First() + compiled.size);
    const Bytes again = WriteController(*read, &loaded);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(CheckControllerClipIndices(*read, static_cast<uint32_t>(compiled.clips.size()), "Hero"));
}

// Null references are written as default records, made in the arena and
// kept there, in the same bytes as a write without an arena gives; they
// read back with their defaults, and a state without motion sets stores two
// counts of 0 and reads back with null arrays.
TEST_F(ControllerFileFormTest, NullReferencesAreWrittenAsDefaultRecordsKeptInTheArena)
{
    const Bytes fallback = WriteController(*NullReferenceController(arena));
    ControllerConstant* controller = NullReferenceController(arena);
    const Bytes bytes = WriteController(*controller, &arena);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              std::vector<uint8_t>(fallback.begin(), fallback.end()));
    ExpectDefaultRecords(*controller);

    StateConstant& state = *controller->m_StateMachineArray[0]->m_StateConstantArray[0];
    OffsetPtr<StateConstant>& pointer = controller->m_StateMachineArray[0]->m_StateConstantArray[0];
    const Bytes stateBytes = evaluation_test::Write(StateConstantTransfer{&pointer});
    // The transition count and the one transition (its condition count, the
    // condition, five fields, two padded flags), then the two motion-set
    // counts and the tree count.
    uint32_t words[3] = {};
    const std::size_t motionSets = 4 + (4 + 16 + 5 * 4 + 4);
    std::memcpy(words, &stateBytes[motionSets], sizeof words);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 1u);  // the tree count
    EXPECT_EQ(state.m_BlendTreeCount, 0u);

    memory::ChainedAllocator loaded(4096);
    ControllerConstant* read = ReadController(bytes, loaded, "Hero");
    ASSERT_NE(read, nullptr);
    ExpectDefaultRecords(*read);
    const StateConstant& readState = *read->m_StateMachineArray[0]->m_StateConstantArray[0];
    EXPECT_EQ(readState.m_BlendTreeCount, 0u);
    EXPECT_TRUE(readState.m_BlendTreeConstantIndexArray.IsNull());
    EXPECT_TRUE(readState.m_LeafInfoArray.IsNull());
}

// A group of one to five flags is padded to four bytes; the type tree marks
// the bools' "Array" and the vector as aligned after.
TEST_F(ControllerFileFormTest, BoolValuesArePaddedToFourBytes)
{
    for (uint32_t count = 1; count <= 5; ++count) {
        SCOPED_TRACE(count);
        ValueArray values{};
        bool flags[5] = {true, false, true, true, false};
        values.m_BoolCount = count;
        values.m_BoolValues.Set(flags);
        const Bytes bytes = evaluation_test::Write(ValueArrayTransfer{values});
        const std::size_t padded = (count + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 4 + padded + 5 * 4);
        for (std::size_t i = 4 + count; i < 4 + padded; ++i)
            EXPECT_EQ(bytes[i], 0u) << i;
        evaluation_test::CountingAllocator target;
        ValueArray* read = evaluation_test::Read<ValueArray>(bytes, bytes.size(), target, ReadValueArray);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->m_BoolCount, count);
        EXPECT_TRUE(std::equal(flags, flags + count, read->m_BoolValues.Get()));
        DestroyValueArray(read, target);
    }
    TypeTree root;
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    ValueArray empty{};
    ValueArrayTransfer view{empty};
    transfer.Transfer(view, "m_DefaultValues");
    for (const char* path : {"m_BoolValues", "m_BoolValues.Array"})
        EXPECT_NE(FindTypeTreeChild(root, path)->m_MetaFlag & kMetaAlignAfter, 0) << path;
    EXPECT_EQ(FindTypeTreeChild(root, "m_IntValues")->m_MetaFlag & kMetaAlignAfter, 0);
}

// Damaged data is refused with one error that names the asset first; a
// leaf past the clip list is refused once the list is known.
TEST_F(ControllerFileFormTest, RefusalsNameTheOwner)
{
    CompiledController compiled;
    ASSERT_TRUE(CompileController(EveryPartControllerDescription({}), arena, compiled));
    const Bytes bytes = WriteController(*compiled.constant);
    {
        Bytes truncated(bytes.begin(), bytes.end() - 1, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
        memory::ChainedAllocator loaded(4096);
        LogRecorder log;
        EXPECT_EQ(ReadController(truncated, loaded, "Hero"), nullptr);
        ASSERT_EQ(LogRecorder::Entries().size(), 1u);
        EXPECT_EQ(LogRecorder::Entries()[0].message.rfind("Hero: ", 0), 0u) << LogRecorder::Entries()[0].message;
    }
    LogRecorder log;
    const uint32_t clips = static_cast<uint32_t>(compiled.clips.size());
    EXPECT_FALSE(CheckControllerClipIndices(*compiled.constant, clips - 1, "Hero"));
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_EQ(LogRecorder::Entries()[0].message.rfind("Hero: ", 0), 0u);
}

} // namespace controller_file_form_tests
