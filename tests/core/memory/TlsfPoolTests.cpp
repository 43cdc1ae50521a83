/*
 * Drives a pool allocator that works inside a buffer handed to it, and checks its layout, its
 * contents and its handling of failure. The fixture records the block layout while nothing is
 * allocated. Most tests then allocate, resize and free, and walk the blocks again: an equal layout
 * proves that all space came back and merged. Byte patterns show that data survives moves and
 * refused requests, while Check validates the pool's own structure between steps.
 */
#include "Runtime/core/memory/TlsfPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

// Equality covers address, size and state, so two equal walks mean the same blocks in the same
// places.
struct WalkedBlock {
    void* ptr;
    size_t size;
    bool used;
    bool operator==(const WalkedBlock&) const = default;
};

// The lambda captures nothing and reaches the vector through the user pointer. Entries keep the
// walk's order, which lets the reallocation test find its first allocation at index 0.
std::vector<WalkedBlock> Blocks(const TlsfPool* pool)
{
    std::vector<WalkedBlock> blocks;
    pool->Walk([](void* ptr, size_t size, bool used, void* user) {
        static_cast<std::vector<WalkedBlock>*>(user)->push_back({ptr, size, used});
    }, &blocks);
    return blocks;
}

// Each byte depends on its index and the seed, modulo 256: seed 1 gives 1, 8, 15. As 7 is odd, the
// pattern repeats only after 256 bytes, so data shifted by less than that is noticed.
void PoolFill(void* ptr, size_t size, uint8_t seed)
{
    auto* bytes = static_cast<uint8_t*>(ptr);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
}

// A prefix of a larger fill also matches, since the pattern doesn't depend on the total size.
// Tests use this after a block has shrunk or grown.
bool PoolHolds(const void* ptr, size_t size, uint8_t seed)
{
    const auto* bytes = static_cast<const uint8_t*>(ptr);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<uint8_t>(seed + i * 7))
            return false;
    return true;
}

class TlsfPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = TlsfPool::Create(memory.data(), memory.size() * sizeof(uint64_t));
        ASSERT_NE(pool, nullptr);
        ASSERT_TRUE(pool->Check());
        // Baseline for the later comparisons: one free block and nothing in use.
        initial = Blocks(pool);
        ASSERT_EQ(initial.size(), 1u);
        ASSERT_FALSE(initial[0].used);
    }
    // The pool lives inside memory, so it is destroyed here, before the fixture's members are.
    void TearDown() override { TlsfPool::Destroy(pool); }

    // 8192 elements of 8 bytes give 64 KiB; the element type also gives the start of the pool its
    // alignment.
    std::vector<uint64_t> memory = std::vector<uint64_t>(64 * 1024 / sizeof(uint64_t));
    TlsfPool* pool = nullptr;
    std::vector<WalkedBlock> initial;
};

TEST_F(TlsfPoolTest, FreeingInAnyOrderCoalescesBackToOneFreeBlock)
{
    const std::array<size_t, 4> sizes{40, 1000, 1, 3000};
    std::array<int, 4> order{0, 1, 2, 3};
    // The order starts sorted, so next_permutation visits all 24 orders before it returns false.
    do {
        std::array<void*, 4> blocks{};
        for (size_t i = 0; i < sizes.size(); ++i) {
            blocks[i] = pool->Allocate(sizes[i]);
            ASSERT_NE(blocks[i], nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 8, 0u);
            EXPECT_GE(TlsfPool::BlockSize(blocks[i]), sizes[i]);
        }
        for (int index : order) {
            pool->Free(blocks[index]);
            ASSERT_TRUE(pool->Check());
        }
        EXPECT_EQ(Blocks(pool), initial);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(TlsfPoolTest, ReallocateGrowsAndShrinksInPlaceAndMovesWhenBlocked)
{
    void* a = pool->Allocate(100);
    void* b = pool->Allocate(100);
    void* guard = pool->Allocate(100);
    ASSERT_TRUE(a && b && guard);
    PoolFill(a, 100, 1);
    // Leaves a free gap between a and guard, the only room a can grow into without moving.
    pool->Free(b);

    // Grows into the freed neighbour.
    EXPECT_EQ(pool->Reallocate(a, 200), a);
    EXPECT_TRUE(PoolHolds(a, 100, 1));
    EXPECT_GE(TlsfPool::BlockSize(a), 200u);
    EXPECT_TRUE(pool->Check());

    // Shrinks in place; the tail becomes a free block right after it.
    EXPECT_EQ(pool->Reallocate(a, 64), a);
    EXPECT_TRUE(PoolHolds(a, 64, 1));
    std::vector<WalkedBlock> blocks = Blocks(pool);
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].ptr, a);
    EXPECT_FALSE(blocks[1].used);
    EXPECT_TRUE(pool->Check());

    // The guard blocks growth in place: the data moves and the old place is freed.
    void* moved = pool->Reallocate(a, 5000);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    // Only 64 bytes are compared, because the shrink to 64 gave up the rest.
    EXPECT_TRUE(PoolHolds(moved, 64, 1));
    blocks = Blocks(pool);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_TRUE(pool->Check());

    pool->Free(moved);
    pool->Free(guard);
    EXPECT_EQ(Blocks(pool), initial);
}

