/*
 * Tests quaternions by turning them into matrices and comparing those with rotations built from an
 * axis and angle or from Euler angles. The conversions back, to quaternions and to Euler angles,
 * are then checked as round trips. As q and −q describe one rotation, most quaternion results are
 * compared through SameRotation. Interpolation, the angle between rotations and the look rotation
 * are tested on their own properties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathTestHelpers.h"
#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"

namespace {

constexpr float kHalfTurnAngle = std::numbers::pi_v<float>;

// The axis must have unit length for the result to be a unit quaternion. The half angle enters: a
// half turn about z gives (0, 0, 1, 0) up to rounding.
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

Matrix33f RotationOf(const Quaternionf& q)
{
    Matrix33f m;
    QuaternionToRotationMatrix(q, m);
    return m;
}

TEST(Quaternionf, ToMatrixMatchesAxisAngleAndProductsCompose)
{
    MathRandom random;
    for (int i = 0; i < 200; ++i) {
        const Vector3f axis = random.UnitVector();
        const float angle = random.Range(-6, 6);
        const Quaternionf q = AxisAngle(axis, angle);
        EXPECT_TRUE(MatricesNear(RotationOf(q), AxisRotation(axis, angle), 1e-5f));

        // The 7s would survive in any entry that QuaternionToMatrix4x4 failed to write, including
        // the fourth row and column.
        Matrix4x4f wide;
        for (float& entry : wide.m_Data)
            entry = 7.0f;
        QuaternionToMatrix4x4(q, wide);
        Matrix4x4f expected;
        expected.FromMatrix33(RotationOf(q));
        EXPECT_TRUE(MatricesNear(wide, expected, 0.0f));

        const Quaternionf p = random.UnitQuaternion();
        // The product follows the matrix order, so q * p turns by p first and then by q.
        EXPECT_TRUE(MatricesNear(RotationOf(q * p), Product(RotationOf(q), RotationOf(p)), 1e-5f));

        const Vector3f v = random.InBox(3.0f);
        EXPECT_TRUE(VectorsNear(RotateVectorByQuat(q, v), RotationOf(q).MultiplyVector3(v), 1e-5f));
    }

    // No normalisation: a scaled quaternion gives a scaled-and-shifted matrix.
    const Matrix33f doubled = RotationOf({0, 0, 0, 2});
    // With x, y and z at 0 every term that w takes part in vanishes, so w = 2 still gives the
    // identity.
    EXPECT_TRUE(MatricesNear(doubled, Identity3(), 0.0f));
    // The entry is 1 − 2(x² + z²) = 1 − 2 · 4 = −7.
    EXPECT_EQ(RotationOf({2, 0, 0, 0}).Get(1, 1), -7.0f);
}

TEST(Quaternionf, FromRotationMatrixRoundTripsEveryBranch)
{
    MathRandom random;
    // Half turns have w = 0, so the quaternion cannot be recovered by dividing by w. The largest
    // of x, y and z has to serve instead, and these inputs make each of them the largest in turn.
    std::vector<Quaternionf> rotations = {
        {0, 0, 0, 1},
        AxisAngle({1, 0, 0}, kHalfTurnAngle),  // trace −1: x largest
        AxisAngle({0, 1, 0}, kHalfTurnAngle),  // y largest
        AxisAngle({0, 0, 1}, kHalfTurnAngle),  // z largest
        AxisAngle(Normalize(Vector3f(1, 1, 0)), kHalfTurnAngle),  // tie between x and y
        AxisAngle(Normalize(Vector3f(1, 2, 3)), 3.0f),
        AxisAngle(Normalize(Vector3f(-3, 1, 1)), 2.5f),
    };
    for (int i = 0; i < 300; ++i)
        rotations.push_back(random.UnitQuaternion());
    for (const Quaternionf& q : rotations) {
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
        const Quaternionf back = QuaternionFromRotationMatrix(RotationOf(q));
        // The matrix does not record the sign of the quaternion, so either sign is accepted.
        EXPECT_TRUE(SameRotation(back, q, 2e-5f));
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
    }

    // The result is normalised even when the matrix carries a uniform scale.
    Matrix33f scaled = RotationOf(rotations[5]);
    for (float& entry : scaled.m_Data)
        entry *= 1.5f;
    EXPECT_NEAR(Magnitude(QuaternionFromRotationMatrix(scaled)), 1.0f, 1e-6f);
}

TEST(Quaternionf, EulerConversionsComposeYThenXThenZ)
{
    MathRandom random;
    for (int i = 0; i < 300; ++i) {
        const Vector3f euler(random.Range(-1.5f, 1.5f), random.Range(-6, 6), random.Range(-6, 6));
        const Quaternionf q = QuaternionFromEulerRadians(euler);
        EXPECT_TRUE(MatricesNear(RotationOf(q), EulerMatrix(euler), 1e-5f));

        // The angles come back in radians, as they are fed straight into
        // QuaternionFromEulerRadians.
        const Vector3f back = QuaternionToEulerAngles(q);
        // Close to x = ±90° the turns about y and z merge and the angles become ill-defined, so
        // the round trip is checked only outside that zone.
        if (std::fabs(std::sin(euler.x)) < 0.99f) {
            EXPECT_TRUE(SameRotation(QuaternionFromEulerRadians(back), q, 1e-4f));
        }
    }

    const Vector3f pole = QuaternionToEulerAngles(AxisAngle({1, 0, 0}, kHalfTurnAngle / 2));
    EXPECT_TRUE(VectorsNear(pole, {1.5707964f, 0, 0}, 1e-6f));
    EXPECT_TRUE(VectorsNear(QuaternionToEulerAngles({0, 0, 0, 1}), {0, 0, 0}, 0.0f));
}

TEST(Quaternionf, SlerpTakesTheShorterArc)
{
    // q and −q are one rotation, so blending between them must not move at all. Without flipping
    // one of them, the halfway blend would be the zero quaternion.
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f));
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_TRUE(SameRotation(QuaternionSlerp(q, -q, t), q, 1e-6f));
    // SameRotation ignores the sign, so this line checks separately that the result stays on the
    // side of the first input.
    EXPECT_GT(Dot(QuaternionSlerp(q, -q, 0.5f), q), 0.0f);

    MathRandom random;
    for (int i = 0; i < 200; ++i) {
        const Quaternionf a = random.UnitQuaternion();
        const Quaternionf b = random.UnitQuaternion();
        const float t = random.Range(0, 1);
        const Quaternionf s = QuaternionSlerp(a, b, t);
        EXPECT_NEAR(Magnitude(s), 1.0f, 1e-5f);
        EXPECT_TRUE(SameRotation(QuaternionSlerp(a, b, 0.0f), a, 1e-5f));
        EXPECT_TRUE(SameRotation(QuaternionSlerp(a, b, 1.0f), b, 1e-5f));
        // Constant angular speed along the arc (the linear blend for close
        // inputs only approximates it).
        if (std::fabs(Dot(a, b)) < 0.95f) {
            EXPECT_NEAR(QuaternionAngle(a, s), QuaternionAngle(a, b) * t, 1e-3f);
        }
    }

    // Close inputs (d ≥ 0.95) are blended linearly and renormalised.
    const Quaternionf a = AxisAngle({0, 1, 0}, 0.1f);
    const Quaternionf b = AxisAngle({0, 1, 0}, 0.3f);
    const Quaternionf mid = QuaternionSlerp(a, b, 0.5f);
    EXPECT_TRUE(SameRotation(mid, Normalize(a + b), 1e-6f));
}

TEST(Quaternionf, AngleBetweenRotations)
{
    const Quaternionf identity;
    EXPECT_NEAR(QuaternionAngle(identity, AxisAngle({0, 0, 1}, 1.2f)), 1.2f, 1e-5f);
    // The angle has no sign: turning by −1.2 is as far from the identity as turning by 1.2.
    EXPECT_NEAR(QuaternionAngle(identity, AxisAngle({0, 0, 1}, -1.2f)), 1.2f, 1e-5f);
    // A dot product rounded just above 1 is clamped instead of giving NaN.
    EXPECT_EQ(QuaternionAngle({0, 0, 0, 1.0000001f}, identity), 0.0f);
    // The dot product is −1 here, so its sign has to be dropped; otherwise the angle would come
    // out as a full turn.
    EXPECT_EQ(QuaternionAngle(identity, -identity), 0.0f);
}

TEST(Quaternionf, LookRotation)
{
    Quaternionf out(9, 9, 9, 9);
    EXPECT_TRUE(QuaternionLookRotation({0, 0, 5}, {0, 1, 0}, out));
    EXPECT_TRUE(SameRotation(out, Quaternionf(), 1e-7f));

    // On failure the output keeps its old value, unlike Matrix33f::LookRotation, which writes the
    // identity. Callers may therefore preset a fallback. The two inputs are a forward parallel to
    // up and a zero forward.
    Quaternionf untouched(9, 9, 9, 9);
    EXPECT_FALSE(QuaternionLookRotation({0, 2, 0}, {0, 1, 0}, untouched));
    EXPECT_FALSE(QuaternionLookRotation({0, 0, 0}, {0, 1, 0}, untouched));
    EXPECT_EQ(untouched, Quaternionf(9, 9, 9, 9));

    MathRandom random;
    for (int i = 0; i < 100; ++i) {
        const Vector3f forward = random.UnitVector();
        ASSERT_TRUE(QuaternionLookRotation(forward, {0, 1, 0}, out));
        // The local z axis is the viewing direction, so rotating it must give back forward.
        EXPECT_TRUE(VectorsNear(RotateVectorByQuat(out, {0, 0, 1}), forward, 1e-5f));
    }
}

} // namespace
