/*
 * Pins down the results of the box, ray, plane, frustum and polygon clipping functions on small
 * inputs that can be worked out by hand. Several cases sit exactly on a boundary, since whether
 * touching counts as a hit differs from function to function. Planes are given as a normal and an
 * offset, and a point is in front when normal · p + offset is not negative. Boxes come in two
 * forms: AABB holds a centre and half extents, MinMaxAABB holds two corners.
 */
#include "Runtime/core/math/Intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/FrustumGeometry.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Ray.h"

namespace {

const AABB kUnitBox{Vector3f(0, 0, 0), Vector3f(1, 1, 1)};

TEST(BoxTests, TouchingBoxesIntersectButDoNotOverlap)
{
    struct Case {
        Vector3f center;
        bool intersects;
        bool overlaps;
    };
    const Case cases[] = {
        {{2, 0, 0}, true, false},     // faces touch
        {{1.5f, 0, 0}, true, true},   // share a slab
        {{2.01f, 0, 0}, false, false},
        {{2, 2, 2}, true, false},     // corners touch
    };
    // At centre x = 2 the other box runs from 1 to 3 and shares only the plane x = 1 with the unit
    // box, which Intersects accepts and Overlaps does not.
    for (const Case& c : cases) {
        const AABB other{c.center, Vector3f(1, 1, 1)};
        EXPECT_EQ(c.intersects, kUnitBox.Intersects(other)) << c.center.x;
        EXPECT_EQ(c.overlaps, kUnitBox.Overlaps(other)) << c.center.x;
    }
}

TEST(BoxTests, PlaneAndSphereTestsOnTheBoundary)
{
    // The box touches the plane x >= 1 from inside: distance + reach = 0.
    const Plane touching({1, 0, 0}, -1.0f);
    EXPECT_TRUE(IntersectAABBPlanes(kUnitBox, &touching, 1));
    // The centre is 1.001 behind this plane and the box reaches only 1 toward it, so it is wholly
    // outside.
    const Plane beyond({1, 0, 0}, -1.001f);
    EXPECT_FALSE(IntersectAABBPlanes(kUnitBox, &beyond, 1));
    // Masked: the failing plane is skipped unless its bit is set.
    const Plane planes[2] = {Plane({0, 1, 0}, 0.0f), beyond};
    EXPECT_TRUE(IntersectAABBPlanesMasked(kUnitBox, planes, 0x1));
    EXPECT_FALSE(IntersectAABBPlanesMasked(kUnitBox, planes, 0x3));

    // The box surface exactly at the radius does not intersect.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.0f));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.001f));
    EXPECT_FLOAT_EQ(4.0f + 1.0f, kUnitBox.SqrDistanceToPoint(Vector3f(3, 2, 0)));
}

TEST(BoxTests, MinMaxEncapsulateLeavesEmptyBoxesOut)
{
    const MinMaxAABB empty;
    const MinMaxAABB valid(Vector3f(-1, 0, 2), Vector3f(1, 3, 4));
    ASSERT_TRUE(empty.IsEmpty());
    // Both argument orders are tried, because the corners of the empty box must not leak into the
    // result from either side.
    for (const MinMaxAABB& merged : {MinMaxAABB::Encapsulate(empty, valid), MinMaxAABB::Encapsulate(valid, empty)}) {
        EXPECT_EQ(valid.m_Min, merged.m_Min);
        EXPECT_EQ(valid.m_Max, merged.m_Max);
    }
    EXPECT_TRUE(MinMaxAABB::Encapsulate(empty, empty).IsEmpty());
    const MinMaxAABB other(Vector3f(0, -2, 0), Vector3f(5, 0, 1));
    const MinMaxAABB both = MinMaxAABB::Encapsulate(valid, other);
    EXPECT_EQ(Vector3f(-1, -2, 0), both.m_Min);
    EXPECT_EQ(Vector3f(5, 3, 4), both.m_Max);
}

TEST(BoxTests, TransformsOfABox)
{
    Matrix4x4f m;
    m.ComposeTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(2, 1, 1));
    const AABB box{Vector3f(1, 0, 0), Vector3f(1, 2, 3)};
    const AABB byExtents = TransformAABB(box, m);
    // The matrix is affine, so both functions must give the same box up to rounding; by hand it
    // has centre (1, 4, 3) and extent (2, 2, 3).
    const AABB byCorners = AABB::TransformByCorners(box, m);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(byCorners.m_Center[axis], byExtents.m_Center[axis], 1e-5f);
        EXPECT_NEAR(byCorners.m_Extent[axis], byExtents.m_Extent[axis], 1e-5f);
    }
    // A quarter turn about z: x extent 2 becomes y; the centre (1, 0, 0) goes to (0, 1, 0), plus the position.
    const Quaternionf quarter(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    const AABB posed = TransformAABBByPose(box, Vector3f(1, 2, 3), quarter);
    EXPECT_NEAR(1.0f, posed.m_Center.x, 1e-5f);
    EXPECT_NEAR(3.0f, posed.m_Center.y, 1e-5f);
    EXPECT_NEAR(2.0f, posed.m_Extent.x, 1e-5f);
    EXPECT_NEAR(1.0f, posed.m_Extent.y, 1e-5f);
    // The round trip gives the box back only because a quarter turn maps axes onto axes; at a
    // slanted angle each step would enlarge the box.
    const AABB back = InverseTransformAABBByPose(posed, Vector3f(1, 2, 3), quarter);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.m_Center[axis], back.m_Center[axis], 1e-5f);
        EXPECT_NEAR(box.m_Extent[axis], back.m_Extent[axis], 1e-5f);
    }
}

