/*
 * Runs WeldVertices on small hand-made vertex sets and on a larger grid, then looks at the three
 * arrays it works on. Positions are compacted in place, indices are rewritten in place, and remap
 * receives one entry per old vertex naming its new place. The return value tells whether something
 * merged, so false stands both for a mesh without duplicates and for refused input. The two differ
 * in remap: an identity table in the first case, the caller's old content in the second.
 */
#include "Runtime/geometry/WeldVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

LabeledArray<Vector3f> Positions(std::initializer_list<Vector3f> values)
{
    return LabeledArray<Vector3f>(values, LabelAllocator<Vector3f>(MemoryLabel::TempAlloc));
}

LabeledArray<uint16_t> Indices(std::initializer_list<uint16_t> values)
{
    return LabeledArray<uint16_t>(values, LabelAllocator<uint16_t>(MemoryLabel::TempAlloc));
}

std::vector<uint16_t> AsVector(const LabeledArray<uint16_t>& values) { return {values.begin(), values.end()}; }

}  // namespace

TEST(WeldVertices, MergesEqualPositionsInFirstSeenOrderAndRewritesIndices)
{
    auto positions = Positions({{1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {7, 8, 9}, {4, 5, 6}, {1, 2, 3}});
    auto indices = Indices({0, 1, 2, 3, 4, 5, 5, 4, 3});
    auto remap = Indices({});

    ASSERT_TRUE(WeldVertices(positions, indices, remap));

    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0], Vector3f(1, 2, 3));
    EXPECT_EQ(positions[1], Vector3f(4, 5, 6));
    EXPECT_EQ(positions[2], Vector3f(7, 8, 9));
    // One entry per old vertex: old vertex 3, (7, 8, 9), becomes 2 because two distinct positions
    // were seen before it.
    EXPECT_EQ(AsVector(remap), (std::vector<uint16_t>{0, 1, 0, 2, 1, 0}));
    // Old indices go through remap one by one: the trailing 5, 4, 3 become 0, 1, 2.
    EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{0, 1, 0, 2, 1, 0, 0, 1, 2}));
}

TEST(WeldVertices, SignedZerosMeetButNaNNeverDoes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.0f and -0.0f compare equal though their bits differ, so a hash over raw bytes would keep
    // the first two apart. NaN is unequal even to itself, so vertices 2 and 3 must stay separate
    // despite identical components.
    auto positions = Positions({{0.0f, -0.0f, 1}, {-0.0f, 0.0f, 1}, {nan, 0, 0}, {nan, 0, 0}, {0, 0, nan}});
    auto indices = Indices({0, 1, 2, 3, 4, 1});
    auto remap = Indices({});

    ASSERT_TRUE(WeldVertices(positions, indices, remap));

    EXPECT_EQ(positions.size(), 4u) << "only the two zero positions merge";
    EXPECT_EQ(AsVector(remap), (std::vector<uint16_t>{0, 0, 1, 2, 3}));
    EXPECT_TRUE(std::isnan(positions[1].x));
    EXPECT_TRUE(std::isnan(positions[2].x));
    EXPECT_TRUE(std::isnan(positions[3].z));
    EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{0, 0, 1, 2, 3, 0}));
}

TEST(WeldVertices, WithoutDuplicatesReportsFalseAndKeepsTheMesh)
{
    // Many distinct positions, so that buckets are shared and chains walked.
    LabeledArray<Vector3f> positions{LabelAllocator<Vector3f>(MemoryLabel::TempAlloc)};
    LabeledArray<uint16_t> indices{LabelAllocator<uint16_t>(MemoryLabel::TempAlloc)};
    for (int i = 0; i < 3000; ++i)
    {
        // Remainder and quotient by 17 identify i, so no two positions agree: i = 20 gives (3, 1,
        // 0.5).
        positions.push_back(Vector3f(static_cast<float>(i % 17), static_cast<float>(i / 17), 0.5f));
        // Running backwards keeps the indices different from the identity expected in remap.
        indices.push_back(static_cast<uint16_t>(2999 - i));
    }
    const auto positionsBefore = positions;
    const auto indicesBefore = indices;
    // Two stale entries that have to be replaced, not kept or appended to.
    auto remap = Indices({7, 7});

    EXPECT_FALSE(WeldVertices(positions, indices, remap));

    EXPECT_EQ(positions, positionsBefore);
    EXPECT_EQ(indices, indicesBefore);
    ASSERT_EQ(remap.size(), 3000u);
    for (size_t i = 0; i < remap.size(); ++i)
        ASSERT_EQ(remap[i], i) << "the identity";
}

TEST(WeldVertices, RefusesInputThatSixteenBitIndicesCannotDescribe)
{
    struct Case {
        size_t positionCount;
        uint16_t index;
        const char* why;
    };
    // A uint16_t names 0 to 65535, which is 65536 positions, so 65537 is the smallest count that
    // does not fit.
    const Case cases[] = {
        {3, 3, "an index past the last position"},
        {65537, 0, "more positions than 16-bit remap entries can name"},
    };
    for (const Case& c : cases)
    {
        // The positions are all equal, so a weld that went ahead would merge them and change the
        // size.
        LabeledArray<Vector3f> positions(c.positionCount, Vector3f(1, 1, 1),
                                         LabelAllocator<Vector3f>(MemoryLabel::TempAlloc));
        auto indices = Indices({0, c.index});
        auto remap = Indices({9});
        EXPECT_FALSE(WeldVertices(positions, indices, remap)) << c.why;
        EXPECT_EQ(positions.size(), c.positionCount) << c.why;
        EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{0, c.index})) << c.why;
        EXPECT_EQ(AsVector(remap), (std::vector<uint16_t>{9})) << c.why;
    }
    auto none = Positions({});
    auto noIndices = Indices({});
    auto remap = Indices({});
    EXPECT_FALSE(WeldVertices(none, noIndices, remap));
}
