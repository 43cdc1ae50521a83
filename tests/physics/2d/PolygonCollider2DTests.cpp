/*
 * Checks how a polygon collider turns its outline into convex Box2D fixtures, how the outline is
 * stored, and how a default outline is fitted to a renderer. Tests give paths as plain vectors,
 * MakePolygonOutline converts them, and AddPolygon sets them on a collider and rebuilds it. The
 * resulting pieces are judged by total area, convexity, vertex count and point tests, so the
 * checks do not depend on how an outline was cut up. PolygonFitTest has its own start-up, because
 * it registers a replacement mesh renderer with bounds the test can choose.
 */
#include "Runtime/physics/2d/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <box2d/b2_polygon_shape.h>

#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "tests/physics/2d/Physics2DTestSupport.h"

namespace {

using PolygonPathList = std::vector<std::vector<Vector2f>>;

Polygon2D MakePolygonOutline(const PolygonPathList& paths)
{
    // The path count has to be set first, since SetPath refuses indexes outside the list. It also
    // fits the starting square's list to the size needed, down to none for empty input.
    Polygon2D polygon;
    polygon.SetPathCount(static_cast<int>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
        polygon.SetPath(static_cast<int>(i), paths[i].data(), static_cast<int>(paths[i].size()));
    return polygon;
}

// Copies the paths into plain vectors, which can be compared with the literals in the tests.
PolygonPathList PolygonPathsOf(const Polygon2D& polygon)
{
    PolygonPathList paths;
    for (const Polygon2D::Path& path : polygon.GetPaths())
        paths.emplace_back(path.begin(), path.end());
    return paths;
}

// A clockwise square with sides of 2, so it adds 4 to an expected area.
const std::vector<Vector2f> kPolygonSquarePath = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

// Adds up half the cross product of each pair of neighbouring corners, which is positive for
// counterclockwise corners as Box2D keeps them. The products are taken in double to keep the
// rounding below the tests' tolerance of 1e-4.
double PolygonPieceArea(const b2PolygonShape& shape)
{
    double area = 0.0;
    for (int i = 0; i < shape.m_count; ++i) {
        const b2Vec2& a = shape.m_vertices[i];
        const b2Vec2& b = shape.m_vertices[(i + 1) % shape.m_count];
        area += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
    }
    return area;
}

// Each corner has to turn left. The comparison is strict, so three corners in a line count as a
// failure too.
bool IsConvexPolygonPiece(const b2PolygonShape& shape)
{
    for (int i = 0; i < shape.m_count; ++i) {
        const b2Vec2 e1 = shape.m_vertices[(i + 1) % shape.m_count] - shape.m_vertices[i];
        const b2Vec2 e2 = shape.m_vertices[(i + 2) % shape.m_count] - shape.m_vertices[(i + 1) % shape.m_count];
        if (b2Cross(e1, e2) <= 0.0f)
            return false;
    }
    return true;
}

class PolygonCollider2DTest : public Physics2DTest {
protected:
    // A polygon collider with the outline, built as a wake would.
    static PolygonCollider2D* AddPolygon(GameObject* go, const PolygonPathList& paths)
    {
        auto* collider = Add<PolygonCollider2D>(go, ClassIDs::PolygonCollider2D);
        collider->SetPolygon(MakePolygonOutline(paths));
        // A newly added collider has the default pentagon, so it is rebuilt here to have the
        // fixtures match the new outline.
        collider->Recreate(false, nullptr);
        return collider;
    }
    static const b2PolygonShape& Piece(const Collider2D* collider, size_t i)
    {
        // The cast is unchecked and relies on the collider having nothing but polygon fixtures, so
        // it must not be used with circles or edges.
        return *static_cast<const b2PolygonShape*>(collider->GetFixtures()[i]->GetShape());
    }
    // The sum equals the area of the outline when the pieces neither overlap nor leave gaps, so
    // one number checks the whole division.
    static double Area(const Collider2D* collider)
    {
        double area = 0.0;
        for (size_t i = 0; i < collider->GetFixtures().size(); ++i)
            area += PolygonPieceArea(Piece(collider, i));
        return area;
    }
    static void ExpectConvexPieces(const Collider2D* collider)
    {
        for (size_t i = 0; i < collider->GetFixtures().size(); ++i) {
            EXPECT_TRUE(IsConvexPolygonPiece(Piece(collider, i))) << "piece " << i;
            // Box2D polygons hold at most 8 vertices by default.
            EXPECT_LE(Piece(collider, i).m_count, 8);
        }
    }
};

}  // namespace

TEST_F(PolygonCollider2DTest, ResetGivesAClockwisePentagonOfRadiusOne)
{
    auto* collider = Add<PolygonCollider2D>(Make("poly"), ClassIDs::PolygonCollider2D);
    const PolygonPathList paths = PolygonPathsOf(collider->GetPolygon());
    ASSERT_EQ(paths.size(), 1u);
    // The corners start at the top and go clockwise in steps of 72 degrees. The second is at 18
    // degrees: cos 18 = 0.951 and sin 18 = 0.309.
    const Vector2f expected[] = {{0, 1}, {0.951f, 0.309f}, {0.588f, -0.809f}, {-0.588f, -0.809f}, {-0.951f, 0.309f}};
    ASSERT_EQ(paths[0].size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(paths[0][k].x, expected[k].x, 5e-4f) << k;
        EXPECT_NEAR(paths[0][k].y, expected[k].y, 5e-4f) << k;
    }
    ASSERT_EQ(collider->GetFixtures().size(), 1u);
    // A regular n-gon of radius 1 has the area n / 2 * sin(2 pi / n), about 2.378 for five
    // corners.
    EXPECT_NEAR(Area(collider), 2.5 * std::sin(2.0 * 3.14159265358979 / 5), 1e-4);

    Polygon2D polygon;
    // Zero corners still leave one path in the list, with no points in it.
    SetRegularPolygonPath(0, polygon, 1, 1, 0, 0);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_TRUE(polygon.GetPath(0).empty());
}

TEST_F(PolygonCollider2DTest, AConcaveOutlineIsSeveralConvexFixturesOfOneColliderTouchingAsOnePair)
{
    GameObject* floor = Make("floor");
    // An L made of a 2 by 1 bar and a 1 by 1 block on its left end, hence the area of 3. One
    // convex piece cannot cover it, so at least two fixtures are needed.
    auto* collider = AddPolygon(floor, {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}});
    ASSERT_GE(collider->GetFixtures().size(), 2u);
    for (const b2Fixture* fixture : collider->GetFixtures()) {
        // The floor has no rigidbody, so its fixtures hang on the shared ground body. ColliderOf
        // must still lead from each fixture back to its collider.
        EXPECT_EQ(fixture->GetBody(), GetPhysics2DGroundBody());
        EXPECT_EQ(ColliderOf(fixture), collider);
    }
    ExpectConvexPieces(collider);
    EXPECT_NEAR(Area(collider), 3.0, 1e-4);
    EXPECT_EQ(collider->GetShapeBuildStatus(), Collider2D::kShapeBuilt);

