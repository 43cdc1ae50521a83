/*
 * Drives the process-wide allocation manager through its public entry points, first before set-up,
 * when the fallback heap serves each label tried, then with the main thread set up. The usual
 * pattern is to read the owner's used bytes, take a block, free or reallocate it, perhaps under
 * another label or on another thread, and compare the counts again. The manager's state carries
 * over from test to test, so the tests that need it inactive come first and blocks taken here are
 * given back. Statistics are compared exactly, so a stray allocation on the same heap between two
 * readings fails a test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AllocatorOwner.h"
#include "core/memory/MemoryOverviewText.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/LabelledFreeLoop.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/memory/TLSAllocator.h"
#include "core/memory/LogCapture.h"

namespace {
AllocationManager& Manager() { return GetAllocationManager(); }

// The file and line macros expand here, so the manager is given this helper's position for these
// blocks and not that of the calling test.
void* Allocate(size_t size, MemoryLabel label, size_t align = 16)
{
    return AllocateWithLabel(size, align, label, kAllocateOptionNone, __FILE__, __LINE__);
}

// Valid only once the manager is set up, because the static_cast checks nothing and relies on
// TempAlloc being served by the thread-local dispatcher. The result belongs to the calling thread
// and is null after that thread's ThreadCleanup.
StackAllocator* CurrentStack()
{
    auto* temp = static_cast<TLSAllocator<StackAllocator>*>(Manager().GetAllocator(MemoryLabel::TempAlloc));
    return temp->GetCurrentStack();
}

// GetAllocator answers null for this label although blocks can be allocated under it; they come
// from the default heap. Tests that need the owner's counts therefore ask for the allocator of
// Default instead.
constexpr MemoryLabel kCustomLabel = static_cast<MemoryLabel>(100);

// True when a block its owner held (with usedBefore bytes in use before the
// block was taken) is no longer live there. The fallback heap answers
// ownership by pool range, so its used bytes tell.
bool Released(BaseAllocator* owner, const void* ptr, size_t usedBefore)
{
    // With 1000 bytes in use before a 40-byte block was taken, the heap must be back at exactly
    // 1000. A heap that keeps no statistics passes this step unchanged, which leaves the decision
    // to Contains below.
    if (owner->GetAllocatedMemorySize() != usedBefore)
        return false;
    // The name is turned into a string only after the used bytes were read, so an allocation made
    // for that string cannot disturb the comparison.
    return std::string(owner->GetName()) == "ALLOC_FALLBACK" || !owner->Contains(ptr);
}

// Brings the main thread into the set-up state before each test. Repeating the call is fine: a
// thread that already has a temporary stack keeps it along with its blocks.
class FullySetUp : public ::testing::Test {
protected:
    void SetUp() override { Manager().ThreadInitialize(); }
};
}  // namespace

TEST(AllocationManagerBeforeSetUp, EveryLabelIsServedByTheFallbackHeap)
{
    // Holds only while no earlier test in the process has initialised the main thread, so this
    // test has to stay ahead of those that do.
    ASSERT_FALSE(Manager().IsActive());
    BaseAllocator* fallback = Manager().GetAllocator(MemoryLabel::Default);
    for (MemoryLabel label : {MemoryLabel::Default, MemoryLabel::TempAlloc, MemoryLabel::NewDelete,
                              MemoryLabel::BaseObject, MemoryLabel::StaticString, kCustomLabel}) {
        // Read anew for each label, right before the allocation, so that Released compares against
        // a state that differs by this one block.
        const size_t usedBefore = fallback->GetAllocatedMemorySize();
        void* p = Allocate(48, label);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(OwnerName(p), "ALLOC_FALLBACK") << GetMemoryLabelName(label);
        FreeWithLabel(p, label);
        EXPECT_TRUE(Released(fallback, p, usedBefore));
    }
    // Global new is routed through the manager as well, so even a plain new expression has to work
    // this early.
    int* viaNew = new int(7);
    EXPECT_EQ(OwnerName(viaNew), "ALLOC_FALLBACK");
    delete viaNew;
}

// A worker that comes before the main thread gets no temporary stack and does not trigger the
// set-up: its TempAlloc block still comes from the fallback heap. The main thread can then set the
// manager up as usual.
TEST(AllocationManagerBeforeSetUp, ThreadInitializeOnAnotherThreadIsHarmless)
{
    std::thread worker([] {
        Manager().ThreadInitialize();
        void* p = Allocate(64, MemoryLabel::TempAlloc);
        EXPECT_EQ(OwnerName(p), "ALLOC_FALLBACK");
        FreeWithLabel(p, MemoryLabel::TempAlloc);
        Manager().ThreadCleanup();
    });
    worker.join();
    // Checked after the join, so both the worker's initialise and its clean-up have had their
    // chance to change the state.
    EXPECT_FALSE(Manager().IsSetupDone());
    // From here on the manager is active for the rest of the process, so tests of the inactive
    // state cannot follow this one.
    Manager().ThreadInitialize();
    EXPECT_TRUE(Manager().IsActive());
}

TEST_F(FullySetUp, AlignmentIsRaisedToAMultipleOfSixteen)
{
    // Requests below 16 give 16, and one that is not a multiple of 16 goes up to the next: 20
    // becomes 32. Larger multiples such as 64 and 256 are kept as asked.
    const struct {
        size_t requested;
        size_t guaranteed;
    } cases[] = {{0, 16}, {4, 16}, {8, 16}, {16, 16}, {20, 32}, {64, 64}, {256, 256}};
    for (MemoryLabel label : {MemoryLabel::Default, MemoryLabel::TempAlloc, MemoryLabel::NewDelete,
                              MemoryLabel::StaticString, MemoryLabel::Texture}) {
        for (const auto& c : cases) {
            // Eight blocks are held at once because a single one could be aligned by luck. At 24
            // bytes each, neighbours packed without regard to alignment would soon miss a 64 or
            // 256 byte boundary.
            void* blocks[8];
            for (void*& p : blocks) {
                p = Allocate(24, label, c.requested);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.guaranteed, 0u)
                    << GetMemoryLabelName(label) << " align " << c.requested;
            }
            // Frees in reverse order of allocation, which is the order that suits the stack behind
            // TempAlloc.
            for (int i = 7; i >= 0; --i)
                FreeWithLabel(blocks[i], label);
        }
    }
}

TEST_F(FullySetUp, LabelsAreRoutedToTheirAllocators)
{
    const struct {
        MemoryLabel label;
        const char* allocator;
    } cases[] = {
        {MemoryLabel::Default, "ALLOC_DEFAULT"},       {MemoryLabel::String, "ALLOC_DEFAULT"},
        {MemoryLabel::TempOverflow, "ALLOC_DEFAULT"},  {MemoryLabel::TempAlloc, "ALLOC_TEMP_THREAD"},
        {MemoryLabel::StaticString, "ALLOC_FALLBACK"}, {MemoryLabel::NewDelete, "IOS new_delete"},
        {MemoryLabel::BaseObject, "ALLOC_GAMEOBJECT"}, {MemoryLabel::DynamicGeometry, "ALLOC_GFX"},
        {MemoryLabel::VertexData, "ALLOC_GFX"},        {MemoryLabel::ImmediateGeometry, "ALLOC_GFX"},
        {MemoryLabel::Geometry, "ALLOC_GFX"},          {MemoryLabel::BatchedGeometry, "ALLOC_GFX"},
        {MemoryLabel::Texture, "ALLOC_GFX"},           {MemoryLabel::Particles, "ALLOC_DEFAULT"},
        {MemoryLabel::Profiler, "ALLOC_PROFILER"},     {MemoryLabel::MemoryProfiler, "ALLOC_PROFILER"},
        {MemoryLabel::MemoryProfilerString, "ALLOC_PROFILER"},
        {kCustomLabel, "ALLOC_DEFAULT"},  // no allocator of its own: served by the default heap
    };
    for (const auto& c : cases) {
        // The custom label has no allocator to ask for, so its counts are read from the default
        // heap, where its blocks end up.
        BaseAllocator* expected = Manager().GetAllocator(c.label == kCustomLabel ? MemoryLabel::Default : c.label);
        const size_t usedBefore = expected->GetAllocatedMemorySize();
        void* p = Allocate(40, c.label);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(OwnerName(p), c.allocator) << GetMemoryLabelName(c.label);
        FreeWithLabel(p, c.label);
        EXPECT_TRUE(Released(expected, p, usedBefore)) << GetMemoryLabelName(c.label);
    }
    // Count is the end marker of the labels, not a label with a heap, and like the custom one it
    // yields null instead of a neighbouring entry.
    EXPECT_EQ(Manager().GetAllocator(MemoryLabel::Count), nullptr);
    EXPECT_EQ(Manager().GetAllocator(kCustomLabel), nullptr);
}

// The label given to a free is no proof of ownership. All 30 ordered pairs of six different labels
// are tried, and in each the block has to leave the heap that handed it out.
TEST_F(FullySetUp, FreeingUnderAnotherLabelFreesThroughTheOwner)
{
    const MemoryLabel labels[] = {MemoryLabel::Default, MemoryLabel::BaseObject, MemoryLabel::Texture,
                                  MemoryLabel::NewDelete, MemoryLabel::StaticString, MemoryLabel::TempAlloc};
    for (MemoryLabel from : labels) {
        for (MemoryLabel to : labels) {
            if (from == to)
                continue;
            BaseAllocator* owner = Manager().GetAllocator(from);
            const size_t usedBefore = owner->GetAllocatedMemorySize();
            void* p = Allocate(72, from);
            // Looks the owner up by address alone, which establishes that the block really sits in
            // the heap whose counts are compared after the free.
            ASSERT_EQ(Manager().GetAllocatorContaining(p), owner);
            FreeWithLabel(p, to);
            EXPECT_TRUE(Released(owner, p, usedBefore))
                << GetMemoryLabelName(from) << " freed as " << GetMemoryLabelName(to);
        }
    }
}

TEST_F(FullySetUp, AWarmCacheLeavesABlockOfAnotherLabelToItsOwner)
{
    // Both heaps have blocks of the size parked and have just looked at
    // neighbouring addresses: the freeing label's heap must still leave the
    // block to its owner, whose cache hands it out again first.
    constexpr size_t kSize = 56;
    const struct {
        MemoryLabel from;
        MemoryLabel to;
    } cases[] = {
        {MemoryLabel::Default, MemoryLabel::BaseObject}, {MemoryLabel::BaseObject, MemoryLabel::Default},
        {MemoryLabel::Default, MemoryLabel::NewDelete},  {MemoryLabel::NewDelete, MemoryLabel::Texture},
        {MemoryLabel::Default, MemoryLabel::String},  // one heap, two labels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(GetMemoryLabelName(c.from)) + " freed as " + GetMemoryLabelName(c.to));
        // Parks four blocks of the same size on each side. Without them the freeing label's cache
        // would be cold and could not be tempted to keep a block that is not its own.
        for (MemoryLabel label : {c.from, c.to}) {
            void* warm[4];
            for (void*& p : warm)
                p = Allocate(kSize, label);
            for (void* p : warm)
                FreeWithLabel(p, label);
        }
        BaseAllocator* owner = Manager().GetAllocator(c.from);
        // Taken after the warm-up, so the parked blocks weigh the same in both readings and only
        // the block under test can make a difference.
        const size_t usedBefore = owner->GetAllocatedMemorySize();
        const uint32_t liveBefore = owner->GetLiveAllocationCount();
        void* p = Allocate(kSize, c.from);
        FreeWithLabel(p, c.to);
        // The block is now parked in a cache, yet it must already count as not live.
        EXPECT_FALSE(owner->Contains(p));
        EXPECT_EQ(owner->GetAllocatedMemorySize(), usedBefore);
        EXPECT_EQ(owner->GetLiveAllocationCount(), liveBefore);
        // The cache hands out the most recently freed block first. Getting the same address back
        // shows that the block went into its owner's cache; had the other heap taken it, a
        // different address would come out.
        void* again = Allocate(kSize, c.from);
        EXPECT_EQ(again, p);
        EXPECT_EQ(Manager().GetAllocatorContaining(again), owner);
        FreeWithLabel(again, c.from);
    }
}

TEST_F(FullySetUp, BlocksFreedFarApartThroughTheEntryPointEndOnlyTheirOwnLife)
{
    // Blocks of many sizes spread over several times the spans a thread's
    // cache remembers, freed in long jumps: most frees miss the cache's
    // recent spans and many bins overflow into the depot. Under its own label
    // or another, each free ends exactly its block's life, the others stay
    // live and the owner's counts stay exact.
    const struct {
        MemoryLabel from;
        MemoryLabel to;
    } cases[] = {
        {MemoryLabel::Default, MemoryLabel::Default},      {MemoryLabel::BaseObject, MemoryLabel::BaseObject},
        {MemoryLabel::NewDelete, MemoryLabel::NewDelete},  {MemoryLabel::Default, MemoryLabel::BaseObject},
        {MemoryLabel::NewDelete, MemoryLabel::Texture},    {MemoryLabel::BaseObject, MemoryLabel::NewDelete},
    };
    constexpr size_t kCount = 12000;  // about 4 MiB: hundreds of 8 KiB spans
    // The walk goes 0, 4999, 9998, 2997 and so on, wrapping at 12000. Since the two numbers share
    // no factor, no index comes up twice before all have been visited, so the 6000 steps below
    // free 6000 different blocks.
    constexpr size_t kStride = 4999;  // coprime to the count: every block once
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(GetMemoryLabelName(c.from)) + " freed as " + GetMemoryLabelName(c.to));
        BaseAllocator* owner = Manager().GetAllocator(c.from);
        // The exact mid-way counts are checked only for heaps that keep them; for the system heap
        // the ownership answers have to do.
        const bool counts = c.from != MemoryLabel::NewDelete;  // the system heap keeps no statistics
        const size_t usedBefore = owner->GetAllocatedMemorySize();
        const uint32_t liveBefore = owner->GetLiveAllocationCount();
        std::vector<void*> blocks(kCount);
        std::vector<size_t> sizes(kCount);
        size_t liveBytes = 0;
        for (size_t i = 0; i < kCount; ++i) {
            // Sizes run from 24 to 723 bytes and repeat after 700 blocks: block 0 has 24 bytes,
            // block 1 has 77, and block 14 has 66 because 742 wraps to 42.
            sizes[i] = 24 + (i * 53) % 700;
            blocks[i] = Allocate(sizes[i], c.from);
            ASSERT_NE(blocks[i], nullptr);
            liveBytes += sizes[i];
        }
        // Remembers which half is gone, so that the sweep can check both kinds and the last loop
        // frees no block twice.
        std::vector<bool> freed(kCount, false);
        for (size_t step = 0, i = 0; step < kCount / 2; ++step, i = (i + kStride) % kCount) {
            FreeWithLabel(blocks[i], c.to);
            freed[i] = true;
            liveBytes -= sizes[i];
        }
        // A block is wrong when both answers agree: still contained though freed, or missing
        // though not freed. Counting the mismatches gives one failure message instead of
        // thousands.
        size_t wrong = 0;
        for (size_t i = 0; i < kCount; ++i)
            wrong += owner->Contains(blocks[i]) == freed[i] ? 1 : 0;
        EXPECT_EQ(wrong, 0u);
        if (counts) {
            // Half of the 12000 blocks were freed, so exactly 6000 more than at the start must be
            // live.
            EXPECT_EQ(owner->GetLiveAllocationCount(), liveBefore + kCount - kCount / 2);
            EXPECT_EQ(owner->GetAllocatedMemorySize(), usedBefore + liveBytes);
        }
        // The other half goes in ascending order, so near and far frees are both covered on the
        // same set of blocks.
        for (size_t i = 0; i < kCount; ++i)
            if (!freed[i])
                FreeWithLabel(blocks[i], c.to);
        wrong = 0;
        for (void* p : blocks)
            wrong += owner->Contains(p) ? 1 : 0;
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(owner->GetAllocatedMemorySize(), usedBefore);
        EXPECT_EQ(owner->GetLiveAllocationCount(), liveBefore);
    }
}

// Checks that a block may be freed by a thread other than the one that took it, and that the
// default heap's counts add up once the workers have ended, although each worker parked blocks in
// a cache of its own.
TEST_F(FullySetUp, BlocksCrossThreadsThroughTheEntryPointsAndStatisticsStayExact)
{
    // Worker threads take blocks, free half of them themselves (so that
    // later rounds are served from their caches) and hand the rest over; the
    // main thread frees those after the workers have ended.
    BaseAllocator* heap = Manager().GetAllocator(MemoryLabel::Default);
    const size_t usedBefore = heap->GetAllocatedMemorySize();
    const uint32_t liveBefore = heap->GetLiveAllocationCount();
    constexpr int kThreads = 4;
    constexpr int kRounds = 4;
    constexpr int kBlocks = 300;
    struct Handed {
        void* block;
        size_t size;
        MemoryLabel label;
    };
    // One list for each worker, so they can append without a lock. The main thread reads the lists
    // only after the join.
    std::vector<Handed> handed[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (int i = 0; i < kBlocks; ++i) {
                    // Sizes lie between 8 and 507 bytes, and the thread number shifts them by one,
                    // so the workers do not all ask for the same sequence.
                    const size_t size = 8 + static_cast<size_t>((i * 37 + t) % 500);
                    // With every third block under NewDelete and the odd ones handed over, a round
                    // of 300 leaves 150 blocks, 50 of NewDelete and 100 of Default. Over 4 rounds
                    // and 4 threads the main thread gets 1600 Default blocks.
                    const MemoryLabel label = i % 3 == 0 ? MemoryLabel::NewDelete : MemoryLabel::Default;
                    void* p = Allocate(size, label);
                    ASSERT_NE(p, nullptr);
                    // Fills the block with a value from 1 to 4 that names the thread. Two workers
                    // given overlapping memory would overwrite each other's mark, which the main
                    // thread then sees.
                    std::memset(p, t + 1, size);
                    if (i % 2 == 0)
                        FreeWithLabel(p, label);
                    else
                        handed[t].push_back({p, size, label});
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();

    size_t handedBytes = 0;
    uint32_t handedBlocks = 0;
    for (const auto& list : handed) {
        for (const Handed& h : list) {
            // Only the Default blocks are summed, because the comparison below is against the
            // default heap alone.
            if (h.label == MemoryLabel::Default) {
                handedBytes += h.size;
                ++handedBlocks;
            }
        }
    }
    EXPECT_EQ(heap->GetAllocatedMemorySize(), usedBefore + handedBytes);
    EXPECT_EQ(heap->GetLiveAllocationCount(), liveBefore + handedBlocks);
    for (int t = 0; t < kThreads; ++t) {
        for (const Handed& h : handed[t]) {
            BaseAllocator* owner = Manager().GetAllocator(h.label);
            ASSERT_EQ(Manager().GetAllocatorContaining(h.block), owner);
            const auto* bytes = static_cast<const unsigned char*>(h.block);
            // The first and last byte are enough to notice a neighbour that ran into this block
            // from either side.
            ASSERT_TRUE(bytes[0] == t + 1 && bytes[h.size - 1] == t + 1);
            FreeWithLabel(h.block, h.label);
            ASSERT_FALSE(owner->Contains(h.block));
        }
    }
    EXPECT_EQ(heap->GetAllocatedMemorySize(), usedBefore);
    EXPECT_EQ(heap->GetLiveAllocationCount(), liveBefore);
}

// Reallocating under a label of another heap has to allocate there, copy the contents and release
// the old block in its own heap.
TEST_F(FullySetUp, ReallocatingUnderAnotherLabelMovesTheData)
{
    const struct {
        MemoryLabel from;
        MemoryLabel to;
        const char* newOwner;
    } cases[] = {
        {MemoryLabel::BaseObject, MemoryLabel::Texture, "ALLOC_GFX"},
        {MemoryLabel::NewDelete, MemoryLabel::Default, "ALLOC_DEFAULT"},
        {MemoryLabel::TempAlloc, MemoryLabel::Profiler, "ALLOC_PROFILER"},
        {MemoryLabel::StaticString, MemoryLabel::BaseObject, "ALLOC_GAMEOBJECT"},
        {MemoryLabel::Default, MemoryLabel::NewDelete, "IOS new_delete"},
    };
    for (const auto& c : cases) {
        BaseAllocator* oldOwner = Manager().GetAllocator(c.from);
        const size_t usedBefore = oldOwner->GetAllocatedMemorySize();
        auto* p = static_cast<unsigned char*>(Allocate(100, c.from));
        // Writes 1 to 100, so no byte is zero and fresh zeroed memory cannot pass for copied data.
        for (int i = 0; i < 100; ++i)
            p[i] = static_cast<unsigned char>(i + 1);
        auto* q = static_cast<unsigned char*>(
            ReallocateWithLabel(p, 300, 16, c.to, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(OwnerName(q), c.newOwner);
        // Only the first 100 bytes are compared; nothing is promised about the contents of the 200
        // that were added.
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(q[i], i + 1) << GetMemoryLabelName(c.from) << " -> " << GetMemoryLabelName(c.to);
        // After the move p serves as an address to look up and is no longer read through.
        EXPECT_TRUE(Released(oldOwner, p, usedBefore));
        FreeWithLabel(q, c.to);
    }
}

TEST_F(FullySetUp, ReallocatingANullPointerAllocates)
{
    void* p = ReallocateWithLabel(nullptr, 32, 16, MemoryLabel::Texture, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_EQ(OwnerName(p), "ALLOC_GFX");
    FreeWithLabel(p, MemoryLabel::Texture);
    FreeWithLabel(nullptr, MemoryLabel::Texture);
}

TEST_F(FullySetUp, FreeingNullChangesNothingUnderAnyLabelOnAnyThread)
{
    // Null reaches the cache's fast path like any pointer, on a thread whose
    // caches are warm and on one that has none yet: under every kind of
    // label it must change no heap's counts.
    const MemoryLabel labels[] = {MemoryLabel::Default, MemoryLabel::BaseObject, MemoryLabel::NewDelete,
                                  MemoryLabel::TempAlloc, MemoryLabel::StaticString, kCustomLabel};
    // Warms the cache for the label first, then frees null between two readings. A null taken for
    // a block would lower the live count or be parked as one.
    auto freeNullUnderEveryLabel = [&] {
        for (MemoryLabel label : labels) {
            void* warm = Allocate(48, label);
            FreeWithLabel(warm, label);
            BaseAllocator* owner = Manager().GetAllocator(label == kCustomLabel ? MemoryLabel::Default : label);
            const size_t usedBefore = owner->GetAllocatedMemorySize();
            const uint32_t liveBefore = owner->GetLiveAllocationCount();
            FreeWithLabel(nullptr, label);
            EXPECT_EQ(owner->GetAllocatedMemorySize(), usedBefore) << GetMemoryLabelName(label);
            EXPECT_EQ(owner->GetLiveAllocationCount(), liveBefore) << GetMemoryLabelName(label);
        }
    };
    freeNullUnderEveryLabel();
    // The first loop frees null before this thread has allocated through the manager, so its
    // caches do not exist yet. The shared lambda then repeats the check with caches that are warm.
    std::thread fresh([&] {
        for (MemoryLabel label : labels)
            FreeWithLabel(nullptr, label);
        freeNullUnderEveryLabel();
    });
    fresh.join();
}

// A thread that never called ThreadInitialize has no stack, so its temporary blocks are taken from
// the default heap, stay there when they grow, and can be freed under either label.
TEST_F(FullySetUp, TempAllocWithoutAThreadStackComesFromTheDefaultHeap)
{
    std::thread worker([] {
        EXPECT_FALSE(Manager().GetAllocator(MemoryLabel::TempAlloc)->IsAvailable());
        for (MemoryLabel freeLabel : {MemoryLabel::TempAlloc, MemoryLabel::Default}) {
            void* p = Allocate(128, MemoryLabel::TempAlloc);
            ASSERT_EQ(OwnerName(p), "ALLOC_DEFAULT");
            void* q = ReallocateWithLabel(p, 256, 16, MemoryLabel::TempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            ASSERT_EQ(OwnerName(q), "ALLOC_DEFAULT");
            FreeWithLabel(q, freeLabel);
            EXPECT_EQ(Manager().GetAllocatorContaining(q), nullptr);
        }
    });
    worker.join();
}

TEST_F(FullySetUp, EngineThreadsGetAStackOfTheirOwn)
{
    // Stays allocated while the worker runs, so the worker can check that its own stack does not
    // cover this block.
    void* mainBlock = Allocate(64, MemoryLabel::TempAlloc);
    ASSERT_EQ(OwnerName(mainBlock), "ALLOC_TEMP_THREAD");
    // The main thread's stack has 512 KiB, while the worker below gets 64 KiB.
    EXPECT_EQ(CurrentStack()->GetBlockSize(), 0x80000u);
    std::thread worker([mainBlock] {
        Manager().ThreadInitialize();
        EXPECT_EQ(CurrentStack()->GetBlockSize(), 0x10000u);
        EXPECT_FALSE(CurrentStack()->Contains(mainBlock));
        void* p = Allocate(64, MemoryLabel::TempAlloc);
        EXPECT_EQ(OwnerName(p), "ALLOC_TEMP_THREAD");
        FreeWithLabel(p, MemoryLabel::TempAlloc);
        Manager().ThreadCleanup();
        // The clean-up takes the stack away from this thread, so temporary blocks have to be freed
        // before it.
        EXPECT_EQ(CurrentStack(), nullptr);
    });
    worker.join();
    FreeWithLabel(mainBlock, MemoryLabel::TempAlloc);
}

TEST_F(FullySetUp, ASecondThreadInitializeKeepsTheStackAndItsBlocks)
{
    StackAllocator* stack = CurrentStack();
    void* p = Allocate(64, MemoryLabel::TempAlloc);
    Manager().ThreadInitialize();
    EXPECT_EQ(CurrentStack(), stack);
    FreeWithLabel(p, MemoryLabel::TempAlloc);
    // Holds only if earlier tests left no temporary block on the main thread's stack, so a test
    // that forgets a free shows up here.
    EXPECT_TRUE(stack->IsEmpty());
}

TEST_F(FullySetUp, SetTempAllocatorSizeResizesTheCallingThreadsStack)
{
    std::thread worker([] {
        Manager().ThreadInitialize();
        // Done on a worker because the new size applies to the calling thread; the main thread's
        // stack keeps the 0x80000 bytes that another test expects.
        Manager().SetTempAllocatorSize(0x40000);
        // 204800 bytes would not fit a worker's usual 65536, but do fit the new 262144. The block
        // therefore lies in the stack itself and the overflow count stays at zero.
        void* p = Allocate(200 * 1024, MemoryLabel::TempAlloc);
        EXPECT_EQ(CurrentStack()->GetBlockSize(), 0x40000u);
        EXPECT_EQ(CurrentStack()->GetOverflowBytes(), 0u);
        EXPECT_EQ(OwnerName(p), "ALLOC_TEMP_THREAD");
        FreeWithLabel(p, MemoryLabel::TempAlloc);
        Manager().ThreadCleanup();
    });
    worker.join();
}

TEST_F(FullySetUp, MemoryOverviewListsTheFiveAllocatorsInOrder)
{
    CoreString text;
    Manager().WriteMemoryOverview(text);
    const std::string overview(text.c_str());
    const std::vector<std::string> expected = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                                               "ALLOC_PROFILER"};
    // Compares the whole list, so a missing, extra or reordered allocator fails. The fallback heap
    // and the temporary allocator are not among the names.
    EXPECT_EQ(MemoryOverviewNames(overview), expected) << overview;
}

TEST_F(FullySetUp, OnlyOneTemporaryAllocatorInstanceIsAllowed)
{
    // Has to exist before the second instance, whose constructor is what logs the error.
    LogCapture capture;
    TLSAllocator<StackAllocator> second("second");
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message,
              "Only one instance of the TLS allocator is allowed because of TLS implementation");
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
    // Construction went on: the new instance dispatches to the calling thread's stack.
    void* p = second.Allocate(32, 16);
    EXPECT_TRUE(CurrentStack()->Contains(p));
    // Gives the block back through the same instance; true means that it recognised the block as
    // its own.
    EXPECT_TRUE(second.TryDeallocate(p));
}

TEST(ExternalAllocationRegistry, ADuplicateKeyIsReportedAndTheFirstEntryKept)
{
    LogCapture capture;
    int key = 0;
    // The address of a local serves purely as a unique key; the size, file and line are just what
    // the error message has to repeat.
    Manager().RegisterExternalAllocation(&key, 10, nullptr, "first.cpp", 5);
    EXPECT_TRUE(LogCapture::Entries().empty());
    Manager().RegisterExternalAllocation(&key, 20, nullptr, "second.cpp", 7);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    char expected[256];
    // Formatted at run time because the address changes from run to run and the look of %p depends
    // on the platform. The first entry's data comes before the new caller's, which shows that the
    // first one was kept.
    std::snprintf(expected, sizeof(expected), "allocation 0x%p already registered @ first.cpp:l5 size 10; now calling from second.cpp:l7 size 20?",
                  static_cast<void*>(&key));
    EXPECT_EQ(LogCapture::Entries()[0].message, expected);
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);

    // Once unregistered, the key can be registered again without complaint.
    Manager().UnregisterExternalAllocation(&key, "third.cpp", 9);
    // The key is already gone here, and the entry count checked below shows that this repeated
    // call logs nothing.
    Manager().UnregisterExternalAllocation(&key, "third.cpp", 10);
    Manager().RegisterExternalAllocation(&key, 30, nullptr, "fourth.cpp", 11);
    EXPECT_EQ(LogCapture::Entries().size(), 1u);
}

TEST_F(FullySetUp, AFreeLoopEndsEachBlocksLifeAsTheEntryPointDoes)
{
    // One loop frees blocks under labels that change from free to free: a
    // label with a cache, the system label, one without a cache, one past
    // the built-in ones and a label other than the block's own. Each free
    // ends exactly its block's life, the owner's counts stay exact, and a
    // block parked in the thread's cache is the next one handed out.
    const struct {
        MemoryLabel allocated;
        MemoryLabel freed;
        size_t size;
    } cases[] = {
        {MemoryLabel::BaseObject, MemoryLabel::BaseObject, 160}, {MemoryLabel::BaseObject, MemoryLabel::BaseObject, 96},
        {MemoryLabel::NewDelete, MemoryLabel::NewDelete, 48},     {MemoryLabel::BaseObject, MemoryLabel::BaseObject, 96},
        {MemoryLabel::StaticString, MemoryLabel::StaticString, 32}, {kCustomLabel, kCustomLabel, 64},
        {MemoryLabel::Default, MemoryLabel::BaseObject, 80},      {MemoryLabel::BaseObject, MemoryLabel::Default, 80},
        {MemoryLabel::Texture, MemoryLabel::Texture, 200},        {MemoryLabel::BaseObject, MemoryLabel::BaseObject, 160},
    };
    auto ownerOf = [](MemoryLabel label) {
        return Manager().GetAllocator(label == kCustomLabel ? MemoryLabel::Default : label);
    };
    // All blocks are taken before the first free, so switching labels happens while blocks of the
    // other heaps are still live.
    std::vector<void*> blocks;
    for (const auto& c : cases) {
        blocks.push_back(Allocate(c.size, c.allocated));
        ASSERT_NE(blocks.back(), nullptr);
    }
    LabelledFreeLoop frees;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::string(GetMemoryLabelName(c.allocated)) + " freed as " + GetMemoryLabelName(c.freed));
        BaseAllocator* owner = ownerOf(c.allocated);
        ASSERT_EQ(Manager().GetAllocatorContaining(blocks[i]), owner);
        // Read inside the loop, since each pass changes the counts that the next one starts from.
        const size_t used = owner->GetAllocatedMemorySize();
        const uint32_t live = owner->GetLiveAllocationCount();
        frees.Free(blocks[i], c.freed);
        // The system heap keeps no counts; the fallback heap answers
        // ownership by pool range.
        if (live > 0) {
            EXPECT_EQ(owner->GetLiveAllocationCount(), live - 1);
            EXPECT_LT(owner->GetAllocatedMemorySize(), used);
        }
        if (std::string(owner->GetName()) != "ALLOC_FALLBACK") {
            EXPECT_FALSE(owner->Contains(blocks[i]));
        }
        // In the last case block 0, also 160 bytes, has been parked since the first pass, yet the
        // block freed just now has to come back first. It is then freed through the ordinary entry
        // point, so both ways of freeing take turns on one cache.
        if (c.allocated == c.freed && c.allocated == MemoryLabel::BaseObject) {
            void* again = Allocate(c.size, c.allocated);
            EXPECT_EQ(again, blocks[i]);
            FreeWithLabel(again, c.allocated);
        }
    }
}

TEST_F(FullySetUp, AskingAheadForAFreeChangesNothingWhateverThePointer)
{
    // Asking ahead is a hint: for a live block of the label's heap, a block of
    // another heap, a freed block or an address no heap knows, the owner's
    // counts and blocks stay as they were and a later free still ends exactly
    // the block's life.
    int onStack = 0;
    // Comes from the C library directly, so no label handed it out, and it goes back through
    // std::free at the end.
    void* foreign = std::malloc(64);
    ASSERT_NE(foreign, nullptr);
    for (MemoryLabel label : {MemoryLabel::Default, MemoryLabel::BaseObject, MemoryLabel::NewDelete,
                              MemoryLabel::Texture, MemoryLabel::StaticString, kCustomLabel}) {
        SCOPED_TRACE(GetMemoryLabelName(label));
        // Labels past the built-in ones are served by the default heap.
        BaseAllocator* owner = Manager().GetAllocator(label == kCustomLabel ? MemoryLabel::Default : label);
        // Picks a label whose heap differs from the tested one: NewDelete for the rest, and
        // Default when NewDelete itself is under test.
        const MemoryLabel otherLabel = label == MemoryLabel::NewDelete ? MemoryLabel::Default : MemoryLabel::NewDelete;
        void* other = Allocate(80, otherLabel);
        void* freed = Allocate(80, label);
        ASSERT_TRUE(other != nullptr && freed != nullptr);
        FreeWithLabel(freed, label);
        // Read before the live block is taken, for Released at the end; the second reading below
        // includes that block and is the one the hints must not change.
        const size_t usedBefore = owner->GetAllocatedMemorySize();
        void* live = Allocate(80, label);
        ASSERT_NE(live, nullptr);
        const size_t usedWithLive = owner->GetAllocatedMemorySize();
        const uint32_t liveCount = owner->GetLiveAllocationCount();
        // Besides null and real blocks there is an address inside a block, one at the very top of
        // the address space and one at 64 TiB. Asking ahead may not read through such a pointer,
        // since a plain read there could crash.
        const void* pointers[] = {nullptr, live, other, freed, foreign, &onStack,
                                  static_cast<char*>(live) + 8, reinterpret_cast<void*>(~uintptr_t(0) << 4),
                                  reinterpret_cast<void*>(uintptr_t(1) << 46)};
        for (const void* p : pointers)
            PrefetchForFree(p, label);
        EXPECT_EQ(owner->GetAllocatedMemorySize(), usedWithLive);
        EXPECT_EQ(owner->GetLiveAllocationCount(), liveCount);
        EXPECT_TRUE(owner->Contains(live));
        FreeWithLabel(live, label);
        EXPECT_TRUE(Released(owner, live, usedBefore));
        FreeWithLabel(other, otherLabel);
    }
    std::free(foreign);
}
