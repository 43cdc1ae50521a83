/*
 * Builds strips of two vertices per point with BuildStripVertices and holds the result to two
 * standards: a slow rule worked out again for each point, and a digest of the raw bytes.
 * StripBuildState carries the input settings and raw pointers to the caller's vertex and bounds
 * buffers, so those buffers must be sized and filled before the call and outlive it. The first
 * test says what is wrong when geometry breaks; the second only says that some bit moved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/geometry/lines/StripBuildState.h"

TEST(StripBuildTest, LongStripsMatchThePointByPointRuleAcrossEveryBlockBoundary)
{
    // Strips long enough to be built in several pieces, with every remainder
    // (the last point alone, a partial group, whole groups): each pair must
    // sit on its view point, across the line, half the width apart, coloured
    // by the gradient at its t, and the bounds must hold exactly the points.
    const ColorRGBA32 keys[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 200), ColorRGBA32(0, 0, 255, 100),
                                 ColorRGBA32(255, 255, 0, 50), ColorRGBA32(0, 255, 255, 0)};
    Matrix4x4f view;
    // The view turns and moves but scales by 1, so widths measured in view space can be compared
    // with startWidth and endWidth directly.
    view.ComposeTRS(Vector3f(1.0f, 2.0f, -3.0f), Quaternionf(0.1f, 0.2f, 0.3f, 0.927f), Vector3f(1.0f, 1.0f, 1.0f));
    // 63 to 67 put the last point just before, on and just after a multiple of 64, and 129 is two
    // lots of 64 and one point.
    for (size_t count : {5u, 63u, 64u, 65u, 66u, 67u, 129u, 1000u}) {
        std::vector<Vector3f> points(count);
        for (size_t i = 0; i < count; ++i)
            points[i] = Vector3f(std::sin(0.3f * float(i)) * 5.0f, 0.02f * float(i) - 1.0f, 20.0f + 0.7f * float(i % 7));
        StripBuildState state;
        state.gradient = keys;
        state.startWidth = 1.0f;
        state.endWidth = 0.25f;
        // The box starts inside out, so that growing it by min and max from here leaves the
        // points' own extent and nothing of the starting values.
        Vector3f bounds[2] = {Vector3f(1e9f, 1e9f, 1e9f), Vector3f(-1e9f, -1e9f, -1e9f)};
        state.bounds = bounds;
        // Two vertices per point: the left one of point i is at 2 * i and the right one at 2 * i +
        // 1.
        std::vector<StripVertex> v(2 * count);
        state.vertices = v.data();
        state.viewMatrix = view;
        BuildStripVertices(state, points.data(), count);

        Vector3f low = points[0], high = points[0];
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << count << " points, point " << i);
            const Vector3f p = view.MultiplyPoint3(points[i]);
            // The last point has no next one, so it borrows the segment before it. Both forms of d
            // run from the later point to the earlier: with 5 points, points 3 and 4 both use
            // point 3 minus point 4, which keeps the sides from swapping at the end.
            const Vector3f next = view.MultiplyPoint3(points[i + 1 < count ? i + 1 : i]);
            const Vector3f before = view.MultiplyPoint3(points[i + 1 < count ? i : i - 1]);
            const Vector3f d = i + 1 < count ? p - next : before - p;
            const StripVertex& left = v[2 * i];
            const StripVertex& right = v[2 * i + 1];
            const float t = float(i) / float(count - 1);
            EXPECT_FLOAT_EQ(left.u, t);
            EXPECT_EQ(right.u, left.u);
            EXPECT_EQ(left.v, 1.0f);
            EXPECT_EQ(right.v, 0.0f);
            // The gradient index comes from the stored u, not from t, because u may differ from t
            // in its last bits and the index is truncated: u = 0.5 gives 131071.5, so 131071.
            EXPECT_EQ(left.color.rgba, SampleColorGradient(keys, uint32_t(left.u * 262143.0f)).rgba);
            EXPECT_EQ(right.color.rgba, left.color.rgba);
            EXPECT_NEAR((left.position.x + right.position.x) * 0.5f, p.x, 1e-5f);
            EXPECT_NEAR((left.position.y + right.position.y) * 0.5f, p.y, 1e-5f);
            EXPECT_EQ(left.position.z, p.z);
            EXPECT_EQ(right.position.z, left.position.z);
            const float ox = right.position.x - p.x, oy = right.position.y - p.y;
            // The x and y of the cross product p × d. With the eye at the origin of view space, p
            // is the ray to the point, so this side is square to both the ray and the line.
            const float sx = p.y * d.z - p.z * d.y, sy = p.z * d.x - p.x * d.z;
            // Half of the width at t: 0.5 at the first point, 0.3125 halfway, 0.125 at the last.
            EXPECT_NEAR(std::sqrt(ox * ox + oy * oy), ((1.0f - t) * 1.0f + t * 0.25f) * 0.5f, 1e-5f);
            EXPECT_NEAR(ox * sy - oy * sx, 0.0f, 1e-4f); // along the side, not the line
            // The check above also passes for an offset pointing the opposite way; the positive
            // dot product pins which vertex is the right one.
            EXPECT_GT(ox * sx + oy * sy, 0.0f);
            // The bounds are taken from the points as given, not from their view space positions
            // or the widened vertices.
            low = Vector3f(std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z));
            high = Vector3f(std::max(high.x, points[i].x), std::max(high.y, points[i].y), std::max(high.z, points[i].z));
        }
        // Exactly 1 here, where the loop allows a few units in the last place, so that the end of
        // the strip takes the last gradient index.
        EXPECT_EQ(v.back().u, 1.0f);
        EXPECT_EQ(v.back().color.rgba, SampleColorGradient(keys, 262143u).rgba);
        EXPECT_EQ(bounds[0], low);
        EXPECT_EQ(bounds[1], high);
    }
}

TEST(StripBuildTest, LongStripsKeepTheirExactBytes)
{
    // The builder's output pinned bit for bit (a digest of the vertices and
    // the bounds), with a gradient and with the two end colours: a change to
    // its arithmetic that moves any vertex by one bit shows here.
    const ColorRGBA32 keys[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 200), ColorRGBA32(0, 0, 255, 100),
                                 ColorRGBA32(255, 255, 0, 50), ColorRGBA32(0, 255, 255, 0)};
    Matrix4x4f view;
    view.ComposeTRS(Vector3f(1.0f, 2.0f, -3.0f), Quaternionf(0.1f, 0.2f, 0.3f, 0.927f), Vector3f(1.0f, 1.0f, 1.0f));
    // A null gradient makes the strip use startColor and endColor instead of the keys.
    const struct {
        size_t count;
        const ColorRGBA32* gradient;
        uint64_t digest;
    } cases[] = {{1000, keys, 15257091204555918029ull},
                 {1001, nullptr, 2715455589303096638ull},
                 {70, keys, 17256145354946167535ull}};
    for (const auto& c : cases) {
        std::vector<Vector3f> points(c.count);
        for (size_t i = 0; i < c.count; ++i)
            points[i] = Vector3f(std::sin(0.05f * float(i)) * 5.0f, 0.02f * float(i), 20.0f + 0.01f * float(i));
        // With 1000 points, point 500 takes the place of 501, so the segment between them has no
        // length and no direction, and its output is pinned too.
        points[c.count / 2] = points[c.count / 2 + 1];  // one point on its neighbour
        StripBuildState state;
        state.gradient = c.gradient;
        state.startColor = ColorRGBA32(10, 200, 30, 255);
        state.endColor = ColorRGBA32(250, 20, 130, 7);
        state.startWidth = 1.5f;
        state.endWidth = 0.3f;
        Vector3f bounds[2] = {Vector3f(1e9f, 1e9f, 1e9f), Vector3f(-1e9f, -1e9f, -1e9f)};
        state.bounds = bounds;
        std::vector<StripVertex> v(2 * c.count);
        state.vertices = v.data();
        state.viewMatrix = view;
        BuildStripVertices(state, points.data(), c.count);

        // A 64-bit FNV-1a hash: each byte is xored in before the multiply, so the order of the
        // bytes counts as well as their values.
        uint64_t digest = 14695981039346656037ull;
        auto add = [&digest](const void* bytes, size_t size) {
            for (size_t i = 0; i < size; ++i)
                digest = (digest ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
        };
        // Whole StripVertex objects are hashed, so a change to the struct's layout moves the
        // digest just as a change in arithmetic does. The bounds must follow the vertices, as the
        // pinned values were taken in this order.
        add(v.data(), v.size() * sizeof(StripVertex));
        add(bounds, sizeof(bounds));
        EXPECT_EQ(digest, c.digest) << c.count << " points";
    }
}