TEST(RayTests, TrianglePlaneAndSegment)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    float t = -1.0f;
    // From a point on the triangle: a hit at 0.
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 0), Vector3f(0, 0, 1)), a, b, c, &t));
    EXPECT_EQ(0.0f, t);
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, 1)), a, b, c, &t));
    EXPECT_FLOAT_EQ(2.0f, t);
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, 1)), a, b, c));  // behind
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.8f, 0.8f, -1), Vector3f(0, 0, 1)), a, b, c));   // u + v > 1
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0, 0, -1), Vector3f(1, 0, 0)), a, b, c));        // parallel

    const Plane floor({0, 1, 0}, 0.0f);
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, -1, 0)), floor, &t));
    EXPECT_FLOAT_EQ(3.0f, t);
    // A plane behind the origin is a miss, yet the signed distance is still written, so t alone
    // does not tell a hit.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, 1, 0)), floor, &t));
    EXPECT_FLOAT_EQ(-3.0f, t);
    Vector3f point;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, -3, 0), floor, &point));
    EXPECT_EQ(Vector3f(0, 0, 0), point);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0.5f, 0), floor, &point));

    float enter = 0.0f, exit = 0.0f;
    // The faces at x = -1 and x = 1 are 2 and 4 away from the origin at x = -3.
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f(-3, 0, 0), Vector3f(1, 0, 0)), kUnitBox, &enter, &exit));
    EXPECT_FLOAT_EQ(2.0f, enter);
    EXPECT_FLOAT_EQ(4.0f, exit);

    const Plane planes[2] = {Plane({1, 0, 0}, 0.0f), Plane({0, 1, 0}, 0.0f)};
    // The point is 2 behind the first plane and 0.5 behind the second, and the smaller distance
    // counts. In front of both planes the result is 0.
    EXPECT_FLOAT_EQ(0.5f, MinDistanceBehindPlanes(Vector3f(-2, -0.5f, 0), planes, 2));
    EXPECT_FLOAT_EQ(0.0f, MinDistanceBehindPlanes(Vector3f(1, 1, 0), planes, 2));
    EXPECT_FLOAT_EQ(0.5f, TriangleArea(a, b, c));
}

