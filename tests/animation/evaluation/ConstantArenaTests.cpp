/*
 * Checks how ChainedAllocator hands out and frees memory, and how a ClipMuscleConstant is written,
 * read and moved with such an arena. A write that is given an arena may change the constant,
 * because null records are created and kept; without one the constant stays as it was. Some tests
 * splice stored bytes at fixed offsets that follow from the layout spelled out in
 * DefaultConstantBytes. A change to the serialized fields must be carried into that function, the
 * size 1688 and the offsets 80 and 1132.
 */
#include <cstring>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ClipTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/TransferTestSupport.h"

using namespace gaitwork;
using evaluation_test::Bytes;

namespace {

class ConstantArena : public ::testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};

// Writes the constant with the arena in the transfer's user-data slot.
Bytes WriteWithArena(ClipMuscleConstant& constant, memory::Allocator* arena)
{
    return evaluation_test::Write(ClipMuscleConstantTransfer{constant}, arena);
}

// The result points into the arena, so it is valid only until the arena is reset or destroyed.
// Null means the data was refused.
ClipMuscleConstant* ReadConstant(const Bytes& bytes, memory::Allocator& arena)
{
    return evaluation_test::Read<ClipMuscleConstant>(bytes, bytes.size(), arena, ReadClipMuscleConstant);
}

// Arena blocks count under the Animation label. Other users of the label would count too, so
// compare with an earlier value, not with 0.
size_t LiveAnimationBytes()
{
    return GetAllocationManager().GetAllocator(MemoryLabel::Animation)->GetAllocatedMemorySize();
}

// The serialized words of a default constant, in order.
class ExpectedWords {
public:
    ExpectedWords& Floats(std::initializer_list<float> values)
    {
        for (float value : values)
            Word(&value);
        return *this;
    }
    ExpectedWords& Repeat(uint32_t count, float value)
    {
        for (uint32_t i = 0; i < count; ++i)
            Word(&value);
        return *this;
    }
    ExpectedWords& Count(uint32_t count)
    {
        Word(&count);
        return *this;
    }
    // Twelve floats, so 48 bytes; the offsets below build on this size.
    ExpectedWords& Identity() { return Floats({0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}); }
    // Adds single bytes where the other methods add whole words, so the caller has to supply the
    // padding.
    ExpectedWords& Bytes(std::initializer_list<uint8_t> values)
    {
        m_Bytes.insert(m_Bytes.end(), values);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    // Copies four bytes as they lie in memory, so the expected data has the byte order of the
    // machine running the test.
    void Word(const void* value)
    {
        const auto* bytes = static_cast<const uint8_t*>(value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + 4);
    }
    std::vector<uint8_t> m_Bytes;
};

std::vector<uint8_t> DefaultConstantBytes()
{
    ExpectedWords words;
    words.Identity().Repeat(8, 0.0f).Count(4);
    // The goal count above ends at byte 84. Goals take 4 * (48 + 8) = 224 bytes, hands 2 * (48 + 4
    // + 80 + 16) = 296 and the 52 values with their count 212, so the pose ends at 816.
    for (int goal = 0; goal < 4; ++goal)
        words.Identity().Floats({0, 0});
    for (int hand = 0; hand < 2; ++hand)
        words.Identity().Count(20).Repeat(20, 0.0f).Repeat(4, 0.0f);
    words.Count(52).Repeat(52, 0.0f);
    for (int x = 0; x < 5; ++x)
        words.Identity();
    words.Repeat(4, 0.0f);
    // The empty clip: streamed (count, curveCount), dense (four fields, count),
    // constant (count), binding (count).
    words.Count(0).Count(0).Count(0).Count(0).Floats({0, 0}).Count(0).Count(0).Count(0);
    // The words so far end at 816 + 240 + 16 + 36 = 1108, and six floats bring the slot count to
    // offset 1132. The 1 is the default m_StopTime.
    words.Floats({0, 1, 0, 0, 0, 0}).Count(134);
    // 0xFFFFFFFF has the same bits as -1 in a signed 32-bit integer, the default slot value.
    for (int slot = 0; slot < 134; ++slot)
        words.Count(0xFFFFFFFFu);
    // After the delta count come ten flags, with only m_KeepOriginalPositionY set, and two bytes
    // of padding. The total is 1136 + 536 + 4 + 12 = 1688.
    words.Count(0).Bytes({0, 0, 0, 0, 0, 0, 0, 1, 0, 0}).Bytes({0, 0});
    return words.Get();
}

} // namespace

