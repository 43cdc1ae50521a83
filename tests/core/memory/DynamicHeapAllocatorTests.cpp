/*
 * Drives DynamicHeapAllocator over a counting system heap that can be told to refuse, and checks
 * contents, sizes, ownership and bookkeeping after each kind of request. Requests below half a
 * pool are normally carved from shared pools, while larger ones get a system block each, and the
 * tests cross that border from both sides. Fill writes a seeded pattern, Holds reads it back, and
 * ExpectEmpty compares the heap's own counters with the number of live system blocks once
 * everything is freed. The system heap's counters are static, so the fixture resets them before
 * each test.
 */
#include "Runtime/core/memory/DynamicHeapAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LowLevelAllocator.h"

// The system heap that counts its live blocks and refuses requests from a
// chosen size up, to watch what the heap takes and to drive its failure paths.
struct TestLowLevelAllocator {
    static inline std::atomic<int> liveBlocks{0};
    // Requests of this many bytes or more fail, so 0 refuses everything and kPool / 4 + 1 still
    // lets exactly a quarter pool through.
    static inline size_t refuseFrom = SIZE_MAX;

    // Counts only blocks that were really handed out, so a null from the system heap leaves the
    // balance with Free intact.
    static void* Counted(void* ptr)
    {
        if (ptr != nullptr)
            ++liveBlocks;
        return ptr;
    }
    static void* Malloc(size_t size) { return size >= refuseFrom ? nullptr : Counted(LowLevelAllocator::Malloc(size)); }
    static void* Calloc(size_t count, size_t size)
    {
        return count * size >= refuseFrom ? nullptr : Counted(LowLevelAllocator::Calloc(count, size));
    }
    // One block replaces another, so the count stays as it is. A refused call returns before the
    // real Realloc is reached, which leaves the old block valid for the heap to keep using.
    static void* Realloc(void* ptr, size_t size)
    {
        return size >= refuseFrom ? nullptr : LowLevelAllocator::Realloc(ptr, size);
    }
    static void Free(void* ptr)
    {
        if (ptr != nullptr)
            --liveBlocks;
        LowLevelAllocator::Free(ptr);
    }
};

#include "Runtime/core/memory/DynamicHeapAllocator.inl"

template class DynamicHeapAllocator<TestLowLevelAllocator>;

namespace {

using Heap = DynamicHeapAllocator<TestLowLevelAllocator>;
constexpr size_t kPool = 0x100000;

// Byte i holds seed + 13 * i modulo 256: seed 7 gives 7, 20, 33. As 13 is odd, the values repeat
// only after 256 bytes, so data that was moved by a few bytes shows up as a mismatch.
void Fill(void* ptr, size_t size, uint8_t seed)
{
    auto* bytes = static_cast<uint8_t*>(ptr);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
}

bool Holds(const void* ptr, size_t size, uint8_t seed)
{
    const auto* bytes = static_cast<const uint8_t*>(ptr);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<uint8_t>(seed + i * 13))
            return false;
    return true;
}

// A remainder, unlike a bit mask, also works for the alignment of 48 used below, which is not a
// power of two.
bool AlignedTo(const void* ptr, size_t align) { return reinterpret_cast<uintptr_t>(ptr) % align == 0; }

// Everything the heap printed or reported while `action` ran.
std::string g_HookText;
// Collects three channels: the console hook, stdout and stderr. The result joins stdout, stderr
// and hook text in that order, not in the order of printing, so callers search it for a message
// and do not compare the whole.
template <class Action>
std::string CaptureOutput(Action action)
{
    g_HookText.clear();
    // The lambda captures nothing, so it can collect its text only through the global. One print
    // longer than 1023 characters is cut to fit the buffer.
    SetConsoleLogHook([](int, const char* format, va_list args) {
        char buffer[1024];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        g_HookText += buffer;
        return 0;
    });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    action();
    std::string text = testing::internal::GetCapturedStdout();
    text += testing::internal::GetCapturedStderr();
    SetConsoleLogHook(nullptr);
    return text + g_HookText;
}

constexpr const char* kLargeFailure = "DynamicHeapAllocator out of memory - Could not get memory for large allocation";

class DynamicHeapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestLowLevelAllocator::refuseFrom = SIZE_MAX;
        TestLowLevelAllocator::liveBlocks = 0;
    }
    // Call it once every block is freed. The first four checks read the heap's own accounting and
    // the last one the system side, so a pool the heap forgot without freeing is caught too.
    void ExpectEmpty(Heap& heap)
    {
        EXPECT_EQ(heap.GetReservedSize(), 0u);
        EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(heap.GetTotalUsedSize(), 0u);
        EXPECT_EQ(heap.GetLiveAllocationCount(), 0u);
        EXPECT_EQ(TestLowLevelAllocator::liveBlocks.load(), 0);
    }
};

TEST_F(DynamicHeapTest, RequestsOfHalfAPoolOrMoreAreServedOutsideThePools)
{
    struct Case {
        size_t size;
        size_t reserved;
    };
    // At 524287 bytes the request still takes a whole pool, so a full MiB is reserved; from 524288
    // on only the request itself is reserved.
    for (const Case& c : {Case{kPool / 2 - 1, kPool}, Case{kPool / 2, kPool / 2}, Case{kPool / 2 + 1, kPool / 2 + 1},
                          Case{3 * kPool, 3 * kPool}}) {
        SCOPED_TRACE(c.size);
        Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
        char* p = static_cast<char*>(heap.Allocate(c.size, 16));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xab, c.size);
        EXPECT_TRUE(AlignedTo(p, 16));
        EXPECT_EQ(heap.GetReservedSize(), c.reserved);
        EXPECT_EQ(heap.GetPtrSize(p), c.size);
        EXPECT_TRUE(heap.Contains(p));
        // A large allocation is known by its user pointer only; a pool by its whole range.
        EXPECT_EQ(heap.Contains(p + 16), c.reserved == kPool);
        heap.Deallocate(p);
        ExpectEmpty(heap);
    }
}

TEST_F(DynamicHeapTest, PoolIsReturnedToTheSystemWhenItsLastAllocationIsFreed)
{
    Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
    EXPECT_STREQ(heap.GetName(), "ALLOC_FALLBACK");
    EXPECT_EQ(heap.GetHeapAllocator(), &heap);

    const size_t sizes[] = {1, 100, 4000, 200000};
    std::vector<char*> blocks;
    size_t total = 0;
    for (size_t size : sizes) {
        blocks.push_back(static_cast<char*>(heap.Allocate(size, 16)));
        ASSERT_NE(blocks.back(), nullptr);
        total += size;
    }
    EXPECT_EQ(heap.GetReservedSize(), kPool);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), total);
    // At alignment 16 each block costs 19 bytes beyond its request, so four blocks totalling
    // 204101 bytes use 204177.
    EXPECT_EQ(heap.GetTotalUsedSize(), total + 19 * std::size(sizes));
    EXPECT_EQ(heap.GetLiveAllocationCount(), std::size(sizes));
    EXPECT_TRUE(heap.Contains(blocks[1] + 50));
    int outside = 0;
    EXPECT_FALSE(heap.Contains(&outside));
    EXPECT_TRUE(heap.CheckIntegrity());

    // Leaves the last block alive: a single survivor keeps the whole pool reserved, and that pool
    // is one system block.
    for (size_t i = 0; i + 1 < blocks.size(); ++i)
        heap.Deallocate(blocks[i]);
    EXPECT_EQ(heap.GetReservedSize(), kPool);
    EXPECT_EQ(TestLowLevelAllocator::liveBlocks.load(), 1);

    heap.Deallocate(blocks.back());
    ExpectEmpty(heap);
    EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), total);
}

TEST_F(DynamicHeapTest, AlignmentIsHonouredInPoolsAndLargeAllocations)
{
    Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
    struct Block {
        void* ptr;
        size_t size;
        uint8_t seed;
    };
    std::vector<Block> blocks;
    for (size_t align : {16, 32, 64, 48, 4096}) {
        for (size_t size : {size_t(0), size_t(1), size_t(24), size_t(1000), kPool / 2}) {
            void* p = heap.Allocate(size, align);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(AlignedTo(p, align)) << align << " " << size;
            EXPECT_EQ(heap.GetPtrSize(p), size);
            // The block's index is its seed. All 25 blocks stay live together, so one that
            // overlaps another spoils its pattern.
            const auto seed = static_cast<uint8_t>(blocks.size());
            Fill(p, size, seed);
            blocks.push_back({p, size, seed});
        }
    }
    EXPECT_TRUE(heap.CheckIntegrity());
    for (const Block& block : blocks) {
        EXPECT_TRUE(Holds(block.ptr, block.size, block.seed));
        heap.Deallocate(block.ptr);
    }
    ExpectEmpty(heap);
}

