/*
 * Tests the vector helpers for normalising, building perpendicular vectors and spherical
 * interpolation. Fixed cases pin the fallback results for tiny, parallel and opposite inputs, and
 * random inputs check general properties such as unit length and right angles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestHelpers.h"
#include "Runtime/core/math/Vector3f.h"

namespace {

TEST(Vector3f, NormalizeRobust)
{
    struct Case {
        Vector3f input;
        Vector3f expected;
        float expectedInverseLength;
    };
    // Vectors whose components are all tiny give (0, 1, 0) and inverse length 0. The third case is
    // about 1.56e-5 long yet still counts as tiny, while (3e-5, 4e-5, 0) is normalised: its length
    // 5e-5 gives 20000.
    const Case cases[] = {
        {{0.000001f, 0, 0}, {0, 1, 0}, 0.0f},
        {{0, 0, 0}, {0, 1, 0}, 0.0f},
        {{-0.000009f, 0.000009f, 0.000009f}, {0, 1, 0}, 0.0f},
        {{3, 4, 0}, {0.6f, 0.8f, 0}, 0.2f},
        {{0, -4, 3}, {0, -0.8f, 0.6f}, 0.2f},
        {{-2, 0, 0}, {-1, 0, 0}, 0.5f},
        {{0.000001f, 2, -0.000001f}, {0, 1, 0}, 0.5f},  // tiny components flushed
        {{0, 0, -0.5f}, {0, 0, -1}, 2.0f},
        {{1, 1, 1}, {0.57735026f, 0.57735026f, 0.57735026f}, 0.57735026f},
        // Squares of these overflow a float; dividing by the largest first does not.
        {{3e30f, -4e30f, 0}, {0.6f, -0.8f, 0}, 2e-31f},
        // Squares of these underflow a float's normal range.
        {{3e-5f, 4e-5f, 0}, {0.6f, 0.8f, 0}, 20000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.x << " " << c.input.y << " " << c.input.z);
        // Starts at a value no case expects, so a call that left it unset would fail.
        float inverseLength = -1.0f;
        const Vector3f result = NormalizeRobust(c.input, inverseLength);
        EXPECT_TRUE(VectorsNear(result, c.expected, 1e-6f));
        // The tolerance is relative because the values run from 2e-31 to 20000. For an expected 0
        // it is 0, so the result must be exactly 0.
        EXPECT_NEAR(inverseLength, c.expectedInverseLength, c.expectedInverseLength * 1e-6f);
    }
}

TEST(Vector3f, OrthoNormalVectorIsPerpendicularAndUnit)
{
    MathRandom random;
    std::vector<Vector3f> inputs = {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {0, 1, 0}, {0.7f, 0, 0.7072f}};
    for (int i = 0; i < 200; ++i)
        inputs.push_back(random.InBox(4.0f));
    for (const Vector3f& n : inputs) {
        const Vector3f p = OrthoNormalVector(n);
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-5f);
        // Inputs are not unit length, and the rounding error of the dot product grows with them.
        EXPECT_NEAR(Dot(p, n), 0.0f, 1e-5f * Magnitude(n));
    }
    // Many vectors are perpendicular to an axis; these lines fix which one is returned, exactly.
    EXPECT_TRUE(VectorsNear(OrthoNormalVector({0, 0, 1}), {0, -1, 0}, 0.0f));
    EXPECT_TRUE(VectorsNear(OrthoNormalVector({1, 0, 0}), {0, 1, 0}, 0.0f));
}

TEST(Vector3f, OrthoNormalize)
{
    MathRandom random;
    for (int i = 0; i < 200; ++i) {
        const Vector3f u0 = random.InBox(5.0f);
        const Vector3f v0 = random.InBox(5.0f);
        // Both arguments are changed in place, so the originals are kept for the checks below.
        Vector3f u = u0, v = v0;
        OrthoNormalize(u, v);
        EXPECT_NEAR(Magnitude(u), 1.0f, 1e-5f);
        EXPECT_NEAR(Magnitude(v), 1.0f, 1e-5f);
        EXPECT_NEAR(Dot(u, v), 0.0f, 1e-5f);
        // The first vector is only normalised; the second does all the turning.
        EXPECT_TRUE(VectorsNear(u, Normalize(u0), 1e-5f));
        EXPECT_GT(Dot(v, v0), 0.0f);  // v stays on its side of u
    }

    // Too short to normalise, u falls back to the x axis. The y vector is already perpendicular to
    // that and only gets unit length.
    Vector3f u(0, 0.000001f, 0), v(0, 2, 0);
    OrthoNormalize(u, v);
    EXPECT_TRUE(VectorsNear(u, {1, 0, 0}, 0.0f));
    EXPECT_TRUE(VectorsNear(v, {0, 1, 0}, 1e-6f));

    Vector3f parallelU(0, 0, 2), parallelV(0, 0, -5);
    OrthoNormalize(parallelU, parallelV);
    // Nothing of v is left once its part along u is removed, so the perpendicular of the
    // normalised u takes its place.
    EXPECT_TRUE(VectorsNear(parallelV, OrthoNormalVector({0, 0, 1}), 1e-6f));
}

TEST(Vector3f, SlerpInterpolatesDirectionAndLength)
{
    const Vector3f a(1, 0, 0), b(0, 3, 0);
    const float s = std::sqrt(0.5f);
    // Lengths 1 and 3 average to 2, and the direction lies at 45 degrees, giving about (1.414,
    // 1.414, 0).
    EXPECT_TRUE(VectorsNear(Vector3Slerp(a, b, 0.5f), Vector3f(s, s, 0) * 2.0f, 1e-5f));
    EXPECT_TRUE(VectorsNear(Vector3Slerp(a, b, 0.0f), a, 1e-6f));
    EXPECT_TRUE(VectorsNear(Vector3Slerp(a, b, 1.0f), b, 1e-5f));

    // Opposite vectors turn about a perpendicular axis.
    const Vector3f half = Vector3Slerp({0, 0, 2}, {0, 0, -2}, 0.5f);
    EXPECT_NEAR(Magnitude(half), 2.0f, 1e-5f);
    // Halfway between opposite vectors the result is perpendicular to both. Which perpendicular is
    // left open.
    EXPECT_NEAR(half.z, 0.0f, 1e-5f);

    // Parallel or tiny inputs blend linearly.
    EXPECT_TRUE(VectorsNear(Vector3Slerp({1, 0, 0}, {3, 0, 0}, 0.25f), {1.5f, 0, 0}, 1e-6f));
    // A zero vector has no direction, so the blend is a quarter of (0, 4, 0).
    EXPECT_TRUE(VectorsNear(Vector3Slerp({0, 0, 0}, {0, 4, 0}, 0.25f), {0, 1, 0}, 1e-6f));

    MathRandom random;
    for (int i = 0; i < 100; ++i) {
        const Vector3f p = random.InBox(3.0f), q = random.InBox(3.0f);
        const float t = random.Range(0, 1);
        const Vector3f r = Vector3Slerp(p, q, t);
        // Length is interpolated linearly, apart from the direction.
        EXPECT_NEAR(Magnitude(r), (1 - t) * Magnitude(p) + t * Magnitude(q), 1e-4f);
        // The result stays in the plane of p and q.
        EXPECT_NEAR(Dot(r, Normalize(Cross(p, q))), 0.0f, 1e-4f);
    }
}

} // namespace
