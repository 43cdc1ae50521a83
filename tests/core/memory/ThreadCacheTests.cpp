// The per-thread caches in front of the default heap and the system heap:
// blocks cross threads, statistics are the sum of every thread's share, and a
// thread's parked blocks go back when the thread or the heap ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/core/memory/IphoneNewLabelAllocator.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/OrvaneDefaultAllocator.h"

namespace {
using DefaultHeap = OrvaneDefaultAllocator<LowLevelAllocator>;

struct HeapKind {
    const char* name;
    std::unique_ptr<BaseAllocator> (*make)();
    // The default heap sizes its blocks itself, so a parked block always
    // serves the same request again; the system heap may hand out a larger
    // block than asked for, which is then parked in a larger class.
    bool reusesEveryParkedBlock;
    // The heap's free through the calling thread's set of caches.
    bool (*freeWithCache)(BaseAllocator& heap, void* ptr, ThreadCache* caches);
    // The heap's request ahead of such a free.
    void (*prefetchForFree)(const BaseAllocator& heap, const void* ptr, ThreadCache* caches);
};

const HeapKind kHeaps[] = {
    {"default heap", [] { return std::unique_ptr<BaseAllocator>(new DefaultHeap("test heap")); }, true,
     [](BaseAllocator& heap, void* ptr, ThreadCache* caches) {
         return static_cast<DefaultHeap&>(heap).FreeWithCache(ptr, caches);
     },
     [](const BaseAllocator& heap, const void* ptr, ThreadCache* caches) {
         static_cast<const DefaultHeap&>(heap).PrefetchForFree(ptr, caches);
     }},
    {"system heap", [] { return std::unique_ptr<BaseAllocator>(new IphoneNewLabelAllocator("test system heap")); },
     false,
     [](BaseAllocator& heap, void* ptr, ThreadCache* caches) {
         return static_cast<IphoneNewLabelAllocator&>(heap).FreeWithCache(ptr, caches);
     },
     [](const BaseAllocator& heap, const void* ptr, ThreadCache* caches) {
         static_cast<const IphoneNewLabelAllocator&>(heap).PrefetchForFree(ptr, caches);
     }},
};
}  // namespace

TEST(ThreadCache, BlocksFreedOnAnotherThreadLeaveTheHeapAndAreReusedThere)
{
    for (const HeapKind& kind : kHeaps) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<BaseAllocator> heap = kind.make();
        // 56 bytes: the system heap's usable size is the same with or without
        // a sanitizer's heap, so the parked blocks match the request's bin.
        constexpr size_t kSize = 56;
        std::vector<char*> blocks;
        for (int i = 0; i < 64; ++i) {
            auto* p = static_cast<char*>(heap->Allocate(kSize, 16));
            std::memset(p, i, kSize);
            blocks.push_back(p);
        }
        std::thread freer([&] {
            for (char* p : blocks) {
                ASSERT_TRUE(heap->TryDeallocate(p));
                EXPECT_FALSE(heap->Contains(p));
                EXPECT_FALSE(heap->TryDeallocate(p));  // parked, not live: a second free is refused
            }
            // The freeing thread takes the parked blocks back first.
            std::vector<void*> again;
            for (int i = 0; i < 64; ++i) {
                again.push_back(heap->Allocate(kSize, 16));
                EXPECT_TRUE(heap->Contains(again.back()));
            }
            size_t reused = 0;
            for (void* p : again)
                reused += std::find(blocks.begin(), blocks.end(), p) != blocks.end() ? 1 : 0;
            if (kind.reusesEveryParkedBlock)
                EXPECT_EQ(reused, blocks.size()) << kind.name;
            else
                EXPECT_GT(reused, blocks.size() / 2) << kind.name;
            for (void* p : again)
                heap->Deallocate(p);
        });
        freer.join();
        for (char* p : blocks)
            EXPECT_FALSE(heap->Contains(p));
    }
}