TEST_F(DynamicHeapTest, ReallocateKeepsContentsAcrossPoolsLargeBlocksAndAlignments)
{
    struct Case {
        size_t fromSize, fromAlign, toSize, toAlign;
    };
    const Case cases[] = {
        {100, 16, 5000, 16},        // grows inside the pool
        {5000, 64, 3000, 16},       // shrinks in place to a smaller alignment
        {3000, 16, 2000, 64},       // shrinks to a larger alignment
        {100, 16, 200, 256},        // grows to a larger alignment
        {1000, 16, kPool, 16},      // pool to large allocation
        {kPool, 16, 1000, 32},      // large allocation to pool
        {kPool, 16, 2 * kPool, 16}, // large to large
    };
    for (const Case& c : cases) {
        // Different fillers in front move the block through different raw offsets.
        for (size_t filler = 0; filler < 8; ++filler) {
            SCOPED_TRACE(testing::Message() << c.fromSize << "/" << c.fromAlign << " -> " << c.toSize << "/"
                                            << c.toAlign << " filler " << filler);
            Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
            void* front = heap.Allocate(filler * 8, 16);
            void* p = heap.Allocate(c.fromSize, c.fromAlign);
            void* behind = heap.Allocate(40, 16);
            ASSERT_TRUE(front && p && behind);
            Fill(p, c.fromSize, 7);
            void* q = heap.Reallocate(p, c.toSize, c.toAlign);
            ASSERT_NE(q, nullptr);
            EXPECT_TRUE(AlignedTo(q, c.toAlign));
            EXPECT_EQ(heap.GetPtrSize(q), c.toSize);
            EXPECT_TRUE(Holds(q, std::min(c.fromSize, c.toSize), 7));
            EXPECT_TRUE(heap.Contains(q));
            // The old size must be gone from the total: with filler 2, growing 100 to 5000 leaves
            // 16 + 5000 + 40 = 5056.
            EXPECT_EQ(heap.GetAllocatedMemorySize(), filler * 8 + c.toSize + 40);
            EXPECT_EQ(heap.GetLiveAllocationCount(), 3u);
            EXPECT_TRUE(heap.CheckIntegrity());
            heap.Deallocate(front);
            heap.Deallocate(q);
            heap.Deallocate(behind);
            ExpectEmpty(heap);
        }
    }
}

TEST_F(DynamicHeapTest, FailedReallocateLeavesTheOldBlockValid)
{
    Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
    void* p = heap.Allocate(1000, 16);
    ASSERT_NE(p, nullptr);
    Fill(p, 1000, 3);
    // Lowered only now, so the pool behind p already exists and just the new large block is
    // refused.
    TestLowLevelAllocator::refuseFrom = kPool / 2;
    void* q = p;
    const std::string output = CaptureOutput([&] { q = heap.Reallocate(p, kPool, 16); });
    EXPECT_EQ(q, nullptr);
    EXPECT_NE(output.find(kLargeFailure), std::string::npos) << output;
    EXPECT_TRUE(Holds(p, 1000, 3));
    EXPECT_EQ(heap.GetPtrSize(p), 1000u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 1000u);
    EXPECT_EQ(heap.GetLiveAllocationCount(), 1u);
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(p);
    ExpectEmpty(heap);
}

TEST_F(DynamicHeapTest, SystemRefusingEverythingGivesNullAndTheConsoleMessage)
{
    TestLowLevelAllocator::refuseFrom = 0;
    Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
    // Even the 100-byte request ends in the large-allocation message: when no pool can be had it
    // is tried as a large allocation, and that fails as well.
    for (size_t size : {size_t(100), kPool}) {
        void* p = reinterpret_cast<void*>(1);
        const std::string output = CaptureOutput([&] { p = heap.Allocate(size, 16); });
        EXPECT_EQ(p, nullptr);
        EXPECT_NE(output.find(kLargeFailure), std::string::npos) << output;
    }
    ExpectEmpty(heap);
}