    // A crate overlapping every piece: one pair, one message each way.
    GameObject* crate = Make("crate", Vector3f(1, 1, 0));
    AddBody(crate);
    // Centred on (1, 1) with sides of 3, the crate covers -0.5 to 2.5 both ways and so the whole
    // L.
    AddBox(crate, Vector2f(3, 3));
    Step(2);
    // Two steps can also log stay messages, so the enter messages are picked out, and sorted
    // because their order is not what is tested.
    std::vector<std::string> enters;
    for (const std::string& message : Messages())
        if (message.find("Enter") != std::string::npos)
            enters.push_back(message);
    std::sort(enters.begin(), enters.end());
    EXPECT_EQ(enters, (std::vector<std::string>{"crate OnCollisionEnter2D floor", "floor OnCollisionEnter2D crate"}));
}

TEST_F(PolygonCollider2DTest, OutlinesAreFilledByTheOddWindingRule)
{
    // Points listed as inside and outside are tested against the finished collider, which catches
    // a wrongly filled region that happens to have the right area.
    struct Case {
        const char* name;
        PolygonPathList paths;
        double area;
        std::vector<Vector2f> inside, outside;
        // Cutting an n-gon along diagonals into k pieces gives n + 2 * (k - 1) corners in total,
        // at most 8 * k. That makes k at least (n - 2) / 6 rounded up: 3 for 20 corners and 67 for
        // 400.
        size_t minPieces;
    };
    // With 400 corners at radius 4, neighbours are about 0.063 apart. At radius 1 it would be
    // 0.016, below the weld distance, and corners would be lost.
    Polygon2D twenty, fourHundred;
    SetRegularPolygonPath(20, twenty, 1, 1, 0, 0);
    // More points than the stack buffer holds, each farther than the weld distance of 0.05 from the next.
    SetRegularPolygonPath(400, fourHundred, 4, 4, 0, 0);
    // Regions covered an even number of times stay empty. The ring is 16 - 4 = 12, the figure
    // eight is two triangles of area 1, and the overlapping squares lose their shared unit square
    // twice, 4 + 4 - 2 = 6.
    const Case cases[] = {
        {"square ring", {{{-2, -2}, {-2, 2}, {2, 2}, {2, -2}}, kPolygonSquarePath}, 12.0, {{1.5f, 0}, {0, -1.5f}}, {{0, 0}, {3, 0}}, 4},
        {"figure eight", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2.0, {{0.5f, 1}, {1.5f, 1}}, {{1, 0.4f}, {1, 1.6f}}, 2},
        {"overlapping squares", {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}, 6.0,
         {{0.5f, 0.5f}, {2.5f, 2.5f}}, {{1.5f, 1.5f}}, 2},
        {"20-gon", PolygonPathsOf(twenty), 10.0 * std::sin(2.0 * 3.14159265358979 / 20), {{0, 0}, {0.9f, 0}}, {{1.1f, 0}}, 3},
        {"400-gon", PolygonPathsOf(fourHundred), 16 * 200.0 * std::sin(2.0 * 3.14159265358979 / 400),
         {{0, 0}, {3.99f, 0}}, {{4.01f, 0}}, 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* collider = AddPolygon(Make(c.name), c.paths);
        EXPECT_EQ(collider->GetShapeBuildStatus(), Collider2D::kShapeBuilt);
        EXPECT_GE(collider->GetFixtures().size(), c.minPieces);  // 20 corners need three pieces of 8
        ExpectConvexPieces(collider);
        EXPECT_NEAR(Area(collider), c.area, 1e-4);
        for (const Vector2f& p : c.inside)
            EXPECT_TRUE(collider->OverlapPoint(p.x, p.y)) << p.x << ", " << p.y;
        for (const Vector2f& p : c.outside)
            EXPECT_FALSE(collider->OverlapPoint(p.x, p.y)) << p.x << ", " << p.y;
        // Removes the object with its fixtures before the next case adds its own around the same
        // origin.
        DestroyObjectChecked(&collider->GetGameObject(), true);
    }
}

TEST_F(PolygonCollider2DTest, UnusablePathsAndPiecesAreLeftOutSilently)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        PolygonPathList paths;
        Vector3f scale;
        Collider2D::ShapeBuildStatus status;
        double area;
    };
    // An unusable later path is skipped and the square's area of 4 remains, but a first path that
    // is too short leaves nothing at all. The status tells the failures apart: the sliver passes
    // as a path and is lost as a piece, while skipped paths still count as built.
    const Case cases[] = {
        {"squashed to a line", {kPolygonSquarePath}, Vector3f(1, 0.00001f, 1), Collider2D::kShapeNotBuilt, 0.0},
        {"a sliver piece", {kPolygonSquarePath, {{5, 0}, {6, 0}, {5.03f, 0.03f}}}, Vector3f(1, 1, 1),
         Collider2D::kShapePiecesLost, 4.0},
        {"a first path of two points", {{{0, 0}, {1, 0}}, kPolygonSquarePath}, Vector3f(1, 1, 1), Collider2D::kShapeBuilt, 0.0},
        {"a second path of two points", {kPolygonSquarePath, {{5, 5}, {6, 5}}}, Vector3f(1, 1, 1), Collider2D::kShapeBuilt, 4.0},
        {"a path reaching 2,000,000", {kPolygonSquarePath, {{3, 3}, {2000000, 3}, {3, 4}}}, Vector3f(1, 1, 1),
         Collider2D::kShapeBuilt, 4.0},
        {"a path with a point not a number", {kPolygonSquarePath, {{3, 3}, {nan, 3}, {3, 4}}}, Vector3f(1, 1, 1),
         Collider2D::kShapeBuilt, 4.0},
    };
    ConsoleCapture console;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make(c.name);
        // The scale is set before the collider is built, because the outline is transformed during
        // the build.
        go->GetTransform()->SetLocalScale(c.scale);
        auto* collider = AddPolygon(go, c.paths);
        EXPECT_EQ(collider->GetShapeBuildStatus(), c.status);
        EXPECT_NEAR(Area(collider), c.area, 1e-4);
        // Having no fixtures goes with an area of zero, even in the case whose status is still
        // kShapeBuilt.
        EXPECT_EQ(collider->GetFixtures().empty(), c.area == 0.0);
    }
    // The capture covers the whole loop, so a single message from one of the cases fails here.
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(PolygonCollider2DTest, TheOutlineFollowsTheTransformIntoTheBodysSpace)
{
    GameObject* go = Make("turned", Vector3f(10, 0, 0));
    go->GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    auto* collider = AddPolygon(go, {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}});
    // The scale of 2 along x doubles the L's area from 3 to 6. In the world it has a bar from x =
    // 10 to 14 below y = 1 and a block from 10 to 12 above it.
    EXPECT_NEAR(Area(collider), 6.0, 1e-4);
    EXPECT_TRUE(collider->OverlapPoint(13.5f, 0.5f));
    // This point is above the bar and right of the block, in the notch of the L. It would be found
    // if the outline were filled as its hull.
    EXPECT_FALSE(collider->OverlapPoint(13.5f, 1.5f));
    EXPECT_TRUE(collider->OverlapPoint(11.0f, 1.5f));
}

