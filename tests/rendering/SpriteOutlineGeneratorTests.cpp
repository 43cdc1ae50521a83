#include "Runtime/rendering/SpriteOutlineGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// An RGBA32 image drawn as rows of text: '#' opaque, anything else clear.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    explicit Picture(const std::vector<std::string>& rows)
        : width(static_cast<int>(rows[0].size())), height(static_cast<int>(rows.size())),
          rgba(static_cast<size_t>(width) * height * 4, 0)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (rows[y][x] == '#')
                    rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = 255;
    }
    // A w x h image, clear but for a filled rectangle with an optional clear
    // rectangle inside it.
    static Picture Block(int w, int h, int x0, int y0, int x1, int y1, int hx0 = 0, int hy0 = 0, int hx1 = 0,
                         int hy1 = 0)
    {
        std::vector<std::string> rows(h, std::string(w, '.'));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!(x >= hx0 && x < hx1 && y >= hy0 && y < hy1))
                    rows[y][x] = '#';
        return Picture(rows);
    }
};

struct Generated {
    SpriteOutlineGenerator generator;
    std::vector<OutlinePath> paths;
};

Generated Outline(const Picture& picture, uint32_t flags, uint32_t extrude, int mode, float detail, float offset)
{
    Generated out;
    out.generator.Generate(picture.rgba.data(), picture.width, picture.height, 0, flags, extrude, mode, detail,
                           offset);
    for (int i = 0; i < out.generator.GetPathCount(); ++i)
        out.paths.push_back(out.generator.GetPath(i));
    return out;
}

double SignedArea(const std::vector<OutlinePoint>& points)
{
    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2f& a = points[i].position;
        const Vector2f& b = points[(i + 1) % points.size()].position;
        area += (static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x) * 0.5;
    }
    return area;
}

std::string Types(const std::vector<OutlinePath>& paths)
{
    std::string types;
    for (const OutlinePath& path : paths)
        types += path.type;
    return types;
}

}  // namespace

// What is traced, kept and dropped, with the offset at 0 so the traced
// polygons keep the pixel corners (area in square pixels).
TEST(SpriteOutlineGenerator, TracesOuterOutlinesHolesAndIslands)
{
    struct Case {
        const char* name;
        Picture picture;
        uint32_t flags;
        float detail;
        std::string types;
        std::vector<double> areas;  // signed, of the built polygons
    };
    const std::vector<Case> cases = {
        {"one pixel encloses less than 4", Picture({"...", ".#.", "..."}), 1, 0.0f, "", {}},
        {"a 2 x 2 block", Picture({"....", ".##.", ".##.", "...."}), 1, 0.0f, "+", {4.0}},
        {"a 4 x 4 hole in a ring", Picture::Block(8, 8, 0, 0, 8, 8, 2, 2, 6, 6), 1, 0.0f, "+-", {64.0, -4.0}},
        {"holes not asked for", Picture::Block(8, 8, 0, 0, 8, 8, 2, 2, 6, 6), 0, 0.0f, "+", {64.0}},
        {"a 3 x 3 hole leaves too little", Picture::Block(8, 8, 0, 0, 8, 8, 2, 2, 5, 5), 1, 0.0f, "+", {64.0}},
        {"automatic detail drops a hole under a quarter of the image",
         Picture::Block(8, 8, 0, 0, 8, 8, 2, 2, 6, 6), 1, -1.0f, "+", {64.0}},
        {"automatic detail keeps a large hole", Picture::Block(12, 12, 0, 0, 12, 12, 1, 1, 11, 11), 1, -1.0f,
         "+-", {144.0, -64.0}},
        {"an island in a hole is outer again",
         Picture({"############", "#..........#", "#..........#", "#..........#", "#....##....#", "#....##....#",
                  "#..........#", "#..........#", "#..........#", "#..........#", "#..........#", "############"}),
         1, 0.0f, "+-+", {144.0, -64.0, 4.0}},
        {"two separate blocks, in row order of their first corner",
         Picture({"##.....", "##.....", ".......", "....###", "....###"}), 1, 0.0f, "++", {4.0, 6.0}},
    };
    for (const Case& c : cases) {
        const Generated g = Outline(c.picture, c.flags, 0, kSpriteOutlineConservative, c.detail, 0.0f);
        EXPECT_EQ(Types(g.paths), c.types) << c.name;
        ASSERT_EQ(g.paths.size(), c.areas.size()) << c.name;
        for (size_t i = 0; i < g.paths.size(); ++i)
            EXPECT_DOUBLE_EQ(SignedArea(g.paths[i].points), c.areas[i]) << c.name << ", path " << i;
    }
}