TEST_F(DynamicHeapTest, NewPoolIsHalvedWhileTheSystemRefusesItsFullSize)
{
    struct Case {
        size_t size;
        size_t reserved;
    };
    // The system refuses anything above a quarter pool: a small request gets a
    // quarter-size pool; a request that would need more than half of the
    // largest pool the system gives becomes a large allocation.
    for (const Case& c : {Case{100, kPool / 4}, Case{150000, 150000}}) {
        SCOPED_TRACE(c.size);
        // Pools of 1 MiB and 512 KiB are refused and 256 KiB is granted. Half of that is 131072,
        // so 100 bytes fit such a pool while 150000 bytes go out as a large allocation.
        TestLowLevelAllocator::refuseFrom = kPool / 4 + 1;
        Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
        void* p = heap.Allocate(c.size, 16);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(heap.GetReservedSize(), c.reserved);
        heap.Deallocate(p);
        ExpectEmpty(heap);
    }
}

TEST_F(DynamicHeapTest, OlderPoolsAreSearchedBeforeANewPoolIsTaken)
{
    constexpr size_t kSmallPool = 0x10000;
    constexpr size_t kBlock = 15000;  // below a quarter pool
    Heap heap(kSmallPool, 0, true, "ALLOC_FALLBACK");
    std::vector<void*> blocks;
    // Stops at the block that opened the third pool, so that block is the pool's only one. At most
    // four blocks fit in a pool, as five need 75000 of its 65536 bytes.
    while (heap.GetReservedSize() < 3 * kSmallPool) {
        blocks.push_back(heap.Allocate(kBlock, 16));
        ASSERT_NE(blocks.back(), nullptr);
    }
    // The third pool goes again with its only block; two full pools are left.
    heap.Deallocate(blocks.back());
    blocks.pop_back();
    ASSERT_EQ(heap.GetReservedSize(), 2 * kSmallPool);

    // A hole in the oldest pool (the tail of the list) is found before a new pool is taken.
    heap.Deallocate(blocks.front());
    blocks.front() = heap.Allocate(kBlock, 16);
    ASSERT_NE(blocks.front(), nullptr);
    EXPECT_EQ(heap.GetReservedSize(), 2 * kSmallPool);

    blocks.push_back(heap.Allocate(kBlock, 16));
    ASSERT_NE(blocks.back(), nullptr);
    EXPECT_EQ(heap.GetReservedSize(), 3 * kSmallPool);

    EXPECT_TRUE(heap.CheckIntegrity());
    for (void* p : blocks)
        heap.Deallocate(p);
    ExpectEmpty(heap);
}

TEST_F(DynamicHeapTest, RequestsTheHeaderCannotDescribeAreRefused)
{
    Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
    struct Case {
        size_t size, align;
    };
    // The header word keeps the size above its lowest bit, so 0x80000000 would need a 33rd bit.
    // Not every alignment that is no power of two is refused: 48 is served in the alignment test,
    // 6 is not.
    for (const Case& c : {Case{0x80000000u, 16}, Case{SIZE_MAX, 16}, Case{SIZE_MAX - 20, 1}, Case{16, SIZE_MAX},
                          Case{16, size_t(1) << 40}, Case{16, 6}}) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.align);
        EXPECT_EQ(heap.Allocate(c.size, c.align), nullptr);
    }
    ExpectEmpty(heap);

    void* p = heap.Allocate(64, 16);
    ASSERT_NE(p, nullptr);
    Fill(p, 64, 5);
    EXPECT_EQ(heap.Reallocate(p, 0x80000000u, 16), nullptr);
    EXPECT_EQ(heap.Reallocate(p, SIZE_MAX, 16), nullptr);
    EXPECT_TRUE(Holds(p, 64, 5));
    EXPECT_EQ(heap.GetPtrSize(p), 64u);
    heap.Deallocate(p);
    ExpectEmpty(heap);
}

TEST_F(DynamicHeapTest, FreeingAnUnknownPointerIsReportedAndChangesNothing)
{
    Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
    void* live = heap.Allocate(100, 16);
    ASSERT_NE(live, nullptr);
    // A block that looks like one of the heap's own: an unpadded header word before the pointer.
    alignas(16) uint32_t foreign[8] = {};
    // The word right before foreign[4] reads as size 100 with the low bit clear, so the header
    // alone cannot expose the pointer; the lookup among the heap's blocks has to.
    foreign[3] = 100u << 1;
    const std::string output = CaptureOutput([&] { heap.Deallocate(&foreign[4]); });
    EXPECT_NE(output.find("Could not find reallocpointer in LargeAllocationlist"), std::string::npos) << output;
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(heap.GetLiveAllocationCount(), 1u);
    EXPECT_EQ(heap.GetTotalUsedSize(), 119u);
    heap.Deallocate(live);
    ExpectEmpty(heap);
}

