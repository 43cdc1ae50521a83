/*
 * Checks that box records fold into one enclosing min/max box, and that a single record is tested
 * correctly against an array of centre/extent boxes. Both functions take a pointer and a count, so
 * the tests vary the count as well as the coordinates.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/core/objects/RayBatchBounds.h"

namespace {

TEST(RayBatchBounds, BoundsEncloseAllRecordsAndAreInvertedForNone)
{
    const RayBatchBoxRecord one{7, {-1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.5f}};
    const MinMaxBox single = BoundsOfBoxRecords(&one, 1);
    EXPECT_EQ(single.min, one.min);
    EXPECT_EQ(single.max, one.max);

    const RayBatchBoxRecord records[] = {one, {8, {-3.0f, 4.0f, -2.0f}, {0.0f, 9.0f, 1.0f}}};
    const MinMaxBox both = BoundsOfBoxRecords(records, 2);
    EXPECT_EQ(both.min, Vector3f(-3.0f, 2.0f, -2.0f));
    EXPECT_EQ(both.max, Vector3f(4.0f, 9.0f, 6.5f));

    // Infinities the wrong way round are the neutral start for a min/max fold: the first real
    // corner replaces them on each axis.
    const float infinity = std::numeric_limits<float>::infinity();
    const MinMaxBox none = BoundsOfBoxRecords(nullptr, 0);
    EXPECT_EQ(none.min, Vector3f(infinity, infinity, infinity));
    EXPECT_EQ(none.max, Vector3f(-infinity, -infinity, -infinity));
}

TEST(RayBatchBounds, OverlapCountsTouchingBoxesOnEveryAxis)
{
    // A unit box from (0,0,0) to (2,2,2): centre (1,1,1), extent 1.
    const RayBatchBoxRecord record{0, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}};
    struct Case {
        CenterExtentBox box;
        bool overlaps;
    };
    // Each box spans centre minus extent to centre plus extent. On x, 3 - 1 = 2 meets the record's
    // face at 2, while 3.5 - 1 = 2.5 misses it; on z, -1.5 + 1 = -0.5 stays below 0.
    const Case cases[] = {
        {{{1.0f, 1.0f, 1.0f}, {0.1f, 0.1f, 0.1f}}, true},   // inside
        {{{3.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, true},   // touching on x
        {{{3.5f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, false},  // apart on x only
        {{{1.0f, 1.0f, -1.5f}, {1.0f, 1.0f, 1.0f}}, false}, // apart on z only
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxOverlapsAny(record, &c.box, 1), c.overlaps) << c.box.center.x << " " << c.box.center.z;

    // The only overlapping box comes last, so a count of 3 must search past two misses and a count
    // of 2 must not read it.
    const CenterExtentBox many[] = {cases[2].box, cases[3].box, cases[1].box};
    EXPECT_TRUE(BoxOverlapsAny(record, many, 3));
    EXPECT_FALSE(BoxOverlapsAny(record, many, 2));

    // Corners given the wrong way round still give a positive extent.
    const RayBatchBoxRecord flipped{0, {2.0f, 2.0f, 2.0f}, {0.0f, 0.0f, 0.0f}};
    EXPECT_TRUE(BoxOverlapsAny(flipped, &cases[1].box, 1));
}

}  // namespace
