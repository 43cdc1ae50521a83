/*
 * Turns triangle lists into single strips, expands the strips again and checks that the same
 * triangles come back with the same winding. A strip may reorder triangles and start them at
 * another corner, so both sides are brought to a canonical sorted form before they are compared.
 * Fixed small cases pin the exact strip output, while shuffled grids and a cube cover lists whose
 * strip is not known beforehand. The last test covers the radix ranker, which carries its
 * permutation from one call to the next.
 */
#include "Runtime/geometry/mesh/TriangleStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "Runtime/geometry/mesh/RadixRanker.h"

namespace {

using Triangle = std::array<uint32_t, 3>;

// The triangle turned so that its smallest index comes first: equal for
// every rotation of one winding, different for the other winding.
Triangle Canonical(Triangle t)
{
    // For example (2, 0, 1) becomes (0, 1, 2), while the opposite winding (2, 1, 0) becomes (0, 2,
    // 1).
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

std::vector<Triangle> CanonicalSet(const std::vector<uint32_t>& list)
{
    std::vector<Triangle> set;
    // Written as i + 2 < size so that an empty list does not wrap the unsigned size, and a
    // trailing partial triangle is ignored.
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        set.push_back(Canonical({list[i], list[i + 1], list[i + 2]}));
    // Sorting removes the order of the triangles but keeps duplicates, so a triangle emitted twice
    // still shows as a difference.
    std::sort(set.begin(), set.end());
    return set;
}

std::vector<uint32_t> Expand(const std::vector<uint32_t>& strip)
{
    // The strip functions read 16-bit indices, so indices here must stay below 65536; the 12 x 9
    // grid ends at 129.
    const std::vector<uint16_t> narrow(strip.begin(), strip.end());
    std::vector<uint32_t> list(3 * TriangleStrips::CountTriangles(narrow.data(), narrow.size()));
    TriangleStrips::ToTriangleList32(narrow.data(), narrow.size(), list.data());
    return list;
}

// The two triangles of every cell of a w x h grid of quads, wound alike.
std::vector<Triangle> GridTriangles(uint32_t w, uint32_t h)
{
    std::vector<Triangle> triangles;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t v = y * (w + 1) + x;
            // For w = 12 the first cell gives (0, 1, 13) and (1, 14, 13): the shared edge runs 1
            // to 13 in one and 13 to 1 in the other, as matching winding requires.
            triangles.push_back({v, v + 1, v + w + 1});
            triangles.push_back({v + 1, v + w + 2, v + w + 1});
        }
    }
    return triangles;
}

// A closed cube of 12 triangles, every face wound outwards.
std::vector<Triangle> CubeTriangles()
{
    return {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
}

// The triangles in a shuffled order, each started at a random corner.
std::vector<uint32_t> ShuffledList(std::vector<Triangle> triangles, std::mt19937& random)
{
    std::shuffle(triangles.begin(), triangles.end(), random);
    std::vector<uint32_t> list;
    for (Triangle t : triangles) {
        // A rotation keeps the winding, so Canonical gives the same result before and after it.
        std::rotate(t.begin(), t.begin() + random() % 3, t.end());
        list.insert(list.end(), t.begin(), t.end());
    }
    return list;
}

void ExpectRoundTrip(const std::vector<uint32_t>& list)
{
    std::vector<uint32_t> strip;
    ASSERT_TRUE(TriangleStrips::FromTriangleList(list.data(), list.size(), strip));
    EXPECT_EQ(CanonicalSet(Expand(strip)), CanonicalSet(list));
}

} // namespace