TEST_F(DynamicHeapTest, HistogramsCountPoolBlocksByPowerOfTwo)
{
    Heap heap(kPool, 0, true, "ALLOC_FALLBACK");
    // 1000 bytes with alignment 16 take a raw block of 1019, served as 1024.
    void* p = heap.Allocate(1000, 16);
    ASSERT_NE(p, nullptr);

    int buckets[32];
    // The start value 7 shows that UsedBlockHistogram adds to the buckets: 1024 is 2^10, so bucket
    // 10 becomes 8 and the rest stay 7. FreeBlockHistogram overwrites them, so every 7 is gone
    // after it.
    std::fill(std::begin(buckets), std::end(buckets), 7);
    heap.UsedBlockHistogram(buckets, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(buckets[i], i == 10 ? 8 : 7) << i;

    // The rest of the pool is one free block of a bit less than 1 MiB.
    heap.FreeBlockHistogram(buckets, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(buckets[i], i == 19 ? 1 : 0) << i;

    // Blocks beyond the last bucket land in it.
    int few[4] = {0, 0, 0, 0};
    // The used count makes few[3] 1, the free count replaces it with 1, and the second used count
    // adds up to 2.
    heap.UsedBlockHistogram(few, 4);
    heap.FreeBlockHistogram(few, 4);
    EXPECT_EQ(few[3], 1);
    heap.UsedBlockHistogram(few, 4);
    EXPECT_EQ(few[3], 2);
    heap.Deallocate(p);
}

TEST_F(DynamicHeapTest, ConcurrentChurnKeepsEveryBlockIntact)
{
    Heap heap(kPool / 4, 0, true, "ALLOC_FALLBACK");
    constexpr int kThreads = 4;
    std::atomic<bool> intact{true};
    auto worker = [&](int index) {
        struct Live {
            void* ptr;
            size_t size;
            uint8_t seed;
        };
        std::vector<Live> live;
        // A fixed seed per thread repeats the same random sequence on each run; the interleaving
        // of the threads may still differ.
        std::mt19937 random(static_cast<uint32_t>(index) * 7919u + 1u);
        auto randomSize = [&]() -> size_t {
            const uint32_t kind = random() % 16;
            // Of 16 kinds, 12 give up to 255 bytes, 3 up to 19999 and 1 at least 131072, which is
            // half of this heap's 256 KiB pool and so a large allocation.
            return kind < 12 ? random() % 256 : kind < 15 ? random() % 20000 : kPool / 8 + random() % 1000;
        };
        for (int step = 0; step < 3000; ++step) {
            const uint32_t op = random() % 8;
            // Out of eight values, four allocate, two free and two reallocate; an empty list
            // forces an allocation, as the remainder below would divide by zero.
            if (op < 4 || live.empty()) {
                const size_t size = randomSize();
                void* p = heap.Allocate(size, 16u << (random() % 3));
                if (p == nullptr || !heap.Contains(p)) {
                    intact = false;
                    break;
                }
                const auto seed = static_cast<uint8_t>(random());
                Fill(p, size, seed);
                live.push_back({p, size, seed});
                continue;
            }
            const size_t at = random() % live.size();
            Live& entry = live[at];
            if (!Holds(entry.ptr, entry.size, entry.seed) || heap.GetPtrSize(entry.ptr) != entry.size) {
                intact = false;
                break;
            }
            if (op < 6) {
                heap.Deallocate(entry.ptr);
                // The last entry fills the gap. entry refers to live[at], so its pointer must be
                // freed before this overwrites it.
                live[at] = live.back();
                live.pop_back();
            } else {
                const size_t size = randomSize();
                void* p = heap.Reallocate(entry.ptr, size, 16);
                // The kept prefix is compared using the old size and seed, so entry may be
                // replaced only after this check.
                if (p == nullptr || !Holds(p, std::min(size, entry.size), entry.seed)) {
                    intact = false;
                    break;
                }
                entry = {p, size, static_cast<uint8_t>(random())};
                Fill(p, size, entry.seed);
            }
        }
        // Drains what is left, also after an early break, since ExpectEmpty needs every block
        // returned.
        for (const Live& entry : live) {
            if (!Holds(entry.ptr, entry.size, entry.seed))
                intact = false;
            heap.Deallocate(entry.ptr);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(worker, i);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(intact.load());
    EXPECT_TRUE(heap.CheckIntegrity());
    ExpectEmpty(heap);
}

}  // namespace
