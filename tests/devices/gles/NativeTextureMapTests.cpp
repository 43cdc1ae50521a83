/*
 * Checks a hash table from texture ids to native handles: when it grows and shrinks, how it treats
 * erased and reserved keys, and whether it agrees with std::unordered_map over a long mixed run.
 * Each test but the last works on a table of its own; the last one uses the shared table of the
 * process.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "Runtime/devices/NativeTextureMap.h"

namespace {

TEST(NativeTextureMapTest, GrowsAtTheSeventeenthIdAndKeepsPresentHandles)
{
    NativeTextureMap map;
    for (TextureID id = 1; id <= 16; ++id)
        EXPECT_TRUE(map.Insert(id, id * 10).second);
    // Sixteen entries fill half of the 32 buckets without growth; the seventeenth doubles the
    // table.
    EXPECT_EQ(map.BucketCount(), 32u);
    map.Insert(17, 170);
    EXPECT_EQ(map.BucketCount(), 64u);

    // Inserting a present id returns the existing entry, so the value stays 50 and 999 is dropped.
    auto [it, inserted] = map.Insert(5, 999);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(it->value, 50);
    for (TextureID id = 1; id <= 17; ++id) {
        ASSERT_NE(map.Find(id), map.end());
        EXPECT_EQ(map.Find(id)->value, id * 10);
    }
    EXPECT_EQ(map.Find(18), map.end());
}

TEST(NativeTextureMapTest, ShrinksBeforeTheInsertionAfterErasing)
{
    NativeTextureMap map;
    for (TextureID id = 100; id < 130; ++id)
        map.Insert(id, id);
    ASSERT_EQ(map.BucketCount(), 64u);
    for (TextureID id = 100; id < 120; ++id)
        EXPECT_TRUE(map.Erase(id));
    EXPECT_FALSE(map.Erase(100));
    EXPECT_EQ(map.BucketCount(), 64u) << "erasing never shrinks";
    map.Insert(500, 5);
    // Ten of the thirty ids are left when 500 arrives; the table halves from 64 to 32 and then
    // holds eleven.
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_EQ(map.Size(), 11u);
    int visited = 0;
    for (auto& entry : map) {
        EXPECT_EQ(entry.key == 500 ? 5 : entry.key, entry.value);
        ++visited;
    }
    EXPECT_EQ(visited, 11);
}

TEST(NativeTextureMapTest, ErasedBucketsAreReusedAndAnEmptyTableAnswersAtOnce)
{
    NativeTextureMap map;
    map.Insert(7, 70);
    const auto bucket = &*map.Find(7);
    map.Erase(7);
    EXPECT_EQ(map.Find(7), map.end());
    // Ids whose home bucket held 7 probe through the deleted entry and take it.
    auto [it, inserted] = map.Insert(7, 71);
    EXPECT_TRUE(inserted);
    // Equal addresses show that the same bucket was taken again, not another one further along.
    EXPECT_EQ(&*it, bucket);
    EXPECT_EQ(map.Size(), 1u);
}

TEST(NativeTextureMapTest, ReservedIdsAreRefused)
{
    NativeTextureMap map;
    EXPECT_FALSE(map.Insert(NativeTextureMap::kEmptyKey, 1).second);
    EXPECT_FALSE(map.Insert(NativeTextureMap::kDeletedKey, 1).second);
    EXPECT_EQ(map.Size(), 0u);
    map.Insert(3, 30);
    EXPECT_EQ(map.Find(NativeTextureMap::kEmptyKey), map.end());
}

TEST(NativeTextureMapTest, AgreesWithAStandardMapUnderChurn)
{
    NativeTextureMap map;
    std::unordered_map<TextureID, intptr_t> reference;
    uint32_t seed = 12345;
    for (int step = 0; step < 20000; ++step) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same sequence in every run.
        seed = seed * 1103515245u + 12345u;
        // Ids run from -50 to 549, few enough for many repeats over 20000 steps; -1 and -2 are
        // left out.
        const TextureID id = static_cast<TextureID>((seed >> 8) % 600) - 50;
        if (id == -1 || id == -2)
            continue;
        if ((seed >> 4) % 3 == 0) {
            EXPECT_EQ(map.Erase(id), reference.erase(id) == 1);
        } else {
            const bool inserted = map.Insert(id, step).second;
            // emplace keeps the first value of a present id, as Insert does, so both maps hold the
            // step of the first insertion since the last erase.
            EXPECT_EQ(inserted, reference.emplace(id, step).second);
        }
    }
    EXPECT_EQ(map.Size(), reference.size());
    for (const auto& [id, handle] : reference) {
        ASSERT_NE(map.Find(id), map.end()) << id;
        EXPECT_EQ(map.Find(id)->value, handle);
    }
}

TEST(NativeTextureMapTest, TheProcessTableServesUntilExit)
{
    NativeTextureMap& map = GetNativeTextureMap();
    EXPECT_EQ(&map, &GetNativeTextureMap());
    for (TextureID id = 11; id < 111; ++id)
        map.Insert(id, id);
    EXPECT_EQ(map.Find(50)->value, 50);
    // The table is freed when the process ends, after the test framework.
}

}  // namespace