TEST_F(ConstantArena, ReserveMakesTheFirstBlockExactlyTheLength)
{
    memory::ChainedAllocator arena(4096);
    ASSERT_TRUE(arena.Reserve(1000));
    // Alignment 1 rules out padding, so the request uses up exactly the reserved 1000 bytes.
    auto* reserved = static_cast<uint8_t*>(arena.Allocate(1000, 1));
    ASSERT_NE(reserved, nullptr);
    std::memset(reserved, 0xAB, 1000);
    // The next byte does not fit: a block of 4096 is chained, all of it usable.
    auto* chained = static_cast<uint8_t*>(arena.Allocate(1, 1));
    EXPECT_NE(chained, reserved + 1000);
    EXPECT_EQ(arena.Allocate(4095, 1), chained + 1);
    auto* third = static_cast<uint8_t*>(arena.Allocate(1, 1));
    EXPECT_NE(third, chained + 4096);
    // A request larger than a block gets a block of exactly its size.
    auto* large = static_cast<uint8_t*>(arena.Allocate(5000, 1));
    std::memset(large, 0xCD, 5000);
    EXPECT_NE(arena.Allocate(1, 1), large + 5000);
    // A reservation after the first chains a block of max(block size, length).
    ASSERT_TRUE(arena.Reserve(10000));
    // The block has max(4096, 10000) = 10000 bytes, and 16 + 9984 fills it to the end.
    auto* whole = static_cast<uint8_t*>(arena.Allocate(16, 16));
    EXPECT_EQ(arena.Allocate(9984, 1), whole + 16);
    EXPECT_TRUE(arena.Reserve(0));
}

TEST_F(ConstantArena, ResetFreesEveryBlockAndStartsAgain)
{
    const size_t before = LiveAnimationBytes();
    memory::ChainedAllocator arena(4096);
    // The requests add up to 18100 bytes, just above the bound checked below. 5000 and 9000 exceed
    // the block size, so Reset has to free oversized blocks as well as ordinary ones.
    for (size_t size : {100, 5000, 4000, 9000})
        std::memset(arena.Allocate(size, 8), 1, size);
    EXPECT_GT(LiveAnimationBytes(), before + 18000);
    arena.Reset();
    EXPECT_EQ(LiveAnimationBytes(), before);
    // Empty again: a reservation makes the first block, of exactly its length.
    ASSERT_TRUE(arena.Reserve(100));
    auto* reserved = static_cast<uint8_t*>(arena.Allocate(100, 1));
    EXPECT_NE(arena.Allocate(1, 1), reserved + 100);
    arena.Reset();
    // The second Reset finds no blocks and must leave the total unchanged.
    arena.Reset();
    EXPECT_EQ(LiveAnimationBytes(), before);
}

