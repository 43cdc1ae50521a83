/*
 * Checks the memory and maths that animation evaluation rests on: pointers stored as offsets,
 * quaternion functions, three allocators and the functions that create value arrays. The allocator
 * tests settle what each one returns when it is full or asked for an alignment. The creation tests
 * then hand small buffers and failing heaps to the creation functions, which must answer null and
 * give back what they took. No state passes between the tests, since each makes its own buffers
 * and heaps.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/GaitworkAllocator.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/animation/evaluation/xform.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::ExpectEqual;
using evaluation_test::ExpectNear;

namespace {

TEST(OffsetPtrTests, ZeroOffsetIsNullWhateverTheResolvedFieldHolds)
{
    OffsetPtr<int> pointer;
    int target = 7;
    pointer.Set(&target);
    EXPECT_EQ(pointer.Get(), &target);
    // Offset 0, resolved address left pointing at the old target.
    const int64_t zero = 0;
    // The offset is the first 8 bytes of the pointer object, so this clears it and leaves the
    // resolved address alone. Get and IsNull must go by the offset, or the old target would come
    // back.
    std::memcpy(static_cast<void*>(&pointer), &zero, sizeof zero);
    EXPECT_EQ(pointer.Get(), nullptr);
    EXPECT_TRUE(pointer.IsNull());
}

TEST(OffsetPtrTests, ABlockCopiedWholeResolvesIntoTheCopy)
{
    // The pointer and the array it points at lie in the same record, so the distance between them
    // is the same wherever the whole record is copied.
    struct Record {
        uint32_t count;
        OffsetPtr<float> values;
        float storage[3];
    };
    alignas(16) unsigned char original[sizeof(Record)];
    auto* record = new (original) Record{};
    record->count = 3;
    record->storage[0] = 1.0f;
    record->storage[1] = 2.0f;
    record->storage[2] = 3.0f;
    record->values.Set(record->storage);

    alignas(16) unsigned char copy[sizeof(Record)];
    std::memcpy(copy, original, sizeof copy);
    auto* moved = reinterpret_cast<Record*>(copy);
    EXPECT_EQ(moved->values.Get(), moved->storage);
    // Changed in the original after the copy was made: reading 2 and not 20 through the copy shows
    // that its pointer leads to its own storage.
    record->storage[1] = 20.0f;
    EXPECT_EQ(moved->values[1], 2.0f);
}

TEST(QuaternionTests, ProductFollowsTheHamiltonFormulaLaneByLane)
{
    // Lane w is the scalar part: 0.6 * -0.1 - 0.1 * -0.4 + 0.7 * 0.2 - 0.3 * 0.9 = -0.15. Lane x
    // comes to -0.94; with a and b swapped its cross terms change sign and it would be 0.44, so
    // the order of the arguments is checked too.
    const float4 a(0.1f, -0.7f, 0.3f, 0.6f), b(-0.4f, 0.2f, 0.9f, -0.1f);
    const float ax = a.x(), ay = a.y(), az = a.z(), aw = a.w();
    const float bx = b.x(), by = b.y(), bz = b.z(), bw = b.w();
    const float4 expected(aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                          aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz);
    ExpectEqual(quatMul(a, b), expected);
}

TEST(QuaternionTests, WeightAndLerpEdges)
{
    const float4 q = normalize(float4(0.2f, -0.4f, 0.1f, 0.8f));
    // The weight runs from no rotation at 0 to the whole of q at 1.
    ExpectEqual(quatWeight(q, 0.0f), quatIdentity());
    ExpectNear(quatWeight(q, 1.0f), q, 1e-7f);
    // q and −q are one rotation: their halfway point is q, not a zero vector.
    ExpectNear(quatLerp(q, -q, 0.5f), q, 1e-7f);
    const xform identity;
    ExpectEqual(identity.t, float4(0, 0, 0, 0));
    ExpectEqual(identity.q, float4(0, 0, 0, 1));
    ExpectEqual(identity.s, float4(1, 1, 1, 1));
}

TEST(QuaternionTests, ArcBetweenDegenerateDirectionsStaysFinite)
{
    struct Case {
        float4 d, e;
    };
    // The first three pairs point in opposite directions, where the cross product is zero and
    // gives no axis to turn about. The fourth has a direction of zero length, and the last needs
    // no turn at all.
    const Case cases[] = {
        {float4(1, 0, 0, 0), float4(-1, 0, 0, 0)},
        {float4(0, 2, 0, 0), float4(0, -3, 0, 0)},
        {float4(0.3f, -0.4f, 0.5f, 0), float4(-0.3f, 0.4f, -0.5f, 0)},
        {float4(0, 0, 0, 0), float4(1, 0, 0, 0)},
        {float4(1, 1, 0, 0), float4(1, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        const float4 r = quatArc(c.d, c.e);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_TRUE(std::isfinite(r[lane]));
        EXPECT_NEAR(dot(r, r), 1.0f, 1e-5f);
        // A zero direction has nothing to be turned towards, so that pair is held only to the
        // finite and unit length checks above.
        if (dot3(c.d, c.d) > 0.0f && dot3(c.e, c.e) > 0.0f) {
            // The rotated d points along e.
            const float4 turned = quatRotate(r, c.d);
            // The rotation keeps the length of d, so e is scaled to it first: in the second pair d
            // has length 2 and e is (0, -3, 0), which gives (0, -2, 0).
            const float4 along = c.e * float4(length3(c.d) / length3(c.e));
            ExpectNear(float4(turned.x(), turned.y(), turned.z(), 0), along, 1e-5f);
        }
    }
}

TEST(InPlaceAllocatorTests, RoundsUpAndRefusesPastTheEnd)
{
    alignas(16) unsigned char buffer[64];
    // Of the 64 bytes, the first request takes byte 0 and the second is rounded up to 16 and ends
    // at 32. The request for 40 does not fit in the remaining 32 and leaves the used count alone,
    // so the request for exactly 32 still succeeds and fills the buffer.
    memory::InPlaceAllocator allocator(buffer, sizeof buffer);
    EXPECT_EQ(allocator.Allocate(1, 1), buffer);
    EXPECT_EQ(allocator.Allocate(16, 16), buffer + 16);
    EXPECT_EQ(allocator.Allocate(40, 4), nullptr);
    EXPECT_EQ(allocator.GetUsed(), 32u);
    EXPECT_EQ(allocator.Allocate(32, 8), buffer + 32);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
}

TEST(ChainedAllocatorTests, ChainsBlocksAndAligns)
{
    memory::ChainedAllocator allocator(256);
    auto* first = static_cast<unsigned char*>(allocator.Allocate(1, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // Alignment 16 after one byte: 16 bytes after the block's data start.
    EXPECT_EQ(static_cast<unsigned char*>(allocator.Allocate(16, 16)), first + 16);
    // Larger than a block: a block of its own, fully usable.
    auto* large = static_cast<unsigned char*>(allocator.Allocate(1000, 16));
    ASSERT_NE(large, nullptr);
    std::memset(large, 0xAB, 1000);
    auto* after = static_cast<unsigned char*>(allocator.Allocate(8, 8));
    ASSERT_NE(after, nullptr);
    // The small request that follows may come from any block, but must not overlap the large one.
    EXPECT_TRUE(after < large || after >= large + 1000);
    // Both the size, above the block size of 256, and the alignment, above 16, are out of the
    // ordinary here.
    auto* wide = allocator.Allocate(300, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
}

TEST(GaitworkAllocatorTests, AllocatesAlignedLabelledBlocks)
{
    memory::GaitworkAllocator allocator(MemoryLabel::Animation);
    void* block = allocator.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    std::memset(block, 1, 100);
    allocator.Deallocate(block);
    // Releasing null is allowed and does nothing.
    allocator.Deallocate(nullptr);
}

// Every creation function, handed a buffer too small at any point, answers
// null instead of writing through a failed allocation.
TEST(CreationFailureTests, ExhaustedBuffersGiveNullAtEveryStep)
{
    alignas(16) unsigned char constantBuffer[4096];
    memory::InPlaceAllocator constantAllocator(constantBuffer, sizeof constantBuffer);
    // One value of each listed type, so that the functions under test have storage to make for all
    // of them.
    ValueArrayConstant* constant = evaluation_test::MakeConstant(
        {kBoolType, kIntType, kFloatType, kPositionType, kQuaternionType, kScaleType, kTriggerType}, constantAllocator);
    ASSERT_NE(constant, nullptr);

    struct Creation {
        const char* name;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        bool (*make)(const ValueArrayConstant&, memory::Allocator&);
    };
    const Creation creations[] = {
        {"CreateValueArray", [](const ValueArrayConstant& c, memory::Allocator& a) { return CreateValueArray(c, a) != nullptr; }},
        {"CreateValueArrayMask", [](const ValueArrayConstant& c, memory::Allocator& a) { return CreateValueArrayMask(c, a) != nullptr; }},
        {"CopyValueArrayConstant", [](const ValueArrayConstant& c, memory::Allocator& a) { return CopyValueArrayConstant(c, c.m_Count, a) != nullptr; }},
        {"CreateValueArrayConstant", [](const ValueArrayConstant&, memory::Allocator& a) { return CreateValueArrayConstant(kFloatType, 9, a) != nullptr; }},
    };
    for (const Creation& creation : creations) {
        SCOPED_TRACE(creation.name);
        bool madeOnce = false;
        // The buffer grows by 4 bytes until the creation first succeeds, so the end of memory
        // falls at one request after another on the way. The check after the loop makes sure that
        // success was reached within 512 bytes, and so that the failures came from lack of room.
        for (size_t size = 0; size <= 512 && !madeOnce; size += 4) {
            alignas(16) unsigned char buffer[512];
            // The allocator is told of size bytes only, though the buffer behind it always has
            // 512.
            memory::InPlaceAllocator allocator(buffer, size);
            madeOnce = creation.make(*constant, allocator);
        }
        EXPECT_TRUE(madeOnce);
    }
    // A count of zero gives null even though the allocator has room left.
    EXPECT_EQ(CreateValueConstants(constantAllocator, 0), nullptr);
    alignas(16) unsigned char tiny[8];
    memory::InPlaceAllocator tinyAllocator(tiny, sizeof tiny);
    EXPECT_EQ(CreateValueConstants(tinyAllocator, 1000), nullptr);
}

TEST(CreationFailureTests, AFailedCreationReleasesWhatItMade)
{
    evaluation_test::CountingAllocator heap;
    ValueArrayConstant* constant = evaluation_test::MakeConstant({kIntType, kFloatType, kScaleType}, heap);
    // A heap that fails its third request.
    struct Failing final : memory::Allocator {
        evaluation_test::CountingAllocator& heap;
        int left;
        Failing(evaluation_test::CountingAllocator& h, int l) : heap(h), left(l) {}
        void* Allocate(std::size_t size, std::size_t align) override
        {
            // With left at 2 the first two requests go to the heap and the third gets null. The
            // counter goes on falling below zero, so every later request is refused as well.
            return left-- > 0 ? heap.Allocate(size, align) : nullptr;
        }
        void Deallocate(void* p) override { heap.Deallocate(p); }
    };
    // The constant's own blocks are already counted here, so a creation that cleans up after
    // itself brings the number back to exactly this.
    const std::size_t before = heap.LiveBlocks();
    // Every value from 0 to 3 must end in failure, so creating the array for this constant takes
    // more than three requests.
    for (int left = 0; left < 4; ++left) {
        Failing failing(heap, left);
        EXPECT_EQ(CreateValueArray(*constant, failing), nullptr) << left;
        EXPECT_EQ(heap.LiveBlocks(), before) << left;
    }
    DestroyValueArrayConstant(constant, heap);
}

TEST(CreationFailureTests, CreateValueConstantsInitialisesEveryEntry)
{
    evaluation_test::CountingAllocator heap;
    ValueConstant* entries = CreateValueConstants(heap, 3);
    ASSERT_NE(entries, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].m_ID, 0u);
        EXPECT_EQ(entries[i].m_TypeID, 0u);
        // The type starts at 10 and not at 0, so merely clearing the memory would not be enough.
        EXPECT_EQ(entries[i].m_Type, 10u);
        EXPECT_EQ(entries[i].m_Index, 0u);
    }
    // One release frees all three entries, as they lie in a single block.
    heap.Deallocate(entries);
}

} // namespace