TEST_F(PolygonCollider2DTest, TheOutlineIsStoredAsPathsOfPoints)
{
    auto* collider = Add<PolygonCollider2D>(Make("stored"), ClassIDs::PolygonCollider2D);
    const PolygonPathList paths = {kPolygonSquarePath, {{5, 0}, {6, 0}, {5, 1}}};
    collider->SetPolygon(MakePolygonOutline(paths));

    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*collider, bytes, kSkipHierarchyLinks);
    // The expected end of the stored bytes: the number of paths, then for each path its number of
    // points and the points. That is 4 + (4 + 32) + (4 + 24) = 68 bytes here.
    std::vector<uint8_t> tail;
    const auto put = [&tail](const void* value, size_t size) {
        tail.insert(tail.end(), static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
    };
    const int32_t pathCount = 2;
    put(&pathCount, 4);
    for (const auto& path : paths) {
        const auto count = static_cast<int32_t>(path.size());
        put(&count, 4);
        // A point is two floats of four bytes, with nothing between one point and the next.
        put(path.data(), 8 * path.size());
    }
    ASSERT_GE(bytes.size(), tail.size());
    // The outline is the last thing stored, so comparing from the end avoids depending on the
    // fields before it.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - tail.size(), bytes.end()), tail);

    auto* copy = CreateSceneObject<PolygonCollider2D>(ClassIDs::PolygonCollider2D);
    // Read with the same flag it was written with, since the flag affects which data is in the
    // bytes.
    ReadObjectFromBytes(*copy, bytes, kSkipHierarchyLinks);
    EXPECT_EQ(PolygonPathsOf(copy->GetPolygon()), paths);

    TypeTree tree;
    BuildTypeTree(*collider, tree, 0);
    const TypeTree* poly = FindTypeTreeChild(tree, "m_Poly");
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_Type, "Polygon2D");
    // The outline is the last child in the type tree too, in agreement with the byte comparison
    // above.
    EXPECT_EQ(&*tree.m_Children.rbegin(), poly);
    const TypeTree* outer = FindTypeTreeChild(tree, "m_Poly.m_Paths");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->m_Type, "vector");
    // Each vector adds two levels to the name, Array for the container and data for its element,
    // so a point lies two such pairs below m_Paths.
    const TypeTree* path = FindTypeTreeChild(tree, "m_Poly.m_Paths.Array.data");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->m_Type, "vector");
    const TypeTree* point = FindTypeTreeChild(tree, "m_Poly.m_Paths.Array.data.Array.data");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->m_Type, "Vector2f");
    // Masking first means that further flags may be set, but none of the point flags may be
    // missing.
    EXPECT_EQ(point->m_MetaFlag & Polygon2D::kPointMetaFlags, Polygon2D::kPointMetaFlags);
    ASSERT_EQ(point->m_Children.size(), 2u);
    EXPECT_EQ(point->m_Children.front().m_Name, "x");
    EXPECT_EQ(point->m_Children.front().m_Type, "float");
}

