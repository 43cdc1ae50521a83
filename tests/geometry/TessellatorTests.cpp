/*
 * Tests the polygon tessellator by turning outlines into convex pieces and checking those pieces
 * with geometry computed separately here. RunTessellator feeds contours through a fresh
 * tessellator and copies the resulting pieces into plain point lists, which the area, convexity
 * and containment helpers then judge. The expected areas come from closed formulas in
 * TessOutlines, and the expected coverage from an even-odd ray test on the input contours. Tests
 * of refused arguments and repeated runs call the C-style interface directly, because they need
 * one tessellator to live through several runs.
 */
#include "Runtime/geometry/Tessellator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct TessPoint {
    double x, y;
};
using TessContour = std::vector<TessPoint>;
using TessPolygon = std::vector<TessPoint>;

// The polygons of one run (none when it failed).
struct TessResult {
    // The return value of tessTesselate; the tests expect 1 from a successful run and 0 from a
    // refused one.
    int status = 0;
    std::vector<TessPolygon> polygons;
};

TessResult RunTessellator(const std::vector<TessContour>& contours, int polySize = 8,
                          int windingRule = TESS_WINDING_ODD)
{
    Tessellator* tess = tessNewTess();
    for (const TessContour& contour : contours) {
        // This buffer lasts for one iteration, so nothing may read it once tessAddContour has
        // returned.
        std::vector<float> xy;
        for (const TessPoint& p : contour) {
            xy.push_back(static_cast<float>(p.x));
            xy.push_back(static_cast<float>(p.y));
        }
        // The stride is in bytes: two packed floats per point.
        tessAddContour(tess, 2, xy.data(), 2 * sizeof(float), static_cast<int>(contour.size()));
    }
    TessResult result;
    result.status = tessTesselate(tess, windingRule, TESS_POLYGONS, polySize, 2, nullptr);
    const TessIndex* elements = tessGetElements(tess);
    const float* vertices = tessGetVertices(tess);
    // With an element count of zero the loop reads neither pointer, so a failed run yields an
    // empty list.
    for (int i = 0; i < tessGetElementCount(tess); ++i) {
        TessPolygon polygon;
        // Each piece owns polySize slots, and TESS_UNDEF ends a shorter one. With polySize 8, a
        // triangle as piece 1 uses slots 8 to 10 and stops at slot 11; a full octagon has no
        // terminator, hence the bound on k.
        for (int k = 0; k < polySize && elements[i * polySize + k] != TESS_UNDEF; ++k) {
            const TessIndex v = elements[i * polySize + k];
            polygon.push_back({vertices[2 * v], vertices[2 * v + 1]});
        }
        result.polygons.push_back(polygon);
    }
    // The polygons hold copied coordinates by now, so the result outlives the tessellator.
    tessDeleteTess(tess);
    return result;
}