TEST_F(TlsfPoolTest, ExhaustionGivesNullAndKeepsThePoolIntact)
{
    std::vector<void*> blocks;
    while (void* p = pool->Allocate(1000))
        blocks.push_back(p);
    ASSERT_FALSE(blocks.empty());
    EXPECT_TRUE(pool->Check());

    // Sizes near SIZE_MAX would wrap to a small number if a header or rounding were added
    // unchecked, and could then appear to fit.
    for (size_t size : {memory.size() * sizeof(uint64_t), size_t(1) << 33, SIZE_MAX})
        EXPECT_EQ(pool->Allocate(size), nullptr) << size;

    PoolFill(blocks.back(), 1000, 9);
    // A refused resize must leave the old block allocated and its bytes unchanged; the loop below
    // still frees it.
    EXPECT_EQ(pool->Reallocate(blocks.back(), 20000), nullptr);
    EXPECT_EQ(pool->Reallocate(blocks.back(), SIZE_MAX), nullptr);
    EXPECT_TRUE(PoolHolds(blocks.back(), 1000, 9));
    EXPECT_TRUE(pool->Check());

    for (void* p : blocks)
        pool->Free(p);
    EXPECT_EQ(Blocks(pool), initial);
}

TEST_F(TlsfPoolTest, CheckDetectsACorruptedBlockHeader)
{
    void* a = pool->Allocate(64);
    void* b = pool->Allocate(64);
    ASSERT_TRUE(a && b);
    // The word just before the user data takes part in the block's size record, so altering it
    // must make Check fail. It is put back before the pool is torn down.
    size_t* sizeWord = static_cast<size_t*>(a) - 1;
    const size_t saved = *sizeWord;
    *sizeWord = saved + 24;
    EXPECT_FALSE(pool->Check());
    *sizeWord = saved;
    EXPECT_TRUE(pool->Check());
}

TEST(TlsfPoolCreate, RefusesBlocksTooSmallForAPool)
{
    std::array<uint64_t, 4> tiny{};
    EXPECT_EQ(TlsfPool::Create(tiny.data(), sizeof(tiny)), nullptr);
    EXPECT_EQ(TlsfPool::Create(nullptr, 1 << 20), nullptr);
}

TEST_F(TlsfPoolTest, RandomChurnMatchesAShadowModel)
{
    struct Live {
        size_t size;
        uint8_t seed;
    };
    std::map<void*, Live> shadow;
    // The fixed seed makes each run draw the same numbers, so a failing step can be repeated.
    std::mt19937 random(12345);
    auto randomSize = [&] {
        const uint32_t kind = random() % 8;
        // Kinds 0 to 4 give 1 to 128 bytes, 5 and 6 up to 2000, and 7 up to 12000. Zero is never
        // requested.
        return kind < 5 ? random() % 128 + 1 : kind < 7 ? random() % 2000 + 1 : random() % 12000 + 1;
    };
    // Needs a non-empty shadow, as the modulo would otherwise divide by zero; the first branch of
    // the loop takes the empty case.
    auto pick = [&] {
        auto it = shadow.begin();
        std::advance(it, random() % shadow.size());
        return it;
    };

    for (int step = 0; step < 20000; ++step) {
        const uint32_t op = random() % 10;
        if (op < 4 || shadow.empty()) {
            const size_t size = randomSize();
            void* p = pool->Allocate(size);
            if (p == nullptr)
                continue;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
            ASSERT_GE(TlsfPool::BlockSize(p), size);
            ASSERT_EQ(shadow.count(p), 0u);
            const auto seed = static_cast<uint8_t>(random());
            PoolFill(p, size, seed);
            shadow[p] = {size, seed};
        } else if (op < 7) {
            auto it = pick();
            ASSERT_TRUE(PoolHolds(it->first, it->second.size, it->second.seed));
            pool->Free(it->first);
            shadow.erase(it);
        } else {
            auto it = pick();
            const Live old = it->second;
            const size_t size = randomSize();
            void* p = pool->Reallocate(it->first, size);
            if (p == nullptr) {
                ASSERT_TRUE(PoolHolds(it->first, old.size, old.seed));
                continue;
            }
            // Growing from 100 to 300 bytes keeps 100, and shrinking from 300 to 100 also keeps
            // 100.
            const size_t kept = std::min(old.size, size);
            ASSERT_TRUE(PoolHolds(p, kept, old.seed));
            // The old entry goes first: a resize in place returns the same address, which the next
            // check would otherwise report as already live.
            shadow.erase(it);
            ASSERT_EQ(shadow.count(p), 0u);
            const auto seed = static_cast<uint8_t>(random());
            PoolFill(p, size, seed);
            shadow[p] = {size, seed};
        }
        if (step % 128 == 0) {
            ASSERT_TRUE(pool->Check()) << "step " << step;
            std::map<void*, Live> walkedUsed;
            for (const WalkedBlock& block : Blocks(pool))
                if (block.used)
                    walkedUsed[block.ptr] = {};
            // Equal counts plus every shadow address found in the walk mean that both sets are
            // identical.
            ASSERT_EQ(walkedUsed.size(), shadow.size());
            for (const auto& [ptr, live] : shadow)
                ASSERT_EQ(walkedUsed.count(ptr), 1u);
        }
    }
    for (const auto& [ptr, live] : shadow) {
        ASSERT_TRUE(PoolHolds(ptr, live.size, live.seed));
        pool->Free(ptr);
    }
    EXPECT_TRUE(pool->Check());
    EXPECT_EQ(Blocks(pool), initial);
}

}  // namespace
