/*
 * Exercises a string holder that points either into a table of common names or at a
 * reference-counted heap block shared between holders. The fixture starts the runtime, which must
 * happen before a name is assigned, and then measures live allocations against a baseline. The
 * tests follow a block from its first assignment through sharing to its last release, reading the
 * packed header directly where the count itself matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/objects/SharedNameString.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

// Names are allocated under BaseObject, whose heap nothing else in these tests
// touches, so its live-allocation count shows exactly the name copies.
constexpr MemoryLabel kNameLabel = MemoryLabel::BaseObject;

class SharedNameStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        m_Heap = GetAllocationManager().GetAllocator(kNameLabel);
        // Taken after the init callbacks, so that anything they allocate on this heap is not
        // counted as a name copy.
        m_BaselineCount = m_Heap->GetLiveAllocationCount();
    }
    void TearDown() override { RunRuntimeCleanupCallbacks(); }

    int NewCopies() const { return static_cast<int>(m_Heap->GetLiveAllocationCount() - m_BaselineCount); }
    // The characters follow a four-byte header, so the allocated block begins four bytes before
    // the string pointer. This is meaningful only for a heap copy; a common name has no such
    // header.
    const void* BlockOf(const SharedNameString& name) const { return name.GetCString() - sizeof(uint32_t); }

    BaseAllocator* m_Heap = nullptr;
    uint32_t m_BaselineCount = 0;
};

TEST_F(SharedNameStringTest, CommonTableHoldsTheEmptyNameThenTextMesh)
{
    const LabeledArray<const char*>* table = CommonNameTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_STREQ((*table)[0], "");
    EXPECT_STREQ((*table)[1], "TextMesh");
    // Compares pointers, not text: the lookup must return the table's own entry. The next check
    // shows that the match is case-sensitive.
    EXPECT_EQ(FindCommonName("TextMesh"), (*table)[1]);
    EXPECT_EQ(FindCommonName("textmesh"), nullptr);

    SharedNameString name;
    EXPECT_EQ(name.GetCString(), (*table)[0]);
    EXPECT_FALSE(name.IsHeapCopy());
}

TEST_F(SharedNameStringTest, CommonNamesAllocateNothingOtherNamesOneCopyWithHeader)
{
    SharedNameString common;
    common.Assign("TextMesh", kNameLabel);
    EXPECT_EQ(NewCopies(), 0);
    EXPECT_FALSE(common.IsHeapCopy());
    EXPECT_EQ(common.GetCString(), FindCommonName("TextMesh"));

    SharedNameString other;
    other.Assign("Rearwheel", kNameLabel);  // nine characters
    EXPECT_EQ(NewCopies(), 1);
    EXPECT_TRUE(other.IsHeapCopy());
    EXPECT_STREQ(other.GetCString(), "Rearwheel");
    // Four header bytes, nine characters and the terminator: 4 + 9 + 1 = 14.
    EXPECT_EQ(m_Heap->GetPtrSize(BlockOf(other)), 14u);
    // The alignment applies to the block, so the characters themselves start at an offset of 4
    // from a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(BlockOf(other)) % 16, 0u);
    uint32_t header = 0;
    std::memcpy(&header, BlockOf(other), sizeof(header));
    // The label sits in the upper 16 bits and the reference count in the lower 16; a fresh copy
    // has a count of 1.
    EXPECT_EQ(header, (static_cast<uint32_t>(kNameLabel) << 16) | 1u);

    // Switching to a common name must drop the old copy, which had this one holder, so the count
    // returns to the baseline.
    other.Assign("TextMesh", kNameLabel);
    EXPECT_EQ(NewCopies(), 0);
}

TEST_F(SharedNameStringTest, SharedCopyIsFreedByTheLastHolder)
{
    SharedNameString holders[4];
    holders[0].Assign("FrontBumper", kNameLabel);
    for (int i = 1; i < 4; ++i)
        holders[i].AssignCopy(holders[0]);
    EXPECT_EQ(NewCopies(), 1);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(holders[i].GetCString(), holders[0].GetCString());

    // Released out of order, the first holder included, because the block belongs to whoever is
    // left and not to its creator.
    holders[0].Release();
    holders[2].Release();
    holders[1].Release();
    EXPECT_EQ(NewCopies(), 1);
    EXPECT_STREQ(holders[3].GetCString(), "FrontBumper");
    holders[3].Release();
    EXPECT_EQ(NewCopies(), 0);
    EXPECT_STREQ(holders[3].GetCString(), "");
}

TEST_F(SharedNameStringTest, AssigningFromTheOwnCharactersKeepsTheText)
{
    SharedNameString name;
    name.Assign("Chassis", kNameLabel);
    // The source pointer lies inside the block that this name is about to give up. The text
    // survives only if it is copied or retained before the old block is released.
    name.Assign(name.GetCString(), kNameLabel);
    EXPECT_STREQ(name.GetCString(), "Chassis");
    name.AssignCopy(name);
    EXPECT_STREQ(name.GetCString(), "Chassis");
    name.Release();
    EXPECT_EQ(NewCopies(), 0);
}

// A copy shared by the largest count the 16-bit header holds gives the next
// holder a fresh copy instead of wrapping the count to 0.
TEST_F(SharedNameStringTest, ReferenceCountDoesNotWrap)
{
    // One holder more than the count can express, so exactly the last AssignCopy has to allocate a
    // second block.
    const int holderCount = static_cast<int>(SharedNameString::kMaxReferenceCount) + 1;
    std::unique_ptr<SharedNameString[]> holders(new SharedNameString[holderCount]);
    holders[0].Assign("Spoiler", kNameLabel);
    for (int i = 1; i < holderCount; ++i)
        holders[i].AssignCopy(holders[0]);

    EXPECT_EQ(NewCopies(), 2);
    EXPECT_EQ(holders[holderCount - 2].GetCString(), holders[0].GetCString());
    EXPECT_NE(holders[holderCount - 1].GetCString(), holders[0].GetCString());
    EXPECT_STREQ(holders[holderCount - 1].GetCString(), "Spoiler");

    // Drops all the references to the first block; the remaining copy belongs to the last holder
    // alone.
    for (int i = 0; i < holderCount - 1; ++i)
        holders[i].Release();
    EXPECT_EQ(NewCopies(), 1);
    EXPECT_STREQ(holders[holderCount - 1].GetCString(), "Spoiler");
    holders.reset();
    EXPECT_EQ(NewCopies(), 0);
}

TEST_F(SharedNameStringTest, CopiesAndReleasesOnManyThreadsBalance)
{
    SharedNameString source;
    source.Assign("Exhaust", kNameLabel);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&source] {
            for (int i = 0; i < 2000; ++i) {
                // Each pass takes a reference and gives it back when the local goes out of scope,
                // so the threads contend on one header.
                SharedNameString copy;
                copy.AssignCopy(source);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    uint32_t header = 0;
    std::memcpy(&header, BlockOf(source), sizeof(header));
    // The low half is the count: 1 for source, plus 4 * 2000 copies, minus as many releases,
    // leaves 1. A lost update would show here.
    EXPECT_EQ(header & 0xFFFFu, 1u);
    source.Release();
    EXPECT_EQ(NewCopies(), 0);
}

}  // namespace