double TessSignedArea(const TessPolygon& polygon)
{
    double area = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const TessPoint& a = polygon[i];
        const TessPoint& b = polygon[(i + 1) % polygon.size()];
        area += 0.5 * (a.x * b.y - a.y * b.x);
    }
    return area;
}

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when the three are collinear.
double TessCross(const TessPoint& o, const TessPoint& a, const TessPoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Requires that no corner turns right. The small tolerance lets collinear corners pass despite
// rounding, and the area check then rejects a piece collapsed to a line, whose turns are all zero.
bool IsConvexCounterClockwise(const TessPolygon& polygon)
{
    for (size_t i = 0; i < polygon.size(); ++i)
        if (TessCross(polygon[i], polygon[(i + 1) % polygon.size()], polygon[(i + 2) % polygon.size()]) < -1e-9)
            return false;
    return TessSignedArea(polygon) > 0.0;
}

// Expects a convex counter-clockwise polygon. A point on an edge counts as outside, so a point on
// the border between two pieces is in neither.
bool TessStrictlyInside(const TessPolygon& polygon, const TessPoint& p)
{
    for (size_t i = 0; i < polygon.size(); ++i)
        if (TessCross(polygon[i], polygon[(i + 1) % polygon.size()], p) <= 0.0)
            return false;
    return true;
}

// Even-odd rule: a ray to +x crosses the contours an odd number of times.
bool OddWindingInside(const std::vector<TessContour>& contours, const TessPoint& p)
{
    // Comparing both ends with a strict "above" counts a ray through a shared vertex consistently
    // and skips horizontal edges, which also keeps the division by b.y - a.y away from zero. An
    // empty contour wraps j around, but the loop body never runs.
    bool inside = false;
    for (const TessContour& contour : contours)
        for (size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
            const TessPoint& a = contour[i];
            const TessPoint& b = contour[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    return inside;
}

// Points run counter-clockwise from (radius, 0). A positive innerRadius pulls in the odd-numbered
// points to make a star, which needs an even n to alternate all the way round.
TessContour TessRegularPolygon(int n, double radius, double innerRadius = 0.0)
{
    TessContour contour;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < n; ++i) {
        const double r = (innerRadius > 0.0 && i % 2 == 1) ? innerRadius : radius;
        contour.push_back({r * std::cos(2.0 * pi * i / n), r * std::sin(2.0 * pi * i / n)});
    }
    return contour;
}

TessContour TessSquare(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

struct TessOutlineCase {
    std::string name;
    std::vector<TessContour> contours;
    double area;  // of the odd-winding region
};

std::vector<TessOutlineCase> TessOutlines()
{
    const double pi = std::acos(-1.0);
    // A pentagram drawn in one stroke: only its five tips have odd winding.
    TessContour pentagram;
    for (int i = 0; i < 5; ++i)
        pentagram.push_back({std::sin(4.0 * pi * i / 5), std::cos(4.0 * pi * i / 5)});
    // Radius of the inner pentagon where the strokes cross, about 0.382 for outer radius 1. The
    // ten-sided star outline has area 5 * inner * sin(pi/5), about 1.123; taking away the inner
    // pentagon, about 0.347, leaves about 0.776 for the tips.
    const double inner = std::cos(2.0 * pi / 5) / std::cos(pi / 5);
    const double tips = 5.0 * inner * std::sin(pi / 5) - 2.5 * inner * inner * std::sin(2.0 * pi / 5);
    // Areas follow from simple pieces: the ring is 16 - 4 = 12, and the overlapping squares are 4
    // + 4 minus twice their shared unit square, 6. The 100-point star is 100 triangles with sides
    // 1 and 0.5.
    return {
        {"L shape", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3.0},
        {"square ring", {TessSquare(-2, -2, 2, 2), TessSquare(-1, -1, 1, 1)}, 12.0},
        {"ring with the hole drawn the other way", {TessSquare(-2, -2, 2, 2), {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}}, 12.0},
        {"figure eight", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2.0},
        {"overlapping squares", {TessSquare(0, 0, 2, 2), TessSquare(1, 1, 3, 3)}, 6.0},
        {"pentagram", {pentagram}, tips},
        {"clockwise 20-gon", {[] { auto c = TessRegularPolygon(20, 1.0); return TessContour(c.rbegin(), c.rend()); }()},
         10.0 * std::sin(2.0 * pi / 20)},
        {"100-point star", {TessRegularPolygon(100, 1.0, 0.5)}, 100.0 * 0.5 * 0.5 * std::sin(2.0 * pi / 100)},
    };
}

}  // namespace

TEST(Tessellator, PiecesAreConvexAndCoverExactlyTheOddWindingRegion)
{
    for (const TessOutlineCase& outline : TessOutlines()) {
        SCOPED_TRACE(outline.name);
        const TessResult result = RunTessellator(outline.contours);
        ASSERT_EQ(result.status, 1);
        ASSERT_FALSE(result.polygons.empty());
        double area = 0.0;
        for (const TessPolygon& polygon : result.polygons) {
            EXPECT_GE(polygon.size(), 3u);
            EXPECT_LE(polygon.size(), 8u);
            EXPECT_TRUE(IsConvexCounterClockwise(polygon));
            area += TessSignedArea(polygon);
        }
        // A gap and an overlap of equal size would cancel out in this sum, so the sampling below
        // is needed as well.
        EXPECT_NEAR(area, outline.area, 1e-4);
        // Every sample point is in exactly one piece inside the region, in none outside.
        for (double y = -2.9713; y < 3.0; y += 0.0937)
            for (double x = -2.9581; x < 3.0; x += 0.0911) {
                int covering = 0;
                for (const TessPolygon& polygon : result.polygons)
                    covering += TessStrictlyInside(polygon, {x, y}) ? 1 : 0;
                ASSERT_EQ(covering, OddWindingInside(outline.contours, {x, y}) ? 1 : 0) << x << ", " << y;
            }
    }
}

TEST(Tessellator, MergesTrianglesUpToTheVertexLimit)
{
    // Triangulating a simple polygon with n corners takes n - 2 triangles, here 20 - 2 = 18.
    const TessResult triangles = RunTessellator({TessRegularPolygon(20, 1.0)}, 3);
    EXPECT_EQ(triangles.polygons.size(), 18u);

    // A piece with k corners replaces k - 2 triangles, so an octagon covers at most 6 of the 18,
    // giving the lower bound of three. The upper bound of five leaves room for a merge that is not
    // optimal.
    const TessResult octagons = RunTessellator({TessRegularPolygon(20, 1.0)}, 8);
    ASSERT_GE(octagons.polygons.size(), 3u);  // 20 corners need three pieces of at most 8
    EXPECT_LE(octagons.polygons.size(), 5u);
    for (const TessPolygon& polygon : octagons.polygons)
        EXPECT_LE(polygon.size(), 8u);

    const TessResult square = RunTessellator({TessSquare(0, 0, 1, 1)}, 8);
    EXPECT_EQ(square.polygons.size(), 1u);
}

TEST(Tessellator, RefusesWhatItDoesNotSupportAndLeavesNoOutput)
{
    Tessellator* tess = tessNewTess();
    const float square[] = {0, 0, 1, 0, 1, 1, 0, 1};
    tessAddContour(tess, 2, square, 8, 4);
    // A successful run comes first, so the zero count at the end shows that refused runs do not
    // leave the earlier piece behind.
    ASSERT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 2, nullptr), 1);
    ASSERT_EQ(tessGetElementCount(tess), 1);
    const float normal[] = {0, 0, 1};
    // One below and one above the accepted sizes used elsewhere in these tests, 3 and 8.
    for (int polySize : {2, 9})
        EXPECT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, polySize, 2, nullptr), 0);
    EXPECT_EQ(tessTesselate(tess, TESS_WINDING_NONZERO + 1, TESS_POLYGONS, 8, 2, nullptr), 0);
    EXPECT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS + 1, 8, 2, nullptr), 0);
    EXPECT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 3, nullptr), 0);
    EXPECT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 2, normal), 0);
    EXPECT_EQ(tessGetElementCount(tess), 0);
    tessDeleteTess(tess);

    // Contours of another size or with a non-finite point add nothing; no contour gives no pieces.
    tess = tessNewTess();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float broken[] = {5, 5, 6, 5, nan, 6};
    tessAddContour(tess, 3, square, 12, 2);
    tessAddContour(tess, 2, broken, 8, 3);
    EXPECT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 2, nullptr), 1);
    EXPECT_EQ(tessGetElementCount(tess), 0);
    tessDeleteTess(tess);
}

