/*
 * Checks how Polygon2D keeps its list of paths: the starting square, which indexes SetPath
 * accepts, and what is left when there is no sprite to fit.
 */
#include "Runtime/physics/2d/Polygon2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ConsoleCapture.h"

namespace {

std::vector<Vector2f> Polygon2DPathPoints(const Polygon2D& polygon, int index)
{
    // GetPath is called twice, which works because both calls refer to the same stored path and
    // not to copies.
    return {polygon.GetPath(index).begin(), polygon.GetPath(index).end()};
}

}  // namespace

TEST(Polygon2D, StartsAsOneSquarePath)
{
    const Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(Polygon2DPathPoints(polygon, 0), (std::vector<Vector2f>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
}

TEST(Polygon2D, SetPathRefusesAnIndexOutsideTheListAndChangesNothing)
{
    ConsoleCapture console;
    Polygon2D polygon;
    const Vector2f triangle[] = {{0, 0}, {1, 0}, {0, 1}};
    // With one path in the list, 1 is just past the end and -1 is before the start.
    for (int index : {1, -1}) {
        polygon.SetPath(index, triangle, 3);
        EXPECT_EQ(polygon.GetPathCount(), 1);
        EXPECT_EQ(Polygon2DPathPoints(polygon, 0), (std::vector<Vector2f>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
    }
    EXPECT_EQ(ConsoleCapture::Count("Failed setting path. Index is out of bounds."), 2u);

    polygon.SetPath(0, triangle, 3);
    EXPECT_EQ(Polygon2DPathPoints(polygon, 0), (std::vector<Vector2f>(triangle, triangle + 3)));
    polygon.SetPathCount(3);
    EXPECT_TRUE(polygon.GetPath(2).empty());
    // Two points enclose nothing but are stored all the same, so the list does not judge whether a
    // path is usable.
    polygon.SetPath(2, triangle, 2);
    EXPECT_EQ(polygon.GetPath(2).size(), 2u);

    // Index 0 of an empty list makes the first path.
    polygon.SetPathCount(0);
    // Here the index equals the path count, which was refused above for index 1 with one path.
    // Index 0 is the exception.
    polygon.SetPath(0, triangle, 3);
    EXPECT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(ConsoleCapture::Count("Failed setting path"), 2u);
}

TEST(Polygon2D, WithoutASpriteOutlineFittingLeavesNoPaths)
{
    Polygon2D polygon;
    // The starting square is removed too, so a failed fit does not leave an old outline behind.
    polygon.GenerateFromSprite(nullptr, Vector2f(1, 2), 200.0f, 1, 0.25f);
    EXPECT_EQ(polygon.GetPathCount(), 0);
}