// Rows of pixels wider than one 64-bit word of the mask: blocks and holes that
// cross word boundaries or touch the right edge trace exactly.
TEST(SpriteOutlineGenerator, WideRowsTraceAcrossMaskWords)
{
    struct Case {
        int width;
        int x0, x1, hx0, hx1;  // the block's columns and its hole's (rows 2 to 6)
        std::string types;
        std::vector<double> areas;
    };
    const Case cases[] = {
        {63, 1, 63, 0, 0, "+", {62.0 * 8}},
        {64, 1, 64, 0, 0, "+", {63.0 * 8}},
        {65, 0, 65, 0, 0, "+", {65.0 * 8}},
        // A hole's outline runs through its clear vertices: a w x 4 hole
        // encloses (w - 2) x 2.
        {130, 60, 130, 62, 67, "+-", {70.0 * 8, -3.0 * 2}},
        {200, 120, 140, 125, 131, "+-", {20.0 * 8, -4.0 * 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const Picture picture = Picture::Block(c.width, 10, c.x0, 1, c.x1, 9, c.hx0, 3, c.hx1, 7);
        const Generated g = Outline(picture, 1, 0, kSpriteOutlineConservative, 0.0f, 0.0f);
        EXPECT_EQ(Types(g.paths), c.types);
        ASSERT_EQ(g.paths.size(), c.areas.size());
        for (size_t i = 0; i < g.paths.size(); ++i)
            EXPECT_DOUBLE_EQ(SignedArea(g.paths[i].points), c.areas[i]) << "path " << i;
    }
}

// Solid means alpha above the tolerance, for every pixel of a row; grown
// pixels (extrude) count the same way.
TEST(SpriteOutlineGenerator, AlphaAboveTheToleranceIsSolid)
{
    Picture picture = Picture::Block(40, 3, 0, 0, 0, 0);
    for (int x = 0; x < 40; ++x)
        picture.rgba[(40 + static_cast<size_t>(x)) * 4 + 3] = x >= 3 && x < 37 ? 101 : 100;
    for (uint32_t extrude : {0u, 1u}) {
        SCOPED_TRACE(extrude);
        SpriteOutlineGenerator generator;
        generator.Generate(picture.rgba.data(), 40, 3, 100, 1, extrude, kSpriteOutlineConservative, 0.0f, 0.0f);
        ASSERT_EQ(generator.GetPathCount(), 1);
        Rectf bounds;
        ASSERT_TRUE(generator.GetBounds(bounds));
        const float grown = static_cast<float>(extrude);
        EXPECT_EQ(bounds.x, 3.0f - grown);
        EXPECT_EQ(bounds.y, 1.0f - grown);
        EXPECT_EQ(bounds.width, 34.0f + 2 * grown);
        EXPECT_EQ(bounds.height, 1.0f + 2 * grown);
    }
}

TEST(SpriteOutlineGenerator, NoOpaquePixelsOrNoImageGiveNoPathsAndNoBounds)
{
    const Picture clear = Picture({"....", "...."});
    SpriteOutlineGenerator generator;
    Rectf bounds(1, 2, 3, 4);
    for (const uint8_t* image : {clear.rgba.data(), static_cast<const uint8_t*>(nullptr)}) {
        generator.Generate(image, 4, 2, 0, 1, 4, kSpriteOutlineConservative, -1.0f, 1.0f);
        EXPECT_EQ(generator.GetPathCount(), 0);
        EXPECT_FALSE(generator.GetBounds(bounds));
        EXPECT_TRUE(generator.GetPath(0).points.empty());
    }
    generator.Generate(clear.rgba.data(), 0, 2, 0, 1, 4, kSpriteOutlineConservative, -1.0f, 1.0f);
    EXPECT_EQ(generator.GetPathCount(), 0);
    EXPECT_EQ(bounds.x, 1.0f);
    std::vector<Vector2f> vertices{Vector2f(7, 7)};
    std::vector<uint32_t> indices{9};
    generator.Triangulate(vertices, indices);
    EXPECT_EQ(vertices.size(), 1u) << "left untouched";
    EXPECT_EQ(indices.size(), 1u);
}

// The offset pushes a block's outline one pixel out (corners along their
// diagonal, rounded to whole pixels); an outer outline is then clipped to
// the image, a hole is not.
TEST(SpriteOutlineGenerator, OffsetPushesOutlinesOutAndOuterOnesStayInTheImage)
{
    const Generated inside = Outline(Picture::Block(10, 10, 3, 3, 7, 7), 1, 0, kSpriteOutlineConservative, 0.0f, 1.0f);
    ASSERT_EQ(inside.paths.size(), 1u);
    EXPECT_EQ(inside.paths[0].points.size(), 4u) << "a path of 4 points keeps them";
    EXPECT_DOUBLE_EQ(SignedArea(inside.paths[0].points), 36.0) << "4 x 4 grown to 6 x 6";
    Rectf bounds;
    ASSERT_TRUE(inside.generator.GetBounds(bounds));
    EXPECT_NEAR(bounds.x, 3.0f - std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(bounds.width, 4.0f + 2.0f * std::sqrt(0.5f), 1e-5f);

    const Generated full = Outline(Picture::Block(6, 6, 0, 0, 6, 6), 1, 0, kSpriteOutlineConservative, 0.0f, 1.0f);
    ASSERT_EQ(full.paths.size(), 1u);
    EXPECT_DOUBLE_EQ(SignedArea(full.paths[0].points), 36.0) << "clipped back to the image";
    ASSERT_TRUE(full.generator.GetBounds(bounds));
    EXPECT_EQ(bounds.x, 0.0f);
    EXPECT_EQ(bounds.width, 6.0f);
}

// Conservative simplification of a staircase: removals stop one below
// max(5, target) and never cut into the opaque pixels; the refining mode
// keeps about the target.
TEST(SpriteOutlineGenerator, SimplificationReachesItsTargetWithoutCuttingIn)
{
    // A disc of radius 11 in a 24 x 24 image, and a solid image with a hole
    // of that shape (holes are not clipped afterwards, so their point count
    // is the simplifier's own).
    std::vector<std::string> disc(24, std::string(24, '.'));
    std::vector<std::string> holed(24, std::string(24, '#'));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if ((x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5) <= 11.0 * 11.0) {
                disc[y][x] = '#';
                holed[y][x] = '.';
            }
    for (float detail : {0.5f, 0.8f, 1.0f}) {
        const Generated hole = Outline(Picture(holed), 1, 0, kSpriteOutlineConservative, detail, 0.0f);
        ASSERT_EQ(Types(hole.paths), "+-");
        const size_t count = hole.paths[1].basePoints.size();
        ASSERT_GT(count, 20u);
        const int target = static_cast<int>(static_cast<float>(count) * (1.0f - detail));
        EXPECT_LE(hole.paths[1].points.size(), static_cast<size_t>(std::max(5, target) - 1)) << detail;

        const Generated g = Outline(Picture(disc), 1, 0, kSpriteOutlineConservative, detail, 0.0f);
        ASSERT_EQ(g.paths.size(), 1u);
        EXPECT_LT(g.paths[0].points.size(), g.paths[0].basePoints.size());
        // Every opaque pixel centre stays inside the polygon.
        const std::vector<OutlinePoint>& points = g.paths[0].points;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                if (disc[y][x] != '#')
                    continue;
                const float px = x + 0.5f, py = y + 0.5f;
                bool in = false;
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const Vector2f& a = points[i].position;
                    const Vector2f& b = points[j].position;
                    if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                        in = !in;
                }
                EXPECT_TRUE(in) << "detail " << detail << ": pixel " << x << ", " << y << " cut off";
            }
    }
    const Generated refined = Outline(Picture(disc), 1, 0, kSpriteOutlineRefine, 0.75f, 0.0f);
    ASSERT_EQ(refined.paths.size(), 1u);
    const int target = static_cast<int>(static_cast<float>(refined.paths[0].basePoints.size()) * 0.25f);
    EXPECT_LE(refined.paths[0].points.size(), static_cast<size_t>(target));
    EXPECT_GE(refined.paths[0].points.size(), 4u);
}

// The mesh covers the outlines with the holes left open, and a position
// that two outlines share is one vertex.
TEST(SpriteOutlineGenerator, TriangulationLeavesHolesOpenAndSharesPositions)
{
    const auto meshArea = [](const std::vector<Vector2f>& v, const std::vector<uint32_t>& idx) {
        double area = 0.0;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vector2f& a = v[idx[t]];
            const Vector2f& b = v[idx[t + 1]];
            const Vector2f& c = v[idx[t + 2]];
            area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5;
        }
        return area;
    };
    std::vector<Vector2f> vertices;
    std::vector<uint32_t> indices;
    const Generated ring = Outline(Picture::Block(8, 8, 0, 0, 8, 8, 2, 2, 6, 6), 1, 0, kSpriteOutlineConservative,
                               0.0f, 0.0f);
    ring.generator.Triangulate(vertices, indices);
    EXPECT_DOUBLE_EQ(meshArea(vertices, indices), 60.0);
    EXPECT_EQ(vertices.size(), 8u);

    // Two blocks two pixels apart, pushed out by a pixel each: they meet on
    // x = 3, and its two positions are emitted once.
    const Generated meeting = Outline(Picture({"##..##", "##..##"}), 1, 0, kSpriteOutlineConservative, 0.0f, 1.0f);
    ASSERT_EQ(meeting.paths.size(), 2u);
    meeting.generator.Triangulate(vertices, indices);
    EXPECT_DOUBLE_EQ(meshArea(vertices, indices), 12.0);
    EXPECT_EQ(vertices.size(), 6u);
}

