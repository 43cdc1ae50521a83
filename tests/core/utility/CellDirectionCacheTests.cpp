/*
 * Checks a cache that maps a position and a direction to a payload and two integers. Both inputs
 * are reduced to a key, the hash of a grid cell combined with one of six direction classes, so
 * nearby points that look roughly the same way share an entry. The tests rebuild expected keys
 * with the engine's own hash, then cover lookup, overwriting, growth and cells at the ends of the
 * integer range. Store and Find have to be given the same cell size to meet on the same key.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/core/utility/CellDirectionCache.h"
#include "Runtime/core/utility/Hash.h"

namespace {
using Vector = CellDirectionCache::Vector;
using Payload = CellDirectionCache::Payload;

// Hashes the three coordinates as 12 contiguous bytes in x, y, z order; another order or seed
// would give different keys.
uint64_t CellHash(int32_t x, int32_t y, int32_t z)
{
    const int32_t cell[3] = {x, y, z};
    return ComputeHash64(cell, sizeof(cell), 0xdeadbeef186726feull);
}

Payload MakePayload(float seed) { return Payload{{seed, seed + 1, seed + 2, seed + 3}}; }

// Compares bit patterns, which suits a payload that should come back as an exact copy: 0.0 and
// -0.0 would count as different.
bool SamePayload(const Payload& a, const Payload& b) { return std::memcmp(&a, &b, sizeof(Payload)) == 0; }
}  // namespace

TEST(CellDirectionCache, KeyIsTheCellHashWithTheDirectionClass)
{
    struct Case {
        Vector position;
        Vector direction;
        float cellSize;
        int32_t cx, cy, cz;
        uint64_t directionClass;
    };
    // Cells are rounded down, not towards zero. In the second row -0.5 / 2 gives -1, 7.9 / 8 gives
    // 0 and 2 / 2 gives 1. In the third -8.1 / 8 gives -2. Classes 0 to 5 stand for +x, -x, +y,
    // -y, +z and -z of the largest component.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, 1.0f, 0, 0, 0, 0},
        {{-0.5f, 7.9f, 2.0f}, {-1, 0.5f, 1}, 2.0f, -1, 0, 1, 1},   // |x| ties |z|: x class
        {{5.0f, -8.1f, -4.0f}, {0.1f, 2, -2}, 2.0f, 2, -2, -2, 2},  // |y| ties |z|: y class
        {{3.0f, 8.0f, 0.0f}, {0, -1, 0}, 2.0f, 1, 1, 0, 3},         // cells are four times as tall
        {{0, 0, 0}, {0.2f, 0.1f, 0.5f}, 1.0f, 0, 0, 0, 4},
        {{0, 0, 0}, {0.2f, 0.1f, -0.5f}, 1.0f, 0, 0, 0, 5},
        {{0, 0, 0}, {0, 0, 0}, 1.0f, 0, 0, 0, 1},                   // no direction: -x class
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellDirectionCache::ComputeKey(c.position, c.direction, c.cellSize),
                  CellHash(c.cx, c.cy, c.cz) ^ c.directionClass)
            << c.position.x << "," << c.position.y << "," << c.position.z;
    }
}

TEST(CellDirectionCache, StoresFindsAndOverwrites)
{
    CellDirectionCache cache;
    Payload payload;
    int32_t value1 = 0;
    int32_t value2 = 0;
    EXPECT_FALSE(cache.Find({1, 1, 1}, {1, 0, 0}, payload, value1, value2, 0.5f));

    // With size 0.5 a cell is 0.5 wide and 2 tall, so 1.1 falls in cell (2, 0, 2). The point (1.4,
    // 1.9, 1.2) below gives 2.8, 0.95 and 2.4, which is the same cell.
    EXPECT_TRUE(cache.Store({1.1f, 1.1f, 1.1f}, {1, 0, 0}, MakePayload(10), 7, -7, 0.5f));
    // Same cell and direction class, other point in the cell: found.
    ASSERT_TRUE(cache.Find({1.4f, 1.9f, 1.2f}, {3, 1, -2}, payload, value1, value2, 0.5f));
    EXPECT_TRUE(SamePayload(payload, MakePayload(10)));
    EXPECT_EQ(value1, 7);
    EXPECT_EQ(value2, -7);
    // Other direction class or other cell: not found.
    EXPECT_FALSE(cache.Find({1.1f, 1.1f, 1.1f}, {-1, 0, 0}, payload, value1, value2, 0.5f));
    // 1.6 / 0.5 is 3.2, so x has moved on to cell 3.
    EXPECT_FALSE(cache.Find({1.6f, 1.1f, 1.1f}, {1, 0, 0}, payload, value1, value2, 0.5f));

    EXPECT_TRUE(cache.Store({1.1f, 1.1f, 1.1f}, {1, 0, 0}, MakePayload(20), 8, 9, 0.5f));
    // The second store had the same key, so it replaced the values without adding an entry.
    EXPECT_EQ(cache.GetCount(), 1u);
    ASSERT_TRUE(cache.Find({1.1f, 1.1f, 1.1f}, {1, 0, 0}, payload, value1, value2, 0.5f));
    EXPECT_TRUE(SamePayload(payload, MakePayload(20)));
    EXPECT_EQ(value1, 8);
    EXPECT_EQ(value2, 9);
}

TEST(CellDirectionCache, GrowsBeforeExceedingHalfAndKeepsEveryEntry)
{
    CellDirectionCache cache;
    EXPECT_EQ(cache.GetCapacity(), 32u);
    const int kEntries = 3000;
    for (int i = 0; i < kEntries; ++i) {
        // Each i lands in its own x cell, so no store overwrites an earlier one.
        cache.Store({static_cast<float>(i), 0, 0}, {0, 0, 1}, MakePayload(static_cast<float>(i)), i, -i, 1.0f);
        if (i + 1 == 16) {
            EXPECT_EQ(cache.GetCapacity(), 32u);
        }
        if (i + 1 == 17) {
            EXPECT_EQ(cache.GetCapacity(), 64u);
        }
        // Sixteen entries fill exactly half of 32 slots and are still allowed; the seventeenth
        // forces 64.
        ASSERT_LE(cache.GetCount() * 2, cache.GetCapacity());
    }
    // 3000 entries need at least 6000 slots, and the next power of two is 8192.
    EXPECT_EQ(cache.GetCapacity(), 8192u);
    for (int i = 0; i < kEntries; ++i) {
        Payload payload;
        int32_t value1 = 0;
        int32_t value2 = 0;
        // Another point of the same cell: y is 3 / 4, which rounds down to 0.
        ASSERT_TRUE(cache.Find({i + 0.5f, 3.0f, 0.5f}, {0, 0, 1}, payload, value1, value2, 1.0f)) << i;
        EXPECT_TRUE(SamePayload(payload, MakePayload(static_cast<float>(i))));
        EXPECT_EQ(value1, i);
        EXPECT_EQ(value2, -i);
    }
}

// Keys equal to the hash of the zero cell or of the largest cell (the values a
// sentinel-keyed table would reserve) are stored like any other.
TEST(CellDirectionCache, StoresKeysOfTheZeroAndLargestCells)
{
    const Vector plusX{1, 0, 0};
    const Vector zeroCellPoint{0.25f, 0.25f, 0.25f};
    // y needs the larger value because its cells are four times as tall: 1e11 / 4 is still far
    // above the 32-bit maximum. Out-of-range coordinates are clamped to the nearest limit instead
    // of wrapping.
    const Vector farPoint{1e10f, 1e11f, 1e10f};  // beyond the 32-bit cell range
    ASSERT_EQ(CellDirectionCache::ComputeKey(zeroCellPoint, plusX, 1.0f), CellHash(0, 0, 0));
    ASSERT_EQ(CellDirectionCache::ComputeKey(farPoint, plusX, 1.0f), CellHash(INT32_MAX, INT32_MAX, INT32_MAX));
    ASSERT_EQ(CellDirectionCache::ComputeKey({-1e10f, -1e11f, -1e10f}, plusX, 1.0f),
              CellHash(INT32_MIN, INT32_MIN, INT32_MIN));

    CellDirectionCache cache;
    cache.Store(zeroCellPoint, plusX, MakePayload(1), 1, 1, 1.0f);
    cache.Store(farPoint, plusX, MakePayload(2), 2, 2, 1.0f);
    Payload payload;
    int32_t value1 = 0;
    int32_t value2 = 0;
    ASSERT_TRUE(cache.Find(zeroCellPoint, plusX, payload, value1, value2, 1.0f));
    EXPECT_EQ(value1, 1);
    ASSERT_TRUE(cache.Find(farPoint, plusX, payload, value1, value2, 1.0f));
    EXPECT_EQ(value1, 2);
    EXPECT_FALSE(cache.Find({5, 5, 5}, plusX, payload, value1, value2, 1.0f));
}