// Overlapping squares turning the same way fill their union under the
// non-zero rule (the odd rule leaves the overlap open); a square turning the
// other way inside cuts a hole under both.
TEST(Tessellator, NonZeroWindingFillsOverlapsAndOppositeContoursCutHoles)
{
    const auto area = [](const TessResult& result) {
        double total = 0.0;
        for (const TessPolygon& polygon : result.polygons)
            total += TessSignedArea(polygon);
        return total;
    };
    // The shared 2 by 2 square has winding number 2: non-zero keeps it, 16 + 16 - 4 = 28, while
    // odd drops it, 32 - 8 = 24.
    const std::vector<TessContour> overlapping = {TessSquare(0, 0, 4, 4), TessSquare(2, 2, 6, 6)};
    EXPECT_NEAR(area(RunTessellator(overlapping, 3, TESS_WINDING_NONZERO)), 28.0, 1e-4);
    EXPECT_NEAR(area(RunTessellator(overlapping, 3, TESS_WINDING_ODD)), 24.0, 1e-4);
    TessContour inner = TessSquare(1, 1, 3, 3);
    // Reversed to clockwise, the inner square brings the winding inside it to 1 - 1 = 0, leaving
    // 16 - 4 = 12.
    std::reverse(inner.begin(), inner.end());
    EXPECT_NEAR(area(RunTessellator({TessSquare(0, 0, 4, 4), inner}, 3, TESS_WINDING_NONZERO)), 12.0, 1e-4);
}

TEST(Tessellator, ASecondRunGivesTheSameCrossingsAndPieces)
{
    Tessellator* tess = tessNewTess();
    const float figureEight[] = {0, 0, 2, 2, 2, 0, 0, 2};
    tessAddContour(tess, 2, figureEight, 8, 4);
    ASSERT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 2, nullptr), 1);
    // Copied into a vector so that the comparison does not depend on storage the second run may
    // reuse. The length counts 8 slots per piece, padding included.
    const std::vector<TessIndex> first(tessGetElements(tess), tessGetElements(tess) + 8 * tessGetElementCount(tess));
    ASSERT_EQ(first.size(), 16u);  // the two triangles meeting at the crossing
    // No contour is added in between, so this run works on what the first one left. A crossing
    // kept as an extra input point would shift the indices.
    ASSERT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 2, nullptr), 1);
    const std::vector<TessIndex> second(tessGetElements(tess), tessGetElements(tess) + 8 * tessGetElementCount(tess));
    EXPECT_EQ(first, second);
    // Fetched again after the second run; floats 8 and 9 are the x and y of vertex 4.
    const float* vertices = tessGetVertices(tess);
    EXPECT_FLOAT_EQ(vertices[8], 1.0f);  // the crossing follows the four points
    EXPECT_FLOAT_EQ(vertices[9], 1.0f);
    tessDeleteTess(tess);
}