// A thread's cache remembers the map leaves of a limited number of spans,
// one per span number modulo that limit. Blocks spread over several times as
// many spans, freed in an order that keeps switching between spans sharing a
// slot, must each end exactly their own life: every other block stays live,
// a second free is refused and the counts stay exact.
TEST(ThreadCache, BlocksSpreadOverManySpansAreFreedOneByOne)
{
    for (const HeapKind& kind : kHeaps) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<BaseAllocator> heap = kind.make();
        constexpr size_t kSize = 500;
        constexpr size_t kCount = 8000;  // about 4 MiB: hundreds of 8 KiB spans
        std::vector<char*> blocks;
        for (size_t i = 0; i < kCount; ++i)
            blocks.push_back(static_cast<char*>(heap->Allocate(kSize, 16)));
        // Only the default heap keeps statistics.
        const bool counts = dynamic_cast<DefaultHeap*>(heap.get()) != nullptr;
        if (counts) {
            EXPECT_EQ(heap->GetLiveAllocationCount(), kCount);
        }
        // Strides coprime to the count visit every block once, jumping far.
        std::vector<bool> freed(kCount, false);
        size_t done = 0;
        for (size_t step = 0, i = 0; step < kCount / 2; ++step, i = (i + 977) % kCount) {
            ASSERT_TRUE(heap->TryDeallocate(blocks[i]));
            EXPECT_FALSE(heap->TryDeallocate(blocks[i]));
            freed[i] = true;
            ++done;
        }
        for (size_t i = 0; i < kCount; ++i)
            EXPECT_EQ(heap->Contains(blocks[i]), !freed[i]) << i;
        if (counts) {
            EXPECT_EQ(heap->GetLiveAllocationCount(), kCount - done);
        }
        for (size_t i = 0; i < kCount; ++i)
            if (!freed[i]) {
                EXPECT_TRUE(heap->TryDeallocate(blocks[i])) << i;
            }
        for (char* p : blocks)
            EXPECT_FALSE(heap->Contains(p));
        if (counts) {
            EXPECT_EQ(heap->GetLiveAllocationCount(), 0u);
            EXPECT_EQ(heap->GetAllocatedMemorySize(), 0u);
        }
    }
}

// The free a heap falls back on when a thread's cache could not park a block
// at once: it takes only a live block of its own heap, and only through a
// cache the heap has set up on that thread; anything else is left as it was.
TEST(ThreadCache, AFreeThroughTheCacheTakesOnlyLiveBlocksOfItsHeap)
{
    for (const HeapKind& kind : kHeaps) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<BaseAllocator> heap = kind.make();
        std::unique_ptr<BaseAllocator> other = kind.make();
        constexpr size_t kSize = 56;
        void* mine = heap->Allocate(kSize, 16);
        void* theirs = other->Allocate(kSize, 16);
        void* foreign = std::malloc(kSize);
        std::thread fresh([&] {
            other->Deallocate(other->Allocate(kSize, 16));  // the thread's caches exist, not the heap's
            ThreadCache* caches = ThreadCache::CurrentSet();
            ASSERT_NE(caches, nullptr);
            EXPECT_FALSE(kind.freeWithCache(*heap, mine, caches));
            EXPECT_TRUE(heap->Contains(mine));
        });
        fresh.join();

        heap->Deallocate(heap->Allocate(kSize, 16));  // sets up this thread's cache of the heap
        ThreadCache* caches = ThreadCache::CurrentSet();
        ASSERT_NE(caches, nullptr);
        EXPECT_FALSE(kind.freeWithCache(*heap, theirs, caches));
        EXPECT_TRUE(other->Contains(theirs));
        EXPECT_FALSE(kind.freeWithCache(*heap, foreign, caches));
        EXPECT_FALSE(kind.freeWithCache(*heap, static_cast<char*>(mine) + 16, caches));
        EXPECT_TRUE(kind.freeWithCache(*heap, mine, caches));
        EXPECT_FALSE(heap->Contains(mine));
        EXPECT_FALSE(kind.freeWithCache(*heap, mine, caches));  // parked, not live
        void* again = heap->Allocate(kSize, 16);
        EXPECT_EQ(again, mine);  // parked in this thread's cache, served from there first
        heap->Deallocate(again);
        other->Deallocate(theirs);
        std::free(foreign);
    }
}

