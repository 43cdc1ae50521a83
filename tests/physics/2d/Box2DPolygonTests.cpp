/*
 * Checks which point sets the polygon test accepts before a shape is built from them. A table
 * pairs each outline with the expected answer, covering winding order, point count, welding,
 * collinear points, area and points inside the hull. A second test tries very thin outlines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/physics/2d/Box2DPolygon.h"

namespace {

struct PolygonCase {
    const char* what;
    std::vector<Vector2f> points;
    bool valid;
};

TEST(Box2DPolygonTest, AcceptsExactlyTheProperConvexPolygons)
{
    const float tiny = 1.0e-7f;
    const PolygonCase cases[] = {
        {"unit square", {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, true},
        {"triangle in clockwise order", {{0, 0}, {0, 1}, {1, 0}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", std::vector<Vector2f>(9, Vector2f(0, 0)), false},
        {"points closer than 0.05 weld to two", {{0, 0}, {0.04f, 0}, {1, 0}, {1.01f, 0.01f}}, false},
        {"a welded point leaves a triangle", {{0, 0}, {1, 0}, {0, 1}, {0.02f, 0.02f}}, true},
        {"collinear points have no area", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"width 0.0001 has too little area", {{0, 0}, {0.0001f, 0}, {0.0001f, 5}, {0, 5}}, false},
        {"area just above epsilon", {{0, 0}, {1, 0}, {0, 3 * tiny}}, false},  // welded: only two remain
        {"eight points around a circle", {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f},
                                          {0, -1}, {0.7f, -0.7f}}, true},
        {"an inner point is not part of the hull", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, true},
    };
    // The loop runs to the end even when a case fails, and the streamed text tells which one it
    // was.
    for (const PolygonCase& c : cases)
        EXPECT_EQ(IsValidBox2DPolygon(c.points.data(), static_cast<int>(c.points.size())), c.valid) << c.what;
}

TEST(Box2DPolygonTest, ShortEdgesAndTinyAreasAreRefusedAtTheLibrarysEpsilon)
{
    // Points far apart (no welding) but scaled to a sliver.
    const Vector2f sliver[] = {{0, 0}, {100, 0}, {100, 1e-9f}};
    EXPECT_FALSE(IsValidBox2DPolygon(sliver, 3));
    const Vector2f thin[] = {{0, 0}, {1, 0}, {1, 1e-6f}, {0, 1}};
    // Corners two and three lie 1e-6 apart, well within the 0.05 welding distance, so they count
    // as one. What remains is a triangle with an area of about 0.5, which is accepted.
    EXPECT_TRUE(IsValidBox2DPolygon(thin, 4));
}

}  // namespace