TEST_F(ConstantArena, DefaultConstantWritesItsDefaultsAndGetsItsRecords)
{
    memory::ChainedAllocator arena(4096);
    // Placement new runs the initializers, which zeroed memory could not replace: the slots start
    // at -1 and m_StopTime at 1.
    auto* constant = new (arena.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant;
    ASSERT_TRUE(constant->m_Clip.IsNull());
    const Bytes bytes = WriteWithArena(*constant, &arena);
    ASSERT_EQ(bytes.size(), 1688u);
    const std::vector<uint8_t> expected = DefaultConstantBytes();
    ASSERT_EQ(expected.size(), 1688u);
    // The assertion stops at the first difference and prints its offset, which can be looked up in
    // the layout of DefaultConstantBytes.
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;

    // The null records were made, zeroed, and stay.
    ASSERT_FALSE(constant->m_Clip.IsNull());
    EXPECT_EQ(ClipCurveCount(*constant), 0u);
    ASSERT_FALSE(constant->m_Clip->m_Binding.IsNull());
    EXPECT_EQ(constant->m_Clip->m_Binding->m_Count, 0u);
    const Clip* clip = constant->m_Clip.Get();
    // Nothing is null on the second write, so the bytes repeat and the clip made by the first
    // write is kept.
    EXPECT_EQ(WriteWithArena(*constant, &arena), bytes);
    EXPECT_EQ(constant->m_Clip.Get(), clip);

    // Without an arena the same bytes are written and the pointer stays null.
    ClipMuscleConstant bare;
    EXPECT_EQ(WriteWithArena(bare, nullptr), bytes);
    EXPECT_TRUE(bare.m_Clip.IsNull());
}

TEST_F(ConstantArena, EmptyValueArrayReadsAsABindingWithoutEntries)
{
    ClipMuscleConstant written;
    const Bytes bytes = WriteWithArena(written, nullptr);
    memory::ChainedAllocator arena(4096);
    LogRecorder log;
    ClipMuscleConstant* read = ReadConstant(bytes, arena);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(LogRecorder::Entries().empty());
    ASSERT_FALSE(read->m_Clip.IsNull());
    ASSERT_FALSE(read->m_Clip->m_Binding.IsNull());
    EXPECT_EQ(read->m_Clip->m_Binding->m_Count, 0u);
    // A count of 0 leaves the array pointer null although the binding itself exists, so m_Count
    // has to be checked before the array is used.
    EXPECT_TRUE(read->m_Clip->m_Binding->m_ValueArray.IsNull());
    EXPECT_EQ(read->m_StopTime, 1.0f);
    EXPECT_TRUE(read->m_KeepOriginalPositionY);
    EXPECT_EQ(read->m_IndexArray[133], -1);
}

// A constant read into one reserved block and copied as a whole: every
// pointer of the copy lands in the copy, and the original block can go.
TEST_F(ConstantArena, ConstantCopiedAsOneBlockResolvesIntoTheCopy)
{
    evaluation_test::CountingAllocator heap;
    evaluation_test::ClipParts parts;
    parts.constants = {7.5f, -1.0f};
    ClipMuscleConstant source;
    source.m_Clip.Set(evaluation_test::BuildClip(parts, heap));
    source.m_Clip->m_Binding.Set(evaluation_test::MakeConstant({kFloatType, kFloatType}, heap));
    memory::AllocateArray(source.m_ValueArrayDelta, 2, ValueDelta{0.5f, 1.5f}, 4, heap);
    source.m_ValueArrayDeltaCount = 2;
    const Bytes bytes = WriteWithArena(source, nullptr);

    memory::ChainedAllocator arena(4096);
    // The reservation must hold the whole constant. If the read spilled into a chained block, the
    // distance measured below would no longer describe one continuous range to copy.
    ASSERT_TRUE(arena.Reserve(8192));
    // A request for 0 bytes gives the current position without moving it, here the place where the
    // read will put the constant.
    auto* begin = static_cast<uint8_t*>(arena.Allocate(0, 16));
    ClipMuscleConstant* read = ReadConstant(bytes, arena);
    ASSERT_EQ(static_cast<void*>(read), begin);
    // Alignment 1 keeps the end from being rounded up, so this is the exact span.
    const size_t used = static_cast<uint8_t*>(arena.Allocate(0, 1)) - begin;
    // float4 elements give the copy their alignment, and the size is rounded up: 100 bytes would
    // take (100 + 15) / 16 = 7 elements.
    std::vector<float4> copyStorage((used + 15) / 16);
    auto* copyBytes = reinterpret_cast<uint8_t*>(copyStorage.data());
    std::memcpy(copyBytes, begin, used);
    // The original is released before the copy is examined, so the checks cannot lean on it.
    arena.Reset();

    const auto* copy = reinterpret_cast<const ClipMuscleConstant*>(copyBytes);
    auto inCopy = [&](const void* p) {
        return static_cast<const uint8_t*>(p) >= copyBytes && static_cast<const uint8_t*>(p) < copyBytes + used;
    };
    // Goes from the outside in, so a pointer leading out of the copy ends the test before a later
    // line follows it.
    ASSERT_TRUE(inCopy(copy->m_Clip.Get()));
    ASSERT_TRUE(inCopy(copy->m_Clip->m_ConstantClip.m_Data.Get()));
    ASSERT_TRUE(inCopy(copy->m_Clip->m_Binding.Get()));
    ASSERT_TRUE(inCopy(copy->m_Clip->m_Binding->m_ValueArray.Get()));
    ASSERT_TRUE(inCopy(copy->m_ValueArrayDelta.Get()));
    EXPECT_EQ(copy->m_Clip->m_ConstantClip.m_Data[1], -1.0f);
    EXPECT_EQ(copy->m_Clip->m_Binding->m_ValueArray[1].m_Type, static_cast<uint32_t>(kFloatType));
    EXPECT_EQ(copy->m_ValueArrayDelta[1].m_Stop, 1.5f);
}

// The goals are a "staticvector" of capacity 4 inside the delta pose: a
// shorter stored count fills that many, a longer one keeps four and skips the
// rest, and the hand pose after them reads right either way.
TEST_F(ConstantArena, StaticVectorCountsAreClampedToTheCapacity)
{
    constexpr size_t kCountAt = 48 + 16 + 16;
    constexpr size_t kGoalBytes = 56;
    HumanPose pose;
    InitHumanPose(pose);
    // Different weights tell the goals apart. The two values set after the loop are stored behind
    // the goals and show whether the reader resumed at the right byte.
    for (int goal = 0; goal < 4; ++goal)
        pose.m_GoalArray[goal].m_WeightT = 1.0f + goal;
    pose.m_LeftHandPose.m_Grab = 0.75f;
    pose.m_DoFArray[51] = -2.0f;
    const Bytes written = evaluation_test::Write(HumanPoseTransfer{pose});

    struct Case {
        uint32_t count;
        float weights[4];
    };
    const Case cases[] = {{4, {1, 2, 3, 4}}, {2, {1, 2, 0, 0}}, {6, {1, 2, 3, 4}}, {0, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The goals written, cut to count or repeated up to it.
        Bytes bytes(written.begin(), written.begin() + kCountAt, written.get_allocator());
        const uint8_t* count = reinterpret_cast<const uint8_t*>(&c.count);
        bytes.insert(bytes.end(), count, count + 4);
        for (uint32_t goal = 0; goal < c.count; ++goal) {
            // The remainder repeats the written goals: a count of 6 copies goals 0, 1, 2, 3, 0, 1.
            const auto from = written.begin() + kCountAt + 4 + (goal % 4) * kGoalBytes;
            bytes.insert(bytes.end(), from, from + kGoalBytes);
        }
        // The tail starts at 80 + 4 + 4 * 56 = 308 in the written bytes, whatever count was put
        // in.
        bytes.insert(bytes.end(), written.begin() + kCountAt + 4 + 4 * kGoalBytes, written.end());

        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(source, 0, bytes.size());
        HumanPose read;
        LogRecorder log;
        ASSERT_TRUE(ReadHumanPose(transfer, read));
        EXPECT_EQ(transfer.GetCursor().RemainingInRange(), 0u);
        transfer.GetCursor().End();
        EXPECT_TRUE(LogRecorder::Entries().empty());
        for (int goal = 0; goal < 4; ++goal)
            EXPECT_EQ(read.m_GoalArray[goal].m_WeightT, c.weights[goal]) << goal;
        EXPECT_EQ(read.m_LeftHandPose.m_Grab, 0.75f);
        EXPECT_EQ(read.m_DoFArray[51], -2.0f);
    }
}

// "m_IndexArray" stored with more than 134 entries keeps 134 and the deltas
// after it read right; a count past the bytes left refuses the constant.
TEST_F(ConstantArena, IndexArraySurplusIsSkipped)
{
    ClipMuscleConstant constant;
    constant.m_IndexArray[0] = -1;
    const Bytes written = WriteWithArena(constant, nullptr);
    constexpr size_t kCountAt = 1132;
    // Guards the offset: if a field before the slots changed size, the test would stop here and
    // not cut in the wrong place.
    ASSERT_EQ(written[kCountAt], 134);

    Bytes longer(written.begin(), written.begin() + kCountAt, written.get_allocator());
    const uint32_t stored = 136;
    longer.insert(longer.end(), reinterpret_cast<const uint8_t*>(&stored), reinterpret_cast<const uint8_t*>(&stored) + 4);
    longer.insert(longer.end(), written.begin() + kCountAt + 4, written.begin() + kCountAt + 4 + 536);
    // The delta count follows the slots, so a reader that did not skip these two would take the 5
    // for it.
    const int32_t surplus[] = {5, 6};
    longer.insert(longer.end(), reinterpret_cast<const uint8_t*>(surplus), reinterpret_cast<const uint8_t*>(surplus) + 8);
    longer.insert(longer.end(), written.begin() + kCountAt + 4 + 536, written.end());
    memory::ChainedAllocator arena(4096);
    {
        // The inner scope ends this recorder before the one for the refused read is made.
        LogRecorder log;
        ClipMuscleConstant* read = ReadConstant(longer, arena);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(LogRecorder::Entries().empty());
        EXPECT_EQ(read->m_IndexArray[133], -1);
        EXPECT_EQ(read->m_ValueArrayDeltaCount, 0u);
        EXPECT_TRUE(read->m_KeepOriginalPositionY);
    }
    Bytes huge = written;
    // The count becomes 0x40000086. Times 4 that is 0x100000218 bytes, which cut to 32 bits would
    // be 536, exactly the size of the 134 real entries. The limit check must therefore not
    // overflow 32 bits.
    huge[kCountAt + 3] = 0x40;
    LogRecorder log;
    EXPECT_EQ(ReadConstant(huge, arena), nullptr);
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("\"m_IndexArray\""), std::string::npos);
}