// Asking ahead for a free teaches the thread's cache of the heap where the
// block lies, so that the free finds it at once; a cache the heap has not set
// up on that thread must learn nothing, or it would keep a leaf of the heap's
// map past the heap's end, and the next heap to take the cache's index would
// free through a leaf that is gone. Blocks of that next heap, in the same
// spans, must still be freed exactly by that thread.
TEST(ThreadCache, AskingAheadForAFreeTeachesOnlyACacheInUse)
{
    for (const HeapKind& kind : kHeaps) {
        SCOPED_TRACE(kind.name);
        constexpr size_t kSize = 56;
        constexpr int kBlocks = 64;
        std::unique_ptr<BaseAllocator> heap = kind.make();
        std::vector<void*> blocks;
        for (int i = 0; i < kBlocks; ++i)
            blocks.push_back(heap->Allocate(kSize, 16));

        std::mutex mutex;
        std::condition_variable changed;
        int stage = 0;
        auto advanceTo = [&](int next) {
            std::lock_guard<std::mutex> lock(mutex);
            stage = next;
            changed.notify_all();
        };
        auto waitFor = [&](int wanted) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return stage == wanted; });
        };
        std::thread asker([&] {
            std::unique_ptr<BaseAllocator> own = kind.make();
            own->Deallocate(own->Allocate(kSize, 16));  // the thread's caches exist, not its cache of the heap
            ThreadCache* caches = ThreadCache::CurrentSet();
            ASSERT_NE(caches, nullptr);
            for (void* p : blocks)
                kind.prefetchForFree(*heap, p, caches);
            advanceTo(1);
            waitFor(2);
            // The blocks of the heap that took over, freed here.
            for (void* p : blocks) {
                EXPECT_TRUE(heap->TryDeallocate(p));
                EXPECT_FALSE(heap->Contains(p));
                EXPECT_FALSE(heap->TryDeallocate(p));
            }
        });
        waitFor(1);
        for (void* p : blocks)
            heap->Deallocate(p);
        heap.reset();
        // The same sizes again at once: mostly the same addresses.
        heap = kind.make();
        for (void*& p : blocks)
            p = heap->Allocate(kSize, 16);
        advanceTo(2);
        asker.join();
        if (dynamic_cast<DefaultHeap*>(heap.get()) != nullptr) {
            EXPECT_EQ(heap->GetLiveAllocationCount(), 0u);
        }
    }
}

TEST(ThreadCache, StatisticsAreTheSumOfEveryThreadsShare)
{
    DefaultHeap heap("test heap");
    constexpr int kThreads = 4;
    constexpr int kBlocks = 100;
    constexpr size_t kSize = 100;
    std::vector<void*> blocks[kThreads];
    std::barrier allHold(kThreads + 1);
    std::barrier checked(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i)
                blocks[t].push_back(heap.Allocate(kSize, 16));
            allHold.arrive_and_wait();
            checked.arrive_and_wait();
            // Each thread frees its neighbour's blocks: shares go negative.
            for (void* p : blocks[(t + 1) % kThreads])
                heap.Deallocate(p);
        });
    }
    allHold.arrive_and_wait();
    EXPECT_EQ(heap.GetAllocatedMemorySize(), kThreads * kBlocks * kSize);
    EXPECT_EQ(heap.GetLiveAllocationCount(), static_cast<uint32_t>(kThreads * kBlocks));
    EXPECT_EQ(heap.GetReservedSize(), kThreads * kBlocks * (kSize + 19));
    EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), kThreads * kBlocks * kSize);
    checked.arrive_and_wait();
    for (std::thread& t : threads)
        t.join();
    // The ended threads' shares stay counted in the heap.
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetLiveAllocationCount(), 0u);
    EXPECT_EQ(heap.GetReservedSize(), 0u);
    EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), kThreads * kBlocks * kSize);
}

TEST(ThreadCache, PeakIsExactForOneThreadAcrossParkedBlocks)
{
    DefaultHeap heap("test heap");
    const struct {
        size_t size;
        int count;
        size_t peakAfter;
    } rounds[] = {{64, 10, 640}, {32, 10, 640}, {64, 20, 1280}, {500, 1, 1280}, {2000, 1, 2000}};
    for (const auto& round : rounds) {
        std::vector<void*> blocks;
        for (int i = 0; i < round.count; ++i)
            blocks.push_back(heap.Allocate(round.size, 16));
        for (void* p : blocks)
            heap.Deallocate(p);
        EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), round.peakAfter) << round.size << " x " << round.count;
        EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    }
}