TEST(TriangleStrips, SmallListsGiveTheirKnownStrips)
{
    struct Case {
        std::vector<uint32_t> list;
        std::vector<uint32_t> strip;
    };
    // In the last case the triangles share no edge, so repeated indices join them: the windows at
    // positions 1 to 5 are degenerate, and (5, 3, 4) starts at position 6, an even one, which
    // keeps its winding.
    const Case cases[] = {
        {{0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {{0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
    };
    for (const Case& c : cases) {
        // The old entry shows that the output is replaced, not appended to.
        std::vector<uint32_t> strip{99};
        ASSERT_TRUE(TriangleStrips::FromTriangleList(c.list.data(), c.list.size(), strip));
        EXPECT_EQ(strip, c.strip);
        EXPECT_EQ(strip.capacity(), strip.size());
        EXPECT_EQ(CanonicalSet(Expand(strip)), CanonicalSet(c.list));
    }
    // The window at position 1 is (2, 1, 0); being odd it has its first two indices swapped,
    // giving (1, 2, 0).
    EXPECT_EQ(Expand({3, 2, 1, 0}), (std::vector<uint32_t>{3, 2, 1, 1, 2, 0}));
}

TEST(TriangleStrips, RefusedListsLeaveTheOutputEmpty)
{
    const std::vector<std::vector<uint32_t>> refused = {
        {},
        {0, 1},                         // no whole triangle
        {0, 1, 2, 1, 0, 3, 0, 1, 4},    // edge (0, 1) in three triangles
        {5, 5, 5},                      // one triangle holding its edge three times
    };
    for (const auto& list : refused) {
        std::vector<uint32_t> strip{1, 2, 3};
        EXPECT_FALSE(TriangleStrips::FromTriangleList(list.data(), list.size(), strip));
        EXPECT_TRUE(strip.empty());
    }
}

TEST(TriangleStrips, GridSubsetsAndClosedCubeRoundTripWithTheirWinding)
{
    std::mt19937 random(1234);
    ExpectRoundTrip(ShuffledList(CubeTriangles(), random));
    const std::vector<Triangle> grid = GridTriangles(12, 9);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Triangle> subset;
        // Between 10 and 100 percent of the triangles are kept, which leaves holes and separate
        // pieces in the grid.
        const uint32_t keepPercent = 10 + random() % 91;
        for (const Triangle& t : grid) {
            if (random() % 100 < keepPercent)
                subset.push_back(t);
        }
        // FromTriangleList returns false for an empty list, which would fail the round trip.
        if (subset.empty())
            continue;
        SCOPED_TRACE(trial);
        ExpectRoundTrip(ShuffledList(subset, random));
        // A failed ASSERT in ExpectRoundTrip returns from that helper alone, so the loop has to
        // stop itself.
        if (HasFatalFailure())
            return;
    }
}

TEST(TriangleStrips, StripsExpandSkippingDegeneratePositions)
{
    const uint16_t strip[] = {0, 1, 2, 2, 3};
    EXPECT_EQ(TriangleStrips::CountTriangles(strip, 5), 1u);
    uint16_t narrow[3] = {};
    TriangleStrips::ToTriangleList16(strip, 5, narrow);
    EXPECT_EQ(std::vector<uint16_t>(narrow, narrow + 3), (std::vector<uint16_t>{0, 1, 2}));

    EXPECT_EQ(TriangleStrips::CountTriangles(strip, 2), 0u);
    EXPECT_EQ(TriangleStrips::CountTriangles(strip, 0), 0u);

    // Positions 1 and 2 are degenerate; position 3 is odd and flips.
    const uint16_t joined[] = {0, 1, 2, 2, 3, 4, 5};
    // The leading 7 must survive, as appending starts after what the list already holds.
    std::vector<uint32_t> list{7};
    TriangleStrips::AppendAsTriangles(joined, 7, list);
    EXPECT_EQ(list, (std::vector<uint32_t>{7, 0, 1, 2, 3, 2, 4, 3, 4, 5}));
    TriangleStrips::AppendAsTriangles(joined, 2, list);
    EXPECT_EQ(list.size(), 10u);
}

TEST(RadixRanker, SortsStablyAndRefinesAcrossCalls)
{
    RadixRanker ranker;
    const uint32_t minor[] = {2, 1, 2, 1};
    // Read as signed, -5 sorts first; read as unsigned it would sort last. Keys 0 and 2 tie in
    // both arrays and so stay in index order.
    const uint32_t major[] = {uint32_t(-5), 7, uint32_t(-5), 0};
    ranker.Sort(minor, 4, false);
    const uint32_t* order = ranker.Sort(major, 4, true);
    EXPECT_EQ(std::vector<uint32_t>(order, order + 4), (std::vector<uint32_t>{0, 2, 3, 1}));

    // 0x100 has a zero low byte, so an order built from that byte alone would wrongly put it
    // before the 3s.
    const uint32_t unsignedKeys[] = {0x80000000u, 3, 0x100, 3};
    RadixRanker fresh;
    order = fresh.Sort(unsignedKeys, 4, false);
    EXPECT_EQ(std::vector<uint32_t>(order, order + 4), (std::vector<uint32_t>{1, 3, 2, 0}));

    // Keys already in order along the permutation leave it as it was.
    const uint32_t inOrder[] = {4, 4, 4, 4};
    order = fresh.Sort(inOrder, 4, false);
    EXPECT_EQ(std::vector<uint32_t>(order, order + 4), (std::vector<uint32_t>{1, 3, 2, 0}));

    // Fewer keys than last time: the old permutation would name keys 2 and 3.
    order = fresh.Sort(inOrder, 2, false);
    EXPECT_EQ(std::vector<uint32_t>(order, order + 2), (std::vector<uint32_t>{0, 1}));
}