TEST(FrustumTests, CornersOfAPerspectiveFrustum)
{
    Matrix4x4f projection, inverse;
    // At 90 degrees and aspect 1 the half width equals the distance, so the near corners lie at ±1
    // and the far ones at ±10. The view looks down -z.
    projection.MakePerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ASSERT_TRUE(Matrix4x4f::InvertGeneral(projection, inverse));
    Vector3f corners[8];
    ExtractFrustumCorners(inverse, corners);
    const Vector3f expected[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-10, -10, -10}, {10, -10, -10}, {10, 10, -10}, {-10, 10, -10}};
    for (int i = 0; i < 8; ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(expected[i][axis], corners[i][axis], 1e-3f) << i;

    Vector3f slice[8];
    // Entries 4 to 7 are the far corners: halfway between z = -1 and z = -10 is -5.5. At fraction
    // 0 the near corner must come back exactly.
    InterpolateFrustumCorners(corners, 0.0f, 0.5f, slice);
    EXPECT_NEAR(-5.5f, slice[4].z, 1e-3f);
    EXPECT_EQ(corners[0], slice[0]);

    Vector3f center;
    float radius = 0.0f;
    CalculateFrustumBoundingSphere(corners, center, radius);
    for (const Vector3f& corner : corners)
        EXPECT_LE(Magnitude(corner - center), radius * 1.0001f);

    // A matrix whose w vanishes at every corner: all corners (0, 0, 0).
    Matrix4x4f flat;
    flat.MakeIdentity();
    // Now the bottom row is all zero, so w is 0 for any point and a plain divide would give no
    // finite corner.
    flat[15] = 0.0f;
    ExtractFrustumCorners(flat, corners);
    EXPECT_EQ(Vector3f(0, 0, 0), corners[6]);
}

