/*
 * Tests the 4x4 matrix: its storage order, composition from translation, rotation and scale,
 * products, general and affine inversion, determinant, scale classification and projections. Most
 * checks compare against the plain products in the helpers or against numbers worked out by hand.
 * Many calls are repeated with the output laid over an input, since callers may do that. The
 * inversion tests also fix the contract for failure, which is a false result and an output of
 * zeros.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MathTestHelpers.h"
#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/Matrix4x4f.h"

namespace {

// Lets the tests write matrices the way they look on paper. Value i goes to row i / 4 and column i
// % 4, so the eighth value (i = 7) lands in row 1, column 3. The list must not exceed 16 values,
// as a 17th would address row 4.
Matrix4x4f FromRowMajor(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float value : rowMajor) {
        m.Get(i / 4, i % 4) = value;
        ++i;
    }
    return m;
}

Matrix4x4f Garbage()
{
    Matrix4x4f m;
    for (float& entry : m.m_Data)
        entry = 7.0f;
    return m;
}

Matrix4x4f RandomTRS(MathRandom& random)
{
    // A rotation has determinant 1, so the determinant here is the product of the scales. That is
    // at least 0.2³ = 0.008, which keeps these matrices invertible.
    const Vector3f scale(random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f));
    Matrix4x4f m;
    m.ComposeTRS(random.InBox(10.0f), random.UnitQuaternion(), scale);
    return m;
}

TEST(Matrix4x4f, LayoutIsColumnMajorWithTranslationInTwelveToFourteen)
{
    Matrix4x4f m;
    m.MakeTranslation({1, 2, 3});
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_TRUE(VectorsNear(m.MultiplyPoint3({1, 1, 1}), {2, 3, 4}, 0.0f));

    m.SetRows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    // An entry sits at index 4 · column + row, so the 4 that starts row 1 is found at index 1. The
    // fourth row and column come out as in the identity.
    const float expected[16] = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1};
    EXPECT_TRUE(MatricesNear(m.m_Data, expected, 16, 0.0f));

    // The position comes first in the argument list, yet fills the last column; the three axes
    // fill columns 0 to 2.
    m.SetBasisAndPosition({10, 11, 12}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    const float basis[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    EXPECT_TRUE(MatricesNear(m.m_Data, basis, 16, 0.0f));

    Matrix33f small;
    small.SetRows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    // The garbage shows that FromMatrix33 also writes the fourth row and column, not just the 3x3
    // part.
    m = Garbage();
    m.FromMatrix33(small);
    EXPECT_TRUE(MatricesNear(m.m_Data, expected, 16, 0.0f));
    Matrix33f back;
    back.FromMatrix4x4(m);
    EXPECT_TRUE(MatricesNear(back, small, 0.0f));
}

TEST(Matrix4x4f, ComposeFormsMatchProductsOfTheirParts)
{
    MathRandom random;
    for (int i = 0; i < 200; ++i) {
        const Vector3f t = random.InBox(10.0f);
        const Quaternionf q = random.UnitQuaternion();
        // Scales may be negative here, so mirrored transforms are covered as well.
        const Vector3f s(random.Range(-3, 3), random.Range(-3, 3), random.Range(-3, 3));
        Matrix4x4f translation, rotation, scale, trs, tr, inverseTR;
        translation.MakeTranslation(t);
        QuaternionToMatrix4x4(q, rotation);
        scale.MakeScale(s);
        trs.ComposeTRS(t, q, s);
        tr.ComposeTR(t, q);
        inverseTR.ComposeInverseTR(t, q);

        // For a column vector the scale acts first, then the rotation, then the translation.
        EXPECT_TRUE(MatricesNear(trs, Product(Product(translation, rotation), scale), 1e-5f));
        EXPECT_TRUE(MatricesNear(tr, Product(translation, rotation), 1e-5f));
        // ComposeInverseTR takes the same t and q as ComposeTR and must undo it. It has no scale
        // argument, so the plain tr is the matrix to cancel and not trs.
        EXPECT_TRUE(MatricesNear(Product(inverseTR, tr), Identity4(), 1e-5f));
    }
}

TEST(Matrix4x4f, InPlaceProductsMatchPlainProducts)
{
    MathRandom random;
    for (int i = 0; i < 100; ++i) {
        const Matrix4x4f a = random.AnyMatrix();
        const Matrix4x4f b = random.AnyMatrix();
        const Vector3f v = random.InBox(3.0f);

        Matrix4x4f product = a;
        product *= b;
        EXPECT_TRUE(MatricesNear(product, Product(a, b), 1e-5f));

        Matrix4x4f self = a;
        // Here the right operand is also the target. Writing entries before the rest have been
        // read would feed new values into later sums.
        self *= self;
        EXPECT_TRUE(MatricesNear(self, Product(a, a), 1e-5f));

        Matrix4x4f scaled = a, scale;
        scaled.ScaleAxes(v);
        // ScaleAxes multiplies on the right, so it scales the columns of a: column 0 by v.x, and
        // so on. Translate below also multiplies on the right, which moves along the matrix's own
        // axes.
        EXPECT_TRUE(MatricesNear(scaled, Product(a, scale.MakeScale(v)), 1e-5f));

        Matrix4x4f translated = a, translation;
        translated.Translate(v);
        EXPECT_TRUE(MatricesNear(translated, Product(a, translation.MakeTranslation(v)), 1e-5f));

        Matrix4x4f transposed = a;
        transposed.Transpose();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(transposed.Get(r, c), a.Get(c, r));
    }
}

TEST(Matrix4x4f, AffineProductIgnoresLastRowsAndMayWriteOverAnOperand)
{
    MathRandom random;
    for (int i = 0; i < 100; ++i) {
        Matrix4x4f a = random.AnyMatrix();
        Matrix4x4f b = random.AnyMatrix();
        // Poisons the last rows: if the affine product read either entry, NaN or infinity would
        // spread into the output and fail the comparison.
        a.Get(3, 0) = std::numeric_limits<float>::quiet_NaN();
        b.Get(3, 2) = std::numeric_limits<float>::infinity();
        Matrix4x4f affineA = a, affineB = b;
        // The reference uses copies whose last row is 0, 0, 0, 1, the row that the affine product
        // has to assume.
        for (Matrix4x4f* m : {&affineA, &affineB}) {
            m->Get(3, 0) = m->Get(3, 1) = m->Get(3, 2) = 0.0f;
            m->Get(3, 3) = 1.0f;
        }
        const Matrix4x4f expected = Product(affineA, affineB);

        Matrix4x4f out = Garbage();
        MultiplyAffineMatrices(a, b, out);
        EXPECT_TRUE(MatricesNear(out, expected, 1e-5f));

        MultiplyAffineMatrices(a, b, a);
        EXPECT_TRUE(MatricesNear(a, expected, 1e-5f));
        // By now a holds the product, so affineA stands in as the left operand. b still carries
        // its infinity, which must be ignored while b is being overwritten.
        MultiplyAffineMatrices(affineA, b, b);
        EXPECT_TRUE(MatricesNear(b, expected, 1e-5f));
    }
}

TEST(Matrix4x4f, SingularMatricesFailToInvertWithZeroOutput)
{
    // In the last matrix the rows are evenly spaced, so row 0 + row 2 = 2 · row 1. No entry of it
    // is zero, so the dependence appears only during elimination.
    const std::vector<Matrix4x4f> singular = {
        FromRowMajor({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        FromRowMajor({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0}),  // row 1 = 2 · row 0
        FromRowMajor({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),  // projection onto xyz
        FromRowMajor({0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 1, 1}),  // zero column
        FromRowMajor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
    };
    for (size_t i = 0; i < singular.size(); ++i) {
        SCOPED_TRACE(i);
        Matrix4x4f out = Garbage();
        EXPECT_FALSE(Matrix4x4f::InvertGeneral(singular[i], out));
        EXPECT_TRUE(IsAllZero(out.m_Data, 16));

        // Failing in place destroys the input: the zeros are written over the matrix that was to
        // be inverted.
        Matrix4x4f inPlace = singular[i];
        EXPECT_FALSE(Matrix4x4f::InvertGeneral(inPlace, inPlace));
        EXPECT_TRUE(IsAllZero(inPlace.m_Data, 16));
    }

    Matrix4x4f flat, out = Garbage();
    // A scale of 0 on y flattens space, which the affine inverse must refuse in the same way as
    // the general one.
    flat.MakeScale({1, 0, 1});
    EXPECT_FALSE(Matrix4x4f::InvertAffine(flat, out));
    EXPECT_TRUE(IsAllZero(out.m_Data, 16));
}

TEST(Matrix4x4f, InvertGeneralPivotsPastZeroLeadingEntries)
{
    // A permutation with perspective-like last row: the leading entry of the
    // first row is zero, so elimination has to reorder rows.
    const Matrix4x4f m = FromRowMajor({0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0, 0});
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::InvertGeneral(m, inverse));
    // The nonzero entries are 1, 2 and 4, whose reciprocals are exact in binary, so the product
    // has to be the identity with no tolerance.
    EXPECT_TRUE(MatricesNear(Product(inverse, m), Identity4(), 0.0f));

    Matrix4x4f perspective;
    // A perspective matrix has 0 in its last entry and −1 before it, so its last row is not 0, 0,
    // 0, 1 and the affine inverse does not apply.
    perspective.MakePerspective(60, 1.5f, 0.3f, 1000);
    ASSERT_TRUE(Matrix4x4f::InvertGeneral(perspective, inverse));
    EXPECT_TRUE(MatricesNear(Product(perspective, inverse), Identity4(), 1e-4f));
}

TEST(Matrix4x4f, InversesOfRandomMatricesGiveTheIdentity)
{
    MathRandom random;
    int tried = 0;
    while (tried < 300) {
        const Matrix4x4f m = random.AnyMatrix();
        if (std::fabs(m.Determinant()) < 0.5)
            continue;  // keep the condition number moderate
        // Counts only the accepted matrices, so 300 are really inverted however many are rejected.
        ++tried;
        Matrix4x4f inverse;
        ASSERT_TRUE(Matrix4x4f::InvertGeneral(m, inverse));
        EXPECT_TRUE(MatricesNear(Product(m, inverse), Identity4(), 1e-4f));
        // The determinant of an inverse is the reciprocal of the original one.
        EXPECT_NEAR(m.Determinant() * inverse.Determinant(), 1.0, 1e-4);

        Matrix4x4f inPlace = m;
        ASSERT_TRUE(Matrix4x4f::InvertGeneral(inPlace, inPlace));
        // Writing over the input must not change a single value of the result.
        EXPECT_TRUE(MatricesNear(inPlace, inverse, 0.0f));
    }

    for (int i = 0; i < 300; ++i) {
        const Matrix4x4f trs = RandomTRS(random);
        // InvertAffine has to ignore the 5 and the −2 in the last row, so its result must agree
        // with the general inverse of the untouched matrix.
        Matrix4x4f withJunkLastRow = trs;
        withJunkLastRow.Get(3, 0) = 5.0f;
        withJunkLastRow.Get(3, 3) = -2.0f;
        Matrix4x4f affine, general;
        ASSERT_TRUE(Matrix4x4f::InvertAffine(withJunkLastRow, affine));
        ASSERT_TRUE(Matrix4x4f::InvertGeneral(trs, general));
        EXPECT_TRUE(MatricesNear(affine, general, 1e-4f));
        EXPECT_TRUE(MatricesNear(Product(affine, trs), Identity4(), 1e-4f));

        Matrix4x4f inPlace = trs;
        ASSERT_TRUE(Matrix4x4f::InvertAffine(inPlace, inPlace));
        // This input has a clean last row and the earlier one did not, yet both results must be
        // equal.
        EXPECT_TRUE(MatricesNear(inPlace, affine, 0.0f));
    }
}

TEST(Matrix4x4f, InvertAffineRefusesDeterminantsWhoseSquareIsBelowTheThreshold)
{
    struct Case {
        float scale;  // det = scale³
        bool invertible;
    };
    // The cut lies between 7e-5 and 6e-5. For 7e-5 the determinant is 3.43e-13 and its square
    // about 1.2e-25, which is accepted; for 6e-5 they are 2.16e-13 and about 4.7e-26, which is
    // refused.
    const Case cases[] = {{1e-4f, true}, {7e-5f, true}, {6e-5f, false}, {1e-5f, false}, {0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Matrix4x4f m, out = Garbage();
        m.MakeScale({c.scale, c.scale, c.scale});
        // A translation does not affect the determinant, so it must not affect the decision
        // either.
        m.Get(0, 3) = 3.0f;
        EXPECT_EQ(Matrix4x4f::InvertAffine(m, out), c.invertible);
        if (c.invertible) {
            EXPECT_NEAR(out.Get(0, 0) * c.scale, 1.0f, 1e-5f);
        } else {
            EXPECT_TRUE(IsAllZero(out.m_Data, 16));
        }
    }
}

TEST(Matrix4x4f, DeterminantOfKnownMatrices)
{
    Matrix4x4f diagonal;
    diagonal.MakeScale({2, 3, 4});
    diagonal.Get(3, 3) = 5;
    // The determinant of a diagonal matrix is the product of its diagonal: 2 · 3 · 4 · 5 = 120.
    EXPECT_EQ(diagonal.Determinant(), 120.0);

    // Swapping two rows of the identity flips the sign.
    const Matrix4x4f swap = FromRowMajor({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(swap.Determinant(), -1.0);

    const Matrix4x4f m = FromRowMajor({2, -1, 0, 3, 1, 4, -2, 0, 0, 5, 1, -1, 3, 0, 2, 1});
    // Expanding along the first row gives 2 · 22 + 1 · 9 + 0 − 3 · 52 = −103.
    EXPECT_EQ(m.Determinant(), -103.0);

    // Products of large entries that cancel in float are exact in double.
    const Matrix4x4f large = FromRowMajor({16777217.0f, 0, 0, 0, 0, 16777215.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // 16777217 is 2^24 + 1, which a float cannot hold, so it is stored as 16777216. The expected
    // value is built from that stored number.
    EXPECT_EQ(large.Determinant(), double(16777216.0f) * double(16777215.0f));
}

TEST(Matrix4x4f, ApproximateComparisonsAreStrict)
{
    Matrix4x4f m = Identity4();
    EXPECT_TRUE(m.IsIdentity(1e-6f));
    // 0.25 is exact in binary, so the difference equals the first tolerance precisely. A
    // difference equal to the tolerance must be rejected, and one just below it accepted.
    m.Get(2, 3) = 0.25f;
    EXPECT_FALSE(m.IsIdentity(0.25f));
    EXPECT_TRUE(m.IsIdentity(0.2500001f));
    EXPECT_FALSE(Matrix4x4f::CompareApproximately(m, Identity4(), 0.25f));
    EXPECT_TRUE(Matrix4x4f::CompareApproximately(m, Identity4(), 0.5f));

    m.Get(1, 1) = std::numeric_limits<float>::quiet_NaN();
    // Every ordered comparison with NaN is false, so the check has to be arranged to reject it
    // however large the tolerance is.
    EXPECT_FALSE(m.IsIdentity(100.0f));
}

TEST(Matrix4x4f, ClassifyMatrixScale)
{
    // Result 0 means no scale, 1 a uniform scale, which is reported, and 2 anything else, with 1
    // reported. Mirroring does not count: (−0.5, 0.5, 0.5) is uniform with 0.5. A zero scale gives
    // 2 although its axes are equally long.
    struct Case {
        Vector3f scale;
        bool rotate;
        int expected;
        float expectedScale;
    };
    const Case cases[] = {
        {{1, 1, 1}, true, 0, 1.0f},       {{1.000001f, 1, 0.999999f}, false, 0, 1.0f},
        {{2, 2, 2}, true, 1, 2.0f},       {{-0.5f, 0.5f, 0.5f}, false, 1, 0.5f},
        {{1, 2, 1}, false, 2, 1.0f},      {{0, 0, 0}, false, 2, 1.0f},
        {{3, 3, 3.1f}, true, 2, 1.0f},
    };
    const Quaternionf rotation = Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.8f));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
        Matrix4x4f m;
        m.ComposeTRS({4, 5, 6}, c.rotate ? rotation : Quaternionf(), c.scale);
        // No case expects −1, so this shows that the scale is written for every class.
        float scale = -1.0f;
        EXPECT_EQ(ClassifyMatrixScale(m, scale, 0.00001f), c.expected);
        EXPECT_NEAR(scale, c.expectedScale, 1e-5f);
    }
}

TEST(Matrix4x4f, PerspectiveMatrices)
{
    Matrix4x4f m = Garbage();
    m.MakePerspective(60, 1, 1, 100);
    // The field of view is the full vertical angle, so 60° gives the cotangent of 30°, about
    // 1.732.
    const float cot30 = 1.0f / std::tan(3.14159265f / 6.0f);
    EXPECT_NEAR(m.Get(1, 1), cot30, 1e-6f);
    EXPECT_NEAR(m.Get(0, 0), cot30, 1e-6f);
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);
    // These are (near + far) / (near − far) and 2 · near · far / (near − far), with near = 1 and
    // far = 100.
    EXPECT_FLOAT_EQ(m.Get(2, 2), 101.0f / -99.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 3), 200.0f / -99.0f);

    // The near and far planes (camera looking down −z) map to depth −1 and 1.
    auto depth = [](const Matrix4x4f& p, float z) { return (p.Get(2, 2) * z + p.Get(2, 3)) / (p.Get(3, 2) * z); };
    EXPECT_NEAR(depth(m, -1.0f), -1.0f, 1e-5f);
    EXPECT_NEAR(depth(m, -100.0f), 1.0f, 1e-5f);

    Matrix4x4f wide;
    wide.MakePerspective(90, 2, 0.5f, 50);
    // Half of 90° has cotangent 1. Only the x entry is divided by the aspect ratio of 2, so a
    // wider view shrinks x.
    EXPECT_NEAR(wide.Get(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(wide.Get(1, 1), 1.0f, 1e-6f);

    Matrix4x4f fromCot;
    // Takes no aspect ratio, so it has to match the matrix built with aspect 1.
    fromCot.MakePerspectiveFromCotangent(cot30, 1, 100);
    EXPECT_TRUE(MatricesNear(fromCot, m, 1e-6f));

    // A symmetric frustum is the same projection; top comes before bottom.
    const float h = 1.0f / cot30;
    Matrix4x4f frustum;
    frustum.MakeFrustum(-h, h, h, -h, 1, 100);
    EXPECT_TRUE(MatricesNear(frustum, m, 1e-5f));
    // Off-centre, with left −1, right 3, top 2, bottom 0 and near 1. The shifts are (3 − 1) / 4 =
    // 0.5 in x and (2 + 0) / 2 = 1 in y, and the y scale is 2 · 1 / 2 = 1.
    frustum.MakeFrustum(-1, 3, 2, 0, 1, 10);
    EXPECT_FLOAT_EQ(frustum.Get(0, 2), 0.5f);
    EXPECT_FLOAT_EQ(frustum.Get(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(frustum.Get(1, 1), 1.0f);
}

TEST(Matrix4x4f, OrthoMapsTheBoxOntoTheClipCube)
{
    Matrix4x4f m = Garbage();
    m.MakeOrtho(-2, 6, -1, 3, 0.5f, 10.5f);
    auto clip = [&](Vector3f p) { return m.MultiplyPoint3(p); };
    // Near and far are distances in front of the camera, so the corner on the near plane has z =
    // −0.5. The last row stays 0, 0, 0, 1, so no divide by w is needed.
    EXPECT_TRUE(VectorsNear(clip({-2, -1, -0.5f}), {-1, -1, -1}, 1e-6f));
    EXPECT_TRUE(VectorsNear(clip({6, 3, -10.5f}), {1, 1, 1}, 1e-6f));
    EXPECT_EQ(m.Get(3, 3), 1.0f);
    EXPECT_EQ(m.Get(3, 2), 0.0f);
}

} // namespace