namespace {

// A mesh renderer whose local bounds the test chooses.
class PolygonBoundsRenderer : public MeshRenderer {
public:
    // Static because the engine's factory creates the renderer, so the test has no chance to hand
    // the bounds to an instance.
    static inline AABB bounds;
    PolygonBoundsRenderer(MemoryLabel label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
    bool GetLocalBounds(AABB& result) const override
    {
        result = bounds;
        return true;
    }
};

class PolygonFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareRecordingComponentClass();
        Object::DeclareBaseClass(ClassIDs::Renderer);
        // Registers the test's renderer under the mesh renderer's ID, so that adding a component
        // with this ID creates it. The size and the factory must both name the same class.
        Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer",
                               sizeof(PolygonBoundsRenderer), &ProduceObject<PolygonBoundsRenderer>, false);
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
    }

    static std::vector<Vector2f> FittedPath(bool withRenderer)
    {
        GameObject* go = MakeGameObject("fitted", false, true);
        if (withRenderer)
            AddComponentUnchecked(*go, ClassIDs::MeshRenderer, nullptr);
        auto* collider = static_cast<PolygonCollider2D*>(
            AddComponentUnchecked(*go, ClassIDs::PolygonCollider2D, nullptr));
        // Replaces the outline by the four-point square, so the five points expected later must
        // have been made by ScriptReset.
        collider->SetPolygon(Polygon2D());
        collider->ScriptReset();
        EXPECT_EQ(collider->GetPolygon().GetPathCount(), 1);
        return PolygonPathsOf(collider->GetPolygon())[0];
    }
};

}  // namespace

