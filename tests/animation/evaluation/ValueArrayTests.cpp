/*
 * Checks the per-type value arrays of animation evaluation, and the masks that select from them,
 * through the free functions that create, copy, map, search and destroy them. The tests build a
 * constant from a list of type codes, shape arrays or masks by it, write into the typed arrays by
 * index and compare what an operation leaves behind. Entries are numbered twice: by position in
 * the constant, and by position among the entries of the same type. The typed arrays use the
 * second number, while value maps and FindValueIndex use the first.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectEqual;
using evaluation_test::MakeConstant;

namespace {

// The counts are unsigned, so their small sum is zero when each of them is. The pointers are
// checked as well, because a zero count alone would not show that an array was left unset.
void ExpectNoStorage(const ValueArray& values)
{
    EXPECT_EQ(values.m_BoolCount + values.m_IntCount + values.m_FloatCount + values.m_PositionCount +
                  values.m_QuaternionCount + values.m_ScaleCount, 0u);
    EXPECT_TRUE(values.m_BoolValues.IsNull() && values.m_IntValues.IsNull() && values.m_FloatValues.IsNull() &&
                values.m_PositionValues.IsNull() && values.m_QuaternionValues.IsNull() && values.m_ScaleValues.IsNull());
}

// Also holds for a mask made from a constant of bools and triggers only, since masks keep no flags
// for those.
void ExpectNoStorage(const ValueArrayMask& mask)
{
    EXPECT_EQ(mask.m_BoolCount + mask.m_IntCount + mask.m_FloatCount + mask.m_PositionCount + mask.m_QuaternionCount +
                  mask.m_ScaleCount, 0u);
    EXPECT_TRUE(mask.m_BoolValues.IsNull() && mask.m_IntValues.IsNull() && mask.m_FloatValues.IsNull() &&
                mask.m_PositionValues.IsNull() && mask.m_QuaternionValues.IsNull() && mask.m_ScaleValues.IsNull());
}

TEST(ValueArrayTests, CodesWithoutStorageAndEmptyConstantsGiveEmptyArrays)
{
    CountingAllocator heap;
    // Both constants are built before the first pass, so the second one's blocks are already live
    // while the first is being destroyed. The heap can therefore be checked for balance only after
    // the loop.
    for (ValueArrayConstant* constant : {MakeConstant({0, 2, 5, 11}, heap), MakeConstant({}, heap)}) {
        ValueArray* values = CreateValueArray(*constant, heap);
        ValueArrayMask* mask = CreateValueArrayMask(*constant, heap);
        ExpectNoStorage(*values);
        ExpectNoStorage(*mask);
        DestroyValueArrayMask(mask, heap);
        DestroyValueArray(values, heap);
        DestroyValueArrayConstant(constant, heap);
    }
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(heap.allocations, heap.deallocations);
}

TEST(ValueArrayTests, BoolsAndTriggersShareTheBoolArrayAndHaveNoMask)
{
    CountingAllocator heap;
    // One bool and one trigger give a bool count of 2, because a trigger has no array of its own.
    ValueArrayConstant* constant = MakeConstant({kBoolType, kTriggerType}, heap);
    ValueArray* values = CreateValueArray(*constant, heap);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, heap);
    EXPECT_EQ(values->m_BoolCount, 2u);
    EXPECT_FALSE(values->m_BoolValues[0]);
    EXPECT_FALSE(values->m_BoolValues[1]);
    ExpectNoStorage(*mask);
}

TEST(ValueArrayTests, FreshValuesHoldTheirTypesNeutralValues)
{
    CountingAllocator heap;
    // The two quaternion entries, 3 and 5, have a scale between them but become elements 0 and 1
    // of the quaternion array.
    ValueArrayConstant* constant =
        MakeConstant({kIntType, kFloatType, kPositionType, kQuaternionType, kScaleType, kQuaternionType}, heap);
    ValueArray* values = CreateValueArray(*constant, heap);
    EXPECT_EQ(values->m_IntValues[0], 0);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    ExpectEqual(values->m_PositionValues[0], float4(0, 0, 0, 0));
    ASSERT_EQ(values->m_QuaternionCount, 2u);
    // Looking at the second element shows that the identity rotation is written to more than the
    // start of the array.
    ExpectEqual(values->m_QuaternionValues[1], float4(0, 0, 0, 1));
    ExpectEqual(values->m_ScaleValues[0], float4(1, 1, 1, 1));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_PositionValues.Get()) % 16, 0u);
}

TEST(ValueArrayTests, CopyTakesTheSmallerCount)
{
    CountingAllocator heap;
    ValueArray* three = CreateValueArray(*MakeConstant({kFloatType, kFloatType, kFloatType}, heap), heap);
    ValueArray* five = CreateValueArray(*MakeConstant({kFloatType, kFloatType, kFloatType, kFloatType, kFloatType}, heap), heap);
    for (int i = 0; i < 3; ++i)
        three->m_FloatValues[i] = 1.0f + i;
    for (int i = 0; i < 5; ++i)
        five->m_FloatValues[i] = -1.0f;
    // min(3, 5) = 3 elements are copied, so the last two floats of the larger array keep their -1.
    ValueArrayCopy(*three, *five);
    const float expected[] = {1, 2, 3, -1, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(five->m_FloatValues[i], expected[i]) << i;
    // The limit also holds when the destination is the smaller one: min(5, 3) = 3. Element 2 reads
    // 3 because the first copy had put 3 at that place in the source.
    ValueArrayCopy(*five, *three);
    EXPECT_EQ(three->m_FloatValues[2], 3.0f);
}

TEST(ValueArrayTests, MappedCopySkipsUnmappedAndMismatchedPairs)
{
    CountingAllocator heap;
    ValueArrayConstant* from = MakeConstant({kFloatType, kIntType, kFloatType, kQuaternionType}, heap);
    // Entry and typed index differ here: float 1 is entry 2 in the source but entry 3 in the
    // destination, and quaternion 0 is entry 3 in the source but entry 2 in the destination.
    ValueArrayConstant* to = MakeConstant({kFloatType, kIntType, kQuaternionType, kFloatType}, heap);
    ValueArray* source = CreateValueArray(*from, heap);
    source->m_FloatValues[0] = 1.5f;
    source->m_FloatValues[1] = 2.5f;
    source->m_IntValues[0] = 9;
    source->m_QuaternionValues[0] = float4(0, 1, 0, 0);
    struct Case {
        ValueMapping mapping;
        // With kByDestinationEntry, map[i] is the source entry for destination entry i; with
        // kBySourceEntry it is the destination entry for source entry i; -1 leaves the entry out.
        // In the first case destination entry 0 takes source entry 2, which is float 1, or 2.5. In
        // the second, source entry 0 goes to destination entry 0, giving 1.5, and source entry 2,
        // a float, is skipped because destination entry 2 is a quaternion.
        int32_t map[4];
    };
    // Destination entry 1 (int) is paired with source float 0: a type mismatch.
    const Case cases[] = {
        {ValueMapping::kByDestinationEntry, {2, 0, 3, -1}},
        {ValueMapping::kBySourceEntry, {0, -1, 2, 2}},
    };
    for (const Case& c : cases) {
        ValueArray* destination = CreateValueArray(*to, heap);
        // Neither case writes to this float, which is destination entry 3. The marker differs from
        // the fresh value 0, so a reset would show as well as a stray copy.
        destination->m_FloatValues[1] = -7.0f;
        ValueArrayCopyMapped(*from, *source, *to, *destination, c.map, c.mapping);
        const bool bySource = c.mapping == ValueMapping::kBySourceEntry;
        EXPECT_EQ(destination->m_FloatValues[0], bySource ? 1.5f : 2.5f);
        // The source int is 9, yet the destination keeps its fresh 0: the first case pairs it with
        // a float, the second leaves the int unmapped.
        EXPECT_EQ(destination->m_IntValues[0], 0);
        ExpectEqual(destination->m_QuaternionValues[0], float4(0, 1, 0, 0));
        EXPECT_EQ(destination->m_FloatValues[1], -7.0f);
    }
}

TEST(ValueArrayTests, FindValueIndexAnswersTheFirstMatchOrMinusOne)
{
    CountingAllocator heap;
    ValueArrayConstant* constant = MakeConstant({kFloatType, kFloatType, kFloatType}, heap);
    constant->m_ValueArray[1].m_ID = 55;
    // Two entries now share ID 55, and the lower index, 1, has to win. Entry 0 keeps the ID given
    // by MakeConstant, which the lookup of 100 finds.
    constant->m_ValueArray[2].m_ID = 55;
    EXPECT_EQ(FindValueIndex(constant, 55), 1);
    EXPECT_EQ(FindValueIndex(constant, 100), 0);
    EXPECT_EQ(FindValueIndex(constant, 7), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 55), -1);
    ValueArrayConstant* empty = MakeConstant({}, heap);
    EXPECT_EQ(FindValueIndex(empty, 0), -1);
}

TEST(ValueArrayTests, CopyConstantCopiesTheFirstEntries)
{
    CountingAllocator heap;
    ValueArrayConstant* source = MakeConstant({kFloatType, kIntType, kScaleType}, heap);
    ValueArrayConstant* copy = CopyValueArrayConstant(*source, 2, heap);
    ASSERT_EQ(copy->m_Count, 2u);
    // Comparing raw bytes covers the whole of both entries, not just chosen fields. The third
    // source entry, the scale, is left out of the copy.
    EXPECT_EQ(std::memcmp(copy->m_ValueArray.Get(), source->m_ValueArray.Get(), 2 * sizeof(ValueConstant)), 0);
    DestroyValueArrayConstant(copy, heap);
    // Destroying a null constant has to be accepted.
    DestroyValueArrayConstant(nullptr, heap);
}

TEST(ValueArrayMaskTests, AlgebraOverEveryType)
{
    CountingAllocator heap;
    ValueArrayConstant* constant =
        MakeConstant({kIntType, kFloatType, kFloatType, kPositionType, kQuaternionType, kScaleType, kBoolType}, heap);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, heap);
    ValueArrayMask* other = CreateValueArrayMask(*constant, heap);
    EXPECT_EQ(mask->m_BoolCount, 0u);
    ASSERT_EQ(mask->m_FloatCount, 2u);
    // The float flags are now {0, 1} and the scale flag is 1; the other flags stay 0.
    mask->m_FloatValues[1] = 1;
    mask->m_ScaleValues[0] = 1;
    ValueArrayMaskCopy(*other, *mask);
    // Inverting twice has to give back the copied flags.
    ValueArrayMaskInvert(*other);
    ValueArrayMaskInvert(*other);
    EXPECT_EQ(std::memcmp(other->m_FloatValues.Get(), mask->m_FloatValues.Get(), 2), 0);
    EXPECT_EQ(other->m_ScaleValues[0], 1);
    EXPECT_EQ(other->m_IntValues[0], 0);

    // One inversion turns the float flags {0, 1} into {1, 0}, and the And with {0, 1} leaves {0,
    // 0}. A mask and its inverse share no flag, so each type must end up empty.
    ValueArrayMaskInvert(*other);
    ValueArrayMaskAnd(*other, *mask);
    for (const uint8_t* bytes : {other->m_IntValues.Get(), other->m_FloatValues.Get(), other->m_PositionValues.Get(),
                                 other->m_QuaternionValues.Get(), other->m_ScaleValues.Get()})
        EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(other->m_FloatValues[1], 0);

    // The left side is all zero at this point, so the Or brings back exactly the flags of the
    // mask.
    ValueArrayMaskOr(*other, *mask);
    EXPECT_EQ(other->m_FloatValues[1], 1);
    EXPECT_EQ(other->m_FloatValues[0], 0);
    ValueArrayMaskFill(*other, 1);
    // The combined result is 1 only if the fill reached the int, position and quaternion flags
    // alike.
    EXPECT_EQ(other->m_IntValues[0] & other->m_PositionValues[0] & other->m_QuaternionValues[0], 1);
}

TEST(ValueArrayMaskTests, MaskedCopyCopiesSelectedValuesAndLeavesBools)
{
    CountingAllocator heap;
    ValueArrayConstant* constant = MakeConstant({kBoolType, kIntType, kFloatType, kFloatType, kPositionType}, heap);
    ValueArray* source = CreateValueArray(*constant, heap);
    ValueArray* destination = CreateValueArray(*constant, heap);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, heap);
    // Masks hold no bool flags, so this true cannot be selected and the destination bool stays
    // false.
    source->m_BoolValues[0] = true;
    source->m_IntValues[0] = 4;
    source->m_FloatValues[0] = 1.0f;
    source->m_FloatValues[1] = 2.0f;
    source->m_PositionValues[0] = float4(1, 2, 3, 4);
    // Only float 1 and position 0 are selected. Int 0 and float 0 keep their fresh zeros although
    // the source holds 4 and 1.0 there.
    mask->m_FloatValues[1] = 1;
    mask->m_PositionValues[0] = 1;
    ValueArrayMaskedCopy(*source, *destination, *mask);
    EXPECT_FALSE(destination->m_BoolValues[0]);
    EXPECT_EQ(destination->m_IntValues[0], 0);
    EXPECT_EQ(destination->m_FloatValues[0], 0.0f);
    EXPECT_EQ(destination->m_FloatValues[1], 2.0f);
    ExpectEqual(destination->m_PositionValues[0], float4(1, 2, 3, 4));
}

TEST(ValueArrayTests, CreatedInABufferAndCopiedWholeResolvesIntoTheCopy)
{
    alignas(16) unsigned char buffer[1024] = {};
    memory::InPlaceAllocator allocator(buffer, sizeof buffer);
    ValueArrayConstant* constant = MakeConstant({kFloatType, kQuaternionType}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    values->m_FloatValues[0] = 3.0f;
    // Aligned like the first buffer, so that a block at the same offset has the same alignment in
    // both.
    alignas(16) unsigned char copy[1024];
    std::memcpy(copy, buffer, sizeof copy);
    // The array is found in the copy at the offset it has in the original buffer.
    auto* moved = reinterpret_cast<ValueArray*>(copy + (reinterpret_cast<unsigned char*>(values) - buffer));
    // Equal offsets show that the float pointer resolves relative to where it is stored. A plain
    // address carried over by memcpy would still lead into the first buffer.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(moved->m_FloatValues.Get()) - copy,
              reinterpret_cast<unsigned char*>(values->m_FloatValues.Get()) - buffer);
    // Written after the copy was taken, so reading 3 through the copy proves that the two have
    // separate storage.
    values->m_FloatValues[0] = 5.0f;
    EXPECT_EQ(moved->m_FloatValues[0], 3.0f);
}

} // namespace