TEST(ThreadCache, AnEndingThreadGivesItsParkedBlocksBack)
{
    DefaultHeap heap("test heap");
    std::vector<void*> blocks;
    for (int i = 0; i < 32; ++i)
        blocks.push_back(heap.Allocate(64, 16));
    size_t totalWhileParked = 0;
    std::thread freer([&] {
        for (void* p : blocks)
            heap.Deallocate(p);
        totalWhileParked = heap.GetTotalUsedSize();  // parked blocks keep their map leaves
    });
    freer.join();
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_LT(heap.GetTotalUsedSize(), totalWhileParked);
}

TEST(ThreadCache, AHeapDestroyedBeforeAThreadEndsTakesItsBlocksFromThatThread)
{
    for (const HeapKind& kind : kHeaps) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<BaseAllocator> heap = kind.make();
        std::mutex mutex;
        std::condition_variable changed;
        bool parked = false;
        bool destroyed = false;
        std::thread user([&] {
            std::vector<void*> blocks;
            for (int i = 0; i < 16; ++i)
                blocks.push_back(heap->Allocate(24 * (i + 1), 16));
            for (void* p : blocks)
                heap->Deallocate(p);
            std::unique_lock<std::mutex> lock(mutex);
            parked = true;
            changed.notify_all();
            changed.wait(lock, [&] { return destroyed; });
            // Ends with a cache slot of a heap that is gone: nothing may touch it.
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return parked; });
            heap.reset();
            // A new heap may take the same cache index at once.
            heap = kind.make();
            destroyed = true;
            changed.notify_all();
        }
        user.join();
        void* p = heap->Allocate(40, 16);
        EXPECT_TRUE(heap->Contains(p));
        heap->Deallocate(p);
    }
}

TEST(ThreadCache, BlocksBeyondABinsRoomWaitInTheHeapForEveryThread)
{
    // Far more blocks than a bin parks: the surplus moves to the heap's depot
    // in batches and serves the next thread that asks, and past the depot's
    // capacity (the heap's peak, at least 4 MiB) the blocks go back to the
    // system heap. Whatever way a
    // block takes, it is not live while parked, a second free of it is
    // refused, and blocks handed out together never overlap.
    for (const HeapKind& kind : kHeaps) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<BaseAllocator> heap = kind.make();
        for (const size_t size : {size_t(56), size_t(900)}) {
            SCOPED_TRACE(size);
            constexpr int kBlocks = 6000;  // 6000 x 900 bytes is past the depot's 4 MiB
            std::vector<char*> blocks;
            for (int i = 0; i < kBlocks; ++i) {
                blocks.push_back(static_cast<char*>(heap->Allocate(size, 16)));
                std::memset(blocks.back(), i & 0xFF, size);
            }
            std::thread freer([&] {
                for (char* p : blocks) {
                    ASSERT_TRUE(heap->TryDeallocate(p));
                    EXPECT_FALSE(heap->TryDeallocate(p));
                }
            });
            freer.join();
            for (char* p : blocks)
                EXPECT_FALSE(heap->Contains(p));
            std::thread taker([&] {
                std::vector<char*> again;
                for (int i = 0; i < kBlocks; ++i) {
                    again.push_back(static_cast<char*>(heap->Allocate(size, 16)));
                    ASSERT_TRUE(heap->Contains(again.back()));
                    std::memset(again.back(), i & 0xFF, size);
                }
                std::vector<char*> sorted = again;
                std::sort(sorted.begin(), sorted.end());
                for (size_t i = 1; i < sorted.size(); ++i)
                    ASSERT_GE(sorted[i] - sorted[i - 1], static_cast<ptrdiff_t>(size));
                for (int i = 0; i < kBlocks; ++i)
                    ASSERT_EQ(again[i][size - 1], static_cast<char>(i & 0xFF));
                for (char* p : again)
                    heap->Deallocate(p);
            });
            taker.join();
        }
        EXPECT_EQ(heap->GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(heap->GetLiveAllocationCount(), 0u);
        // The heap goes with blocks in its depot: they go back with it (the
        // leak check of the sanitizer build would name any that did not).
    }
}