TEST_F(PolygonFitTest, FittingMakesAPentagonOverTheRendererBounds)
{
    // The box is given as centre and half size. Its depth of 4 must not count, otherwise the
    // radius would be 4 and the top point at y = 7 instead of 4.5.
    PolygonBoundsRenderer::bounds = AABB(Vector3f(2, 3, 0), Vector3f(0.5f, 1.5f, 4));
    std::vector<Vector2f> path = FittedPath(true);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_FLOAT_EQ(path[0].x, 2.0f);
    EXPECT_FLOAT_EQ(path[0].y, 4.5f);  // radius max(0.5, 1.5) straight above the centre
    EXPECT_NEAR(path[1].x, 2.0f + 1.5f * 0.951f, 1e-3f);

    PolygonBoundsRenderer::bounds = AABB(Vector3f(2, 3, 0), Vector3f(0, 0, 0));
    path = FittedPath(true);
    EXPECT_FLOAT_EQ(path[0].y, 4.0f);  // no extent: radius 1

    // The bounds still say (2, 3), but without a renderer they are not consulted and the pentagon
    // stays at the origin with radius 1.
    path = FittedPath(false);
    EXPECT_FLOAT_EQ(path[0].x, 0.0f);
    EXPECT_FLOAT_EQ(path[0].y, 1.0f);
}

TEST(PolygonColliderBase2D, TransformPathDropsNearRepeatsAndWholeUnusablePaths)
{
    Matrix4x4f matrix;
    matrix.MakeIdentity();
    // The matrix is stored by columns, so element 12 is the x part of the translation.
    matrix[12] = 1.0f;  // moved one along x
    const auto transform = [&matrix](std::vector<Vector2f> points) {
        Polygon2D::Path path(points.begin(), points.end());
        // TransformPath writes into a raw buffer and returns how many points it kept. The buffer
        // is made as long as the input, the most it can need, and is then cut to the returned
        // count.
        std::vector<Vector2f> output(path.size());
        output.resize(PolygonColliderBase2D::TransformPath(path, matrix, output.data()));
        return output;
    };
    // A repeat within 0.005 of the last written point goes; one farther stays, as does a closing repeat of the first.
    EXPECT_EQ(transform({{0, 0}, {0.004f, 0}, {0.006f, 0}, {1, 1}, {0, 0.001f}}),
              (std::vector<Vector2f>{{1, 0}, {1.006f, 0}, {2, 1}, {1, 0.001f}}));
    // One infinite point empties the whole path and does not just drop that point.
    EXPECT_TRUE(transform({{0, 0}, {1, 0}, {std::numeric_limits<float>::infinity(), 0}}).empty());
    EXPECT_TRUE(transform({{0, 0}, {1000000, 0}, {0, 1}}).empty());  // beyond 1,000,000 from the origin once moved
    // Moved by one, the far point lands at 999999, just inside the limit.
    EXPECT_EQ(transform({{0, 0}, {999998, 0}}).size(), 2u);
}
