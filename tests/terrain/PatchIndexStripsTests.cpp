/*
 * Checks the index lists and strips of a 17 x 17 vertex terrain patch for all 16 edge masks.
 * ListOf turns a mask's flat index list into triangles, and the geometric helpers map vertex
 * numbers back to grid places to measure winding, area and coverage. The last test expands each
 * strip and compares it with the same list, so what the list tests establish holds for the strips
 * too. A set mask bit keeps one edge at full detail; a clear bit stitches it, leaving out its odd
 * vertices.
 */
#include "Runtime/terrain/PatchIndexStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <vector>

#include "Runtime/geometry/mesh/TriangleStrips.h"

namespace {

using Triangle = std::array<int, 3>;

std::vector<Triangle> ListOf(int mask)
{
    unsigned count = 0;
    std::unique_ptr<int[]> list(BuildPatchTriangleList(mask, count));
    std::vector<Triangle> triangles;
    // Adding to k rather than subtracting from count matters for an empty list, where the unsigned
    // count - 2 would wrap to a huge bound.
    for (unsigned k = 0; k + 2 < count; k += 3)
        triangles.push_back({list[k], list[k + 1], list[k + 2]});
    return triangles;
}

// The same triangle with the same winding, whichever corner comes first.
Triangle Canonical(Triangle t)
{
    // Rotation keeps the winding, while swapping two corners would flip it: {18, 1, 0} becomes {1,
    // 0, 18}, then {0, 18, 1}.
    while (t[0] != std::min({t[0], t[1], t[2]}))
        t = {t[1], t[2], t[0]};
    return t;
}

std::vector<Triangle> Sorted(std::vector<Triangle> triangles)
{
    for (Triangle& t : triangles)
        t = Canonical(t);
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

struct Point {
    double i, j;
};
// Vertices are numbered i * 17 + j, so 33 is (1, 16).
Point At(int vertex) { return {double(vertex / 17), double(vertex % 17)}; }

// Twice the signed area in the (i, j) plane.
double Cross(const Triangle& t)
{
    // For {0, 1, 17} the corners are (0, 0), (0, 1), (1, 0), giving 0 * 0 - 1 * 1 = -1: half a
    // quad, with the negative sign the winding test requires.
    const Point a = At(t[0]), b = At(t[1]), c = At(t[2]);
    return (b.i - a.i) * (c.j - a.j) - (b.j - a.j) * (c.i - a.i);
}

bool Contains(const Triangle& t, Point p)
{
    const Point v[3] = {At(t[0]), At(t[1]), At(t[2])};
    // Only agreement between the three sides counts, so either winding works; a point exactly on a
    // side is taken as negative.
    int sign = 0;
    for (int e = 0; e < 3; ++e) {
        const Point a = v[e], b = v[(e + 1) % 3];
        const double side = (b.i - a.i) * (p.j - a.j) - (b.j - a.j) * (p.i - a.i);
        const int s = side > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    return true;
}

bool OddEdgeVertex(int vertex)
{
    const int i = vertex / 17, j = vertex % 17;
    return ((i == 0 || i == 16) && j % 2 == 1) || ((j == 0 || j == 16) && i % 2 == 1);
}

TEST(PatchIndexStrips, ListLengthDropsBy24ForEachStitchedEdge)
{
    for (int mask = 0; mask < 16; ++mask) {
        unsigned count = 0;
        std::unique_ptr<int[]> list(BuildPatchTriangleList(mask, count));
        // The full grid has 16 * 16 quads of 6 indices, 1536. Each clear bit saves 8 triangles, so
        // mask 0 leaves 1440 indices, or 480 triangles.
        EXPECT_EQ(count, 1536u - 24u * unsigned(4 - std::popcount(unsigned(mask)))) << mask;
    }
    EXPECT_EQ(ListOf(15).size(), 512u);
    EXPECT_EQ(ListOf(0).size(), 480u);
}

TEST(PatchIndexStrips, StitchedEdgesUseOnlyTheirEvenVertices)
{
    for (const Triangle& t : ListOf(0))
        for (int vertex : t)
            EXPECT_FALSE(OddEdgeVertex(vertex)) << vertex;
    // The examples: V(0, 1), V(1, 16), V(16, 15), V(15, 0).
    for (int mask = 0; mask < 16; ++mask) {
        const int edgeVertex[4] = {1, 17 + 16, 16 * 17 + 15, 15 * 17};
        // Bits pair with edgeVertex by position: 1 is edge i = 0, 4 is j = 16, 2 is i = 16 and 8
        // is j = 0.
        const int bit[4] = {1, 4, 2, 8};
        for (int e = 0; e < 4; ++e) {
            bool used = false;
            for (const Triangle& t : ListOf(mask))
                used = used || std::count(t.begin(), t.end(), edgeVertex[e]) > 0;
            EXPECT_EQ(used, (mask & bit[e]) != 0) << "mask " << mask << " vertex " << edgeVertex[e];
        }
    }
}

// Every mask covers each of the 256 quads exactly once, all triangles wound
// as the plain grid's.
TEST(PatchIndexStrips, EveryMaskCoversTheGridOnceWithOneWinding)
{
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        const std::vector<Triangle> triangles = ListOf(mask);
        double area = 0.0;
        for (const Triangle& t : triangles) {
            EXPECT_LT(Cross(t), 0.0);
            area += -Cross(t) / 2.0;
        }
        // The area alone could hide an overlap that makes up for a hole; the sample points below
        // tell the two apart.
        EXPECT_DOUBLE_EQ(area, 256.0);
        int misses = 0;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                for (Point p : {Point{i + 0.3, j + 0.6}, Point{i + 0.6, j + 0.3}}) {
                    const auto covering =
                        std::count_if(triangles.begin(), triangles.end(), [&](const Triangle& t) { return Contains(t, p); });
                    misses += covering != 1;
                }
        EXPECT_EQ(misses, 0);
    }
}

TEST(PatchIndexStrips, EachMaskIsOneStripOfItsTrianglesAndIsKept)
{
    for (unsigned mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        unsigned count = 0;
        const uint16_t* strip = GetPatchIndexStrip(mask, count);
        ASSERT_NE(strip, nullptr);
        std::vector<uint32_t> expanded(3 * TriangleStrips::CountTriangles(strip, count));
        TriangleStrips::ToTriangleList32(strip, count, expanded.data());
        std::vector<Triangle> fromStrip;
        for (size_t k = 0; k < expanded.size(); k += 3)
            fromStrip.push_back({int(expanded[k]), int(expanded[k + 1]), int(expanded[k + 2])});
        EXPECT_EQ(Sorted(fromStrip), Sorted(ListOf(int(mask))));

        unsigned again = 0;
        EXPECT_EQ(GetPatchIndexStrip(mask, again), strip);
        EXPECT_EQ(again, count);
        unsigned wrapped = 0;
        // Only the low four bits select a strip, so mask + 16 must return the very same pointer.
        EXPECT_EQ(GetPatchIndexStrip(mask + 16, wrapped), strip);
        EXPECT_EQ(wrapped, count);
    }
    CleanupPatchIndexStrips();
}

}  // namespace