// The depot takes whole batches up to its capacity and hands the rest back
// block by block; a capacity raised later (as a heap's peak grows) takes the
// batches that follow, and what it holds serves the cache again.
TEST(ThreadCache, TheDepotHoldsBatchesUpToItsCapacityWhichMayGrow)
{
    struct Owner final : ThreadCacheOwner {
        void AttachThreadCache(ThreadCache&) override {}
        void DetachThreadCache(ThreadCache&) override {}
    } owner;
    const int index = ThreadCache::AcquireIndex();
    ASSERT_GE(index, 0);
    ThreadCache* cache = ThreadCache::Find(index, &owner);
    ASSERT_NE(cache, nullptr);

    constexpr size_t kBin = 4;  // 64-byte blocks
    const size_t batch = ThreadCache::BatchSize(kBin);
    const size_t batchBytes = batch * kBin * ThreadCache::kGranule;
    ThreadCacheDepot depot(batchBytes);
    struct alignas(16) Block {
        std::byte bytes[kBin * ThreadCache::kGranule];
    };
    std::vector<Block> blocks(batch * 6);
    int released = 0;
    const ThreadCacheDepot::Drop countRelease = [](void*, void* count) { ++*static_cast<int*>(count); };

    // Rows: batches parked so far, the capacity then, bytes held and blocks
    // released after them. The cache keeps a current chain and a spare: the
    // third batch is the first to reach the depot.
    struct Row {
        size_t batches;
        size_t capacityBatches;
        size_t heldBatches;
        int releasedBlocks;
    };
    const Row rows[] = {
        {2, 1, 0, 0},
        {3, 1, 1, 0},
        {4, 1, 1, static_cast<int>(batch)},
        {5, 3, 2, static_cast<int>(batch)},
        {6, 3, 3, static_cast<int>(batch)},
    };
    size_t parked = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.batches);
        depot.SetCapacity(row.capacityBatches * batchBytes);
        for (; parked < row.batches * batch; ++parked)
            ASSERT_TRUE(depot.Park(*cache, kBin, &blocks[parked], countRelease, &released));
        EXPECT_EQ(depot.GetHeldBytes(), row.heldBatches * batchBytes);
        EXPECT_EQ(released, row.releasedBlocks);
    }

    // Taken back: the current chain, the spare, then the depot's batches.
    size_t taken = 0;
    while (cache->Pop(kBin) != nullptr || (depot.Refill(*cache, kBin) && cache->Pop(kBin) != nullptr))
        ++taken;
    EXPECT_EQ(taken, parked - batch);
    EXPECT_EQ(depot.GetHeldBytes(), 0u);
    ThreadCache::ReleaseIndex(index, countRelease, &released);
}

TEST(ThreadCache, TheMapPeeksAtTheByteAFreeTakesWithoutLearningTheSpan)
{
    // Blocks in spans the hint knows and in spans it does not: peeking names
    // the byte TakeLive would clear, found through the hint or the tables,
    // and leaves the hint as it was; an address in no held span has none.
    BlockAddressMap map;
    std::vector<void*> blocks;
    for (size_t i = 0; i < 64; ++i)
        blocks.push_back(std::aligned_alloc(16, 16 + (i % 8) * 48 + (i % 3) * 8192));
    for (void* block : blocks)
        ASSERT_EQ(map.Add(block, 7), BlockAddressMap::AddResult::kAdded);
    auto learned = std::make_unique<BlockAddressMap::Hint>();
    for (size_t i = 0; i < blocks.size(); i += 2)
        ASSERT_NE(map.FindByte(blocks[i], *learned), nullptr);
    const BlockAddressMap::Hint before = *learned;
    for (void* block : blocks) {
        BlockAddressMap::Hint fresh;
        const std::atomic<uint8_t>* expected = map.FindByte(block, fresh);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(map.PeekByte(block, *learned), expected);
        EXPECT_EQ(expected->load(), 7);
    }
    EXPECT_EQ(std::memcmp(&before, learned.get(), sizeof(before)), 0);
    int onStack = 0;
    EXPECT_EQ(map.PeekByte(&onStack, *learned), nullptr);
    EXPECT_EQ(map.PeekByte(nullptr, *learned), nullptr);
    EXPECT_EQ(map.PeekByte(reinterpret_cast<void*>(~uintptr_t(0) << 4), *learned), nullptr);
    for (void* block : blocks) {
        EXPECT_EQ(map.TakeLive(block, *learned), 7);
        map.Release(block);
        std::free(block);
    }
}