TEST(FrustumTests, CoplanarCornersGiveTheSphereOfTheirBox)
{
    // The near and far faces coincide, so the frustum has no depth. The sphere is centred on the 2
    // by 2 square, with half its diagonal, sqrt(2), as radius.
    const Vector3f corners[8] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                 {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    Vector3f center;
    float radius = 0.0f;
    CalculateFrustumBoundingSphere(corners, center, radius);
    EXPECT_FALSE(std::isnan(radius));
    EXPECT_EQ(Vector3f(1, 1, 0), center);
    EXPECT_FLOAT_EQ(std::sqrt(2.0f), radius);
}

TEST(FrustumTests, SpotLightPyramid)
{
    Matrix4x4f m;
    m.MakeTranslation(Vector3f(0, 5, 0));
    Vector3f points[5];
    GetSpotLightPyramid(m, 4.0f, 2.0f, points);
    // The apex is at the light's position; the base lies 4 further along z, with its corners 2 off
    // in x and y.
    EXPECT_EQ(Vector3f(0, 5, 0), points[0]);
    EXPECT_EQ(Vector3f(-2, 3, 4), points[1]);
    EXPECT_EQ(Vector3f(-2, 7, 4), points[4]);
}

TEST(PolygonClipTests, ClipByAPlane)
{
    const Vector3f square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Vector3f out[8], crossings[8];
    uint8_t count = 0, crossingCount = 0;

    // Wholly inside: the same polygon, from its second vertex.
    ASSERT_TRUE(ClipPolygonByPlane(square, 4, Plane({0, 0, 1}, 1.0f), out, 8, count, crossings, 8, crossingCount));
    ASSERT_EQ(4, count);
    // The output starts with the end of the first edge, not with its start, so vertex 0 comes
    // last.
    EXPECT_EQ(square[1], out[0]);
    EXPECT_EQ(square[0], out[3]);
    EXPECT_EQ(0, crossingCount);

    // Wholly outside, and a degenerate polygon: nothing.
    EXPECT_FALSE(ClipPolygonByPlane(square, 4, Plane({0, 0, 1}, -1.0f), out, 8, count, crossings, 8, crossingCount));
    // A rejected polygon must also reset the count, which still holds 4 from the call above.
    EXPECT_EQ(0, count);
    EXPECT_FALSE(ClipPolygonByPlane(square, 2, Plane({0, 0, 1}, 1.0f), out, 8, count, crossings, 8, crossingCount));

    // Half of it: x <= 0.5 keeps two corners and the two crossings.
    ASSERT_TRUE(ClipPolygonByPlane(square, 4, Plane({-1, 0, 0}, 0.5f), out, 8, count, crossings, 8, crossingCount));
    EXPECT_EQ(4, count);
    EXPECT_EQ(2, crossingCount);
    // The first edge runs from x = 0 to x = 1 and leaves the kept side at 0.5, so its crossing is
    // written first.
    EXPECT_EQ(Vector3f(0.5f, 0, 0), out[0]);
}

TEST(PolygonClipTests, ProjectedPolygonsOfManyVertices)
{
    // A convex polygon of 200 vertices, half of it behind the plane z >= 0:
    // its clipped form does not fit a fixed buffer of 128.
    std::vector<Vector3f> circle;
    for (int i = 0; i < 200; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 200.0f;
        circle.emplace_back(0.5f * std::cos(angle), 0.0f, 0.5f * std::sin(angle) + 0.1f);
    }
    // The counts are bytes, so one polygon can have at most 255 vertices.
    const uint8_t counts[1] = {200};
    Matrix4x4f identity;
    identity.MakeIdentity();
    MinMaxAABB bounds;
    ProjectClippedPolygonsToBounds(circle.data(), counts, 1, Plane({0, 0, 1}, 0.0f), identity, bounds);
    // The circle has its centre at z = 0.1 and radius 0.5. The cut at z = 0 leaves z from 0 to 0.6
    // and keeps the widest points, so x still reaches ±0.5.
    EXPECT_NEAR(-0.5f, bounds.m_Min.x, 1e-3f);
    EXPECT_NEAR(0.5f, bounds.m_Max.x, 1e-3f);
    EXPECT_NEAR(0.0f, bounds.m_Min.z, 1e-3f);
    EXPECT_NEAR(0.6f, bounds.m_Max.z, 1e-3f);

    // Wholly behind the plane: only the clamping of x and y.
    MinMaxAABB wide(Vector3f(-3, -3, -3), Vector3f(3, 3, 3));
    // No point has z <= -5, so nothing is added. The bounds passed in are not cleared: x and y are
    // cut to -1..1 while z stays at ±3.
    ProjectClippedPolygonsToBounds(circle.data(), counts, 1, Plane({0, 0, -1}, -5.0f), identity, wide);
    EXPECT_EQ(Vector3f(-1, -1, -3), wide.m_Min);
    EXPECT_EQ(Vector3f(1, 1, 3), wide.m_Max);
}

TEST(PolygonClipTests, FrustumClippedToABoxAndExtruded)
{
    // A unit cube frustum inside a larger box, light shining down -y: every
    // point is followed by where it leaves the box moving back toward the light.
    const Vector3f corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const MinMaxAABB box(Vector3f(-5, -5, -5), Vector3f(5, 5, 5));
    std::vector<Vector3f> points;
    ClipFrustumToBoxAndExtrude(corners, Vector3f(0, -1, 0), box, points);
    // The box is larger than the cube, so no quad is cut: 6 quads × 4 vertices × 2 points. A
    // corner shared by three quads is repeated for each.
    ASSERT_EQ(48u, points.size());  // 6 quads, each vertex with its extrusion
    // Going back along (0, -1, 0) changes only y, which ends at the box top, 5.
    for (size_t i = 0; i < points.size(); i += 2) {
        EXPECT_EQ(points[i].x, points[i + 1].x);
        EXPECT_FLOAT_EQ(5.0f, points[i + 1].y);
    }
    // A frustum wholly outside the box adds nothing.
    std::vector<Vector3f> none;
    ClipFrustumToBoxAndExtrude(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(10, 10, 10), Vector3f(11, 11, 11)),
                               none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
