/*
 * Pins down how pairs of file index and local id turn into instance ids and back again. Ids come
 * from a counter that moves in steps of two, except while a block is lent to one file, whose ids
 * are then computed from the local id. GetOrCreate covers one direction and Lookup the other.
 * Every test makes its own remapper, which is why exact id values can be expected.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "Runtime/persistence/InstanceIDRemapper.h"
#include "tests/persistence/PersistentManagerTestSupport.h"

namespace {

LabeledArray<InstanceID> IDArray() { return LabeledArray<InstanceID>{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)}; }

// A failed lookup is reported with its id but does not stop the test; the caller's comparison
// still runs.
FileLocalID LookupOf(const InstanceIDRemapper& remapper, InstanceID id)
{
    FileLocalID where;
    EXPECT_TRUE(remapper.Lookup(id, where)) << "id " << id;
    return where;
}

}  // namespace

TEST(InstanceIDRemapper, PairsGetEvenIdsOnFirstMentionAndKeepThem)
{
    InstanceIDRemapper remapper;
    EXPECT_EQ(remapper.GetOrCreate(-1, 3), 0);
    EXPECT_EQ(remapper.GetOrCreate(0, 1), 2);
    EXPECT_EQ(remapper.GetOrCreate(4, 1), 4);
    // A repeated pair gets its old id and leaves the counter alone, so the next new pair gets 6,
    // not 8.
    EXPECT_EQ(remapper.GetOrCreate(0, 1), 2);
    EXPECT_EQ(remapper.GetOrCreate(0, -7), 6);
    EXPECT_EQ(remapper.GetLastID(), 6);

    EXPECT_EQ(LookupOf(remapper, 4), (FileLocalID{4, 1}));
    EXPECT_EQ(LookupOf(remapper, 6), (FileLocalID{0, -7}));

    // Filled with 9 beforehand, so that the -1 has to be written by the failing lookup.
    FileLocalID unknown{9, 9};
    EXPECT_FALSE(remapper.Lookup(8, unknown));
    EXPECT_EQ(unknown.serializedFileIndex, -1);
}

TEST(InstanceIDRemapper, NoIdIsHandedOutPastTheLargest)
{
    InstanceIDRemapper remapper;
    // One step of two leads from max - 3 to max - 1. Another would pass the largest value, so the
    // second pair gets 0, while the first still finds its id.
    remapper.SetLastID(std::numeric_limits<InstanceID>::max() - 3);
    EXPECT_EQ(remapper.GetOrCreate(0, 1), std::numeric_limits<InstanceID>::max() - 1);
    EXPECT_EQ(remapper.GetOrCreate(0, 2), 0);
    EXPECT_EQ(remapper.GetOrCreate(0, 1), std::numeric_limits<InstanceID>::max() - 1);
}

TEST(InstanceIDRemapper, RemovingForgetsBothDirections)
{
    InstanceIDRemapper remapper;
    const InstanceID a1 = remapper.GetOrCreate(1, 1);
    const InstanceID b1 = remapper.GetOrCreate(2, 1);
    const InstanceID a2 = remapper.GetOrCreate(1, 2);
    const InstanceID c1 = remapper.GetOrCreate(3, 1);

    remapper.Remove(b1);
    FileLocalID where;
    EXPECT_FALSE(remapper.Lookup(b1, where));
    // Had only the way from id to pair been forgotten, the pair would still return b1.
    EXPECT_NE(remapper.GetOrCreate(2, 1), b1) << "a removed pair gets a new id";
    remapper.Remove(12345);  // unknown ids are ignored

    LabeledArray<InstanceID> removed = IDArray();
    remapper.RemoveFile(1, removed);
    // Compared as sets, since the order in which the removed ids are reported does not matter.
    EXPECT_EQ(std::set<InstanceID>(removed.begin(), removed.end()), (std::set<InstanceID>{a1, a2}));
    EXPECT_FALSE(remapper.Lookup(a1, where));
    EXPECT_FALSE(remapper.Lookup(a2, where));
    EXPECT_EQ(LookupOf(remapper, c1), (FileLocalID{3, 1})) << "other files keep their ids";
    EXPECT_EQ(remapper.GetOrCreate(3, 1), c1);
}

// A file reading with a borrowed block of ids: first + 2 * local id, no map
// entries, and nothing mapped back once the block is returned.
TEST(InstanceIDRemapper, PreallocatedRangeLendsOneFileAContiguousBlock)
{
    InstanceIDRemapper remapper;
    remapper.SetLastID(100);
    // Both ends belong to the block: local ids 0 to 5 map to 102, 104 and so on up to 112.
    remapper.SetPreallocatedRange(102, 112, 3);
    // Moves the counter to the end of the block. Left at 100, it would next hand out 102, an id
    // already lent to file 3.
    remapper.SetLastID(112);

    EXPECT_EQ(remapper.GetOrCreate(3, 0), 102);
    EXPECT_EQ(remapper.GetOrCreate(3, 5), 112);
    // Never requested before: (106 - 102) / 2 gives local id 2 without any entry.
    EXPECT_EQ(LookupOf(remapper, 106), (FileLocalID{3, 2}));
    EXPECT_EQ(remapper.GetOrCreate(7, 5), 114) << "other files use the counter past the block";

    remapper.ClearPreallocatedRange();
    FileLocalID where;
    EXPECT_FALSE(remapper.Lookup(106, where));
    EXPECT_EQ(LookupOf(remapper, 114), (FileLocalID{7, 5}));
}

// Local ids whose id would lie outside the block (beyond it, negative, or so
// large that first + 2 * local id leaves 32 bits) must not collide with ids
// handed out later: they go through the maps.
TEST(InstanceIDRemapper, LocalIdsOutsideTheBlockGoThroughTheMaps)
{
    struct Case {
        int32_t localID;
        const char* what;
    };
    // Computed in 32 bits, the largest local id would wrap to 102 - 2 = 100, the same value as for
    // -1, which is below the block.
    const Case cases[] = {
        {6, "just past the block"},
        {-1, "negative"},
        {0x40000000, "2 * local id overflows 32 bits"},
        {0x7FFFFFFF, "largest local id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstanceIDRemapper remapper;
        remapper.SetLastID(100);
        remapper.SetPreallocatedRange(102, 112, 3);
        remapper.SetLastID(112);

        const InstanceID id = remapper.GetOrCreate(3, c.localID);
        // For local id 6 the formula gives 114 too, the same as the counter. Only the 116 expected
        // for the next pair shows that the counter really moved.
        EXPECT_EQ(id, 114);
        EXPECT_EQ(LookupOf(remapper, id), (FileLocalID{3, c.localID}));
        EXPECT_EQ(remapper.GetOrCreate(3, c.localID), id);
        EXPECT_EQ(remapper.GetOrCreate(8, 1), 116) << "the next pair does not reuse the id";
    }
}

TEST(InstanceIDRemapper, CollectsTheIdsOfLoadedObjectsOfOneFile)
{
    StartPersistenceRuntime();
    InstanceIDRemapper remapper;
    const InstanceID loaded = remapper.GetOrCreate(1, 1);
    remapper.GetOrCreate(1, 2);  // not loaded
    const InstanceID otherFile = remapper.GetOrCreate(2, 1);
    // Creates objects under the first and third id only; the second pair has an id but no object,
    // so it must not be collected.
    StoredThing* a = MakeStoredThing(loaded, 1);
    StoredThing* b = MakeStoredThing(otherFile, 2);

    std::set<InstanceID> collected;
    remapper.CollectLoadedIDs(1, collected);
    EXPECT_EQ(collected, std::set<InstanceID>{loaded});
    DestroyObjectAndFree(a);
    DestroyObjectAndFree(b);
}