TEST(SpriteOutlineGenerator, RemoveCollinearPointsKeepsOnlyTurns)
{
    std::vector<OutlinePoint> points(6);
    const float xy[6][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 0}};
    for (int i = 0; i < 6; ++i)
        points[i].position = Vector2f(xy[i][0], xy[i][1]);
    RemoveCollinearPoints(points);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].position.x, 2.0f);
    EXPECT_EQ(points[0].position.y, 0.0f);
    EXPECT_EQ(points[3].position.x, 0.0f);
    EXPECT_EQ(points[3].position.y, 0.0f);
}

// Random images of every kind of noise: the generator always ends, and
// every path it gives is a closed polygon of finite points inside the image.
TEST(SpriteOutlineGenerator, RandomImagesGiveFinitePathsInsideTheImage)
{
    std::mt19937 random(46);
    for (int round = 0; round < 24; ++round) {
        const int w = 1 + static_cast<int>(random() % 24);
        const int h = 1 + static_cast<int>(random() % 24);
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        const uint32_t density = random() % 100;
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i + 3] = (random() % 100) < density ? 255 : 0;
        SpriteOutlineGenerator generator;
        const int mode = round % 2 == 0 ? kSpriteOutlineConservative : kSpriteOutlineRefine;
        generator.Generate(rgba.data(), w, h, 0, round & 1, round % 3, mode,
                           round % 4 == 0 ? -1.0f : 0.3f * (round % 4), 1.0f);
        for (int i = 0; i < generator.GetPathCount(); ++i) {
            const OutlinePath path = generator.GetPath(i);
            for (const OutlinePoint& p : path.points) {
                ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
                if (mode == kSpriteOutlineConservative && path.type == OutlinePath::kOuter) {
                    EXPECT_GE(p.position.x, 0.0f);
                    EXPECT_LE(p.position.x, static_cast<float>(w));
                }
            }
        }
        std::vector<Vector2f> vertices;
        std::vector<uint32_t> indices;
        generator.Triangulate(vertices, indices);
        for (uint32_t index : indices)
            ASSERT_LT(index, vertices.size());
    }
}
