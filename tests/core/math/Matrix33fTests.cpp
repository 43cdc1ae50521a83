/*
 * Tests the 3x3 matrix: inversion, products, and rotations built from an axis and angle, from a
 * pair of directions, or from a forward and up vector, plus the extraction of Euler angles.
 * Results are checked by their properties, such as orthonormality or mapping one vector onto
 * another, or against the plain products in the helpers. Where a function has to write its whole
 * output, the target is first filled with 7 so that an entry left unwritten shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "MathTestHelpers.h"
#include "Runtime/core/math/Matrix33f.h"

namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;

Matrix33f Garbage3()
{
    Matrix33f m;
    for (float& entry : m.m_Data)
        entry = 7.0f;
    return m;
}

::testing::AssertionResult IsRotation(const Matrix33f& m, float tolerance)
{
    // The transpose times the matrix is the identity only when the columns have unit length and
    // are perpendicular to each other.
    Matrix33f transposed = m;
    transposed.Transpose();
    if (auto r = MatricesNear(Product(transposed, m), Identity3(), tolerance); !r)
        return r << " (not orthonormal)";
    // Orthonormal columns still allow a mirror: diag(−1, 1, 1) passes the first check but has
    // determinant −1. The triple product of the columns gives the determinant without relying on a
    // method under test.
    const float det = Dot(m.GetColumn(0), Cross(m.GetColumn(1), m.GetColumn(2)));
    if (std::fabs(det - 1.0f) > tolerance)
        return ::testing::AssertionFailure() << "determinant " << det;
    return ::testing::AssertionSuccess();
}

TEST(Matrix33f, InvertAndInvertTranspose)
{
    MathRandom random;
    for (int i = 0; i < 200; ++i) {
        Matrix33f m;
        for (float& entry : m.m_Data)
            entry = random.Range(-2, 2);
        const float det = Dot(m.GetColumn(0), Cross(m.GetColumn(1), m.GetColumn(2)));
        // Nearly singular matrices magnify rounding errors in the inverse beyond the tolerance
        // used below, so they are skipped.
        if (std::fabs(det) < 0.3f)
            continue;
        Matrix33f inverse = m;
        ASSERT_TRUE(inverse.Invert());
        EXPECT_TRUE(MatricesNear(Product(m, inverse), Identity3(), 1e-4f));

        Matrix33f normal = m;
        ASSERT_TRUE(normal.InvertTranspose());
        inverse.Transpose();
        // Zero tolerance: InvertTranspose has to give the same values as Invert followed by
        // Transpose, not merely close ones.
        EXPECT_TRUE(MatricesNear(normal, inverse, 0.0f));
    }

    Matrix33f singular;
    // Row 1 is twice row 0, so the determinant is 0. Invert must then return false and leave zeros
    // rather than the old contents.
    singular.SetRows({1, 2, 3}, {2, 4, 6}, {0, 1, 1});
    EXPECT_FALSE(singular.Invert());
    EXPECT_TRUE(IsAllZero(singular.m_Data, 9));
}

TEST(Matrix33f, ProductAndRows)
{
    Matrix33f a, b;
    a.SetRows({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
    b.SetRows({0, 1, 0}, {-1, 0, 0}, {0, 0, 2});
    const Matrix33f expected = Product(a, b);
    a *= b;
    EXPECT_TRUE(MatricesNear(a, expected, 0.0f));
    // Row 0 of a times column 0 of b: 1·0 + 2·(−1) + 3·0 = −2. The last entry is 10·2 = 20. Small
    // integers keep the products exact.
    EXPECT_EQ(a.Get(0, 0), -2.0f);
    EXPECT_EQ(a.Get(2, 2), 20.0f);

    Matrix33f scale;
    scale.MakeScale({2, 3, 4});
    EXPECT_TRUE(VectorsNear(scale.MultiplyVector3({1, 1, 1}), {2, 3, 4}, 0.0f));
}

TEST(Matrix33f, AxisAngleRotatesAboutTheAxis)
{
    // A positive quarter turn follows the cycle x to y, y to z, z to x, which pins down the sign
    // of the angle for each axis.
    EXPECT_TRUE(VectorsNear(AxisRotation({0, 0, 1}, kHalfTurn / 2).MultiplyVector3({1, 0, 0}), {0, 1, 0}, 1e-6f));
    EXPECT_TRUE(VectorsNear(AxisRotation({1, 0, 0}, kHalfTurn / 2).MultiplyVector3({0, 1, 0}), {0, 0, 1}, 1e-6f));
    EXPECT_TRUE(VectorsNear(AxisRotation({0, 1, 0}, kHalfTurn / 2).MultiplyVector3({0, 0, 1}), {1, 0, 0}, 1e-6f));

    MathRandom random;
    for (int i = 0; i < 100; ++i) {
        const Vector3f axis = random.UnitVector();
        const Matrix33f m = AxisRotation(axis, random.Range(-6, 6));
        EXPECT_TRUE(IsRotation(m, 1e-5f));
        // Points on the axis do not move, whatever the angle.
        EXPECT_TRUE(VectorsNear(m.MultiplyVector3(axis), axis, 1e-5f));
    }
}

TEST(Matrix33f, FromToRotationMapsFromOntoTo)
{
    MathRandom random;
    std::vector<std::pair<Vector3f, Vector3f>> pairs = {
        {{1, 0, 0}, {-1, 0, 0}},  // half turn, fallback perpendicular
        {{0, 0, 1}, {0, 0, -1}},
        {{0, 1, 0}, {0, -1, 0}},
        {{0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 0, 1}},
    };
    for (int i = 0; i < 100; ++i) {
        const Vector3f from = random.UnitVector();
        pairs.push_back({from, random.UnitVector()});
        // Exact opposites have no unique rotation axis, so any perpendicular one will do. The test
        // therefore checks only that from lands on to and that the matrix is a rotation.
        pairs.push_back({from, -from});
    }
    for (const auto& [from, to] : pairs) {
        SCOPED_TRACE(testing::Message() << from.x << " " << from.y << " " << from.z << " -> " << to.x << " "
                                        << to.y << " " << to.z);
        Matrix33f m = Garbage3();
        m.SetFromToRotation(from, to);
        EXPECT_TRUE(VectorsNear(m.MultiplyVector3(from), to, 2e-5f));
        EXPECT_TRUE(IsRotation(m, 2e-5f));
    }

    Matrix33f same = Garbage3();
    same.SetFromToRotation({0, 1, 0}, {0, 1, 0});
    // Equal directions must give the identity exactly, with no rounding left over.
    EXPECT_TRUE(MatricesNear(same, Identity3(), 0.0f));
}

TEST(Matrix33f, LookRotation)
{
    Matrix33f m = Garbage3();
    EXPECT_TRUE(m.LookRotation({0, 0, 1}, {0, 1, 0}));
    EXPECT_TRUE(MatricesNear(m, Identity3(), 0.0f));

    // Inputs that define no frame: a zero forward, one only 5e-6 long, forward parallel or
    // opposite to up, and a zero up. Each must return false and still write the identity.
    struct Failing {
        Vector3f forward;
        Vector3f up;
    };
    const Failing failing[] = {{{0, 0, 0}, {0, 1, 0}}, {{0, 0, 0.000005f}, {0, 1, 0}}, {{0, 3, 0}, {0, 1, 0}},
                               {{0, -2, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 0}}};
    for (const Failing& c : failing) {
        Matrix33f out = Garbage3();
        EXPECT_FALSE(out.LookRotation(c.forward, c.up));
        EXPECT_TRUE(MatricesNear(out, Identity3(), 0.0f));
    }

    MathRandom random;
    for (int i = 0; i < 100; ++i) {
        const Vector3f forward = random.InBox(5.0f);
        const Vector3f up = random.UnitVector();
        Matrix33f look;
        ASSERT_TRUE(look.LookRotation(forward, up));
        EXPECT_TRUE(IsRotation(look, 1e-5f));
        // Forward is passed in at any length up to the corner of the box, and column 2 must be its
        // unit direction.
        EXPECT_TRUE(VectorsNear(look.GetColumn(2), Normalize(forward), 1e-5f));
        EXPECT_NEAR(Dot(look.GetColumn(0), up), 0.0f, 1e-5f);  // right is perpendicular to up
        // Up is only a hint: column 1 need not equal it, but has to lie on the same side.
        EXPECT_GT(Dot(look.GetColumn(1), up), 0.0f);
    }
}

TEST(Matrix33f, ToEulerAtPolesAndAroundZero)
{
    struct Case {
        Vector3f rotation;  // angles fed to Ry·Rx·Rz
        bool expectedResult;
        Vector3f expected;
    };
    // At x = ±90° the turns about y and z share one axis, so ToEuler returns false, puts the whole
    // turn into y and sets z to 0. Negative angles come back with 2π added, −1 as about 5.283, but
    // tiny ones such as −0.00005 are kept, so rounding noise around zero does not jump to a full
    // turn.
    const Case cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}},
        {{kHalfTurn / 2, 0, 0}, false, {1.5707964f, 0, 0}},
        {{-kHalfTurn / 2, 0, 0}, false, {4.712389f, 0, 0}},
        {{kHalfTurn / 2, 0.5f, 0}, false, {1.5707964f, 0.5f, 0}},
        {{-kHalfTurn / 2, 0.5f, 0}, false, {4.712389f, 0.5f, 0}},
        {{-0.00005f, 0, 0}, true, {-0.00005f, 0, 0}},
        {{0, -0.00005f, 0.00003f}, true, {0, -0.00005f, 0.00003f}},
        {{-0.01f, 0, 0}, true, {6.2831855f - 0.01f, 0, 0}},
        {{0.2f, -1.0f, -2.0f}, true, {0.2f, 6.2831855f - 1.0f, 6.2831855f - 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation.x << " " << c.rotation.y << " " << c.rotation.z);
        // None of the cases expects 9, so a component that ToEuler does not write fails the
        // comparison.
        Vector3f euler(9, 9, 9);
        EXPECT_EQ(EulerMatrix(c.rotation).ToEuler(euler), c.expectedResult);
        EXPECT_TRUE(VectorsNear(euler, c.expected, 2e-5f));
        if (!c.expectedResult) {
            EXPECT_EQ(euler.z, 0.0f);
        }
    }
}

TEST(Matrix33f, ToEulerRoundTripsRandomRotations)
{
    MathRandom random;
    for (int i = 0; i < 500; ++i) {
        const Vector3f angles(random.Range(-1.5f, 1.5f), random.Range(-6, 6), random.Range(-6, 6));
        const Matrix33f m = EulerMatrix(angles);
        Vector3f euler;
        const bool regular = m.ToEuler(euler);
        // Entry (1, 2) is −sin x, because Ry leaves row 1 alone and Rz leaves column 2 alone. Its
        // size therefore tells how near x is to a pole.
        EXPECT_EQ(regular, std::fabs(m.Get(1, 2)) < 0.999f);
        for (float a : {euler.x, euler.y, euler.z}) {
            EXPECT_GE(a, -0.0001f);
            // The accepted range is a full turn shifted down by 0.0001: from −0.0001 up to 2π −
            // 0.0001.
            EXPECT_LE(a, 6.2830853f);
        }
        // Different angles can describe one rotation, so the rebuilt matrices are compared and not
        // the angles.
        EXPECT_TRUE(MatricesNear(EulerMatrix(euler), m, regular ? 1e-4f : 0.05f));
    }
}

} // namespace
