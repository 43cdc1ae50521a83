/*
 * Builds, combines, inverts and classifies 4x4 transforms and projections. The builders write a
 * whole matrix and return it, and the composing ones take the rotation from QuaternionToMatrix4x4
 * and then overwrite column 3, so that order matters. General products go through the
 * MultiplyMatrices4x4 kernel, while MultiplyAffineMatrices, Translate and ScaleAxes use the known
 * shape of an operand to do less work. Both inversions work on local copies and report a rejected
 * input with false and a zero matrix.
 */
#include "Runtime/core/math/Matrix4x4f.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/MatrixKernels.h"

namespace {


void Fill(Matrix4x4f& m, float value)
{
    for (float& entry : m.m_Data)
        entry = value;
}

// Touches only the nine upper left entries. Row 3 and column 3 keep what they held, so SetRows has
// to lay down an identity first.
void SetUpperRowsFromRows(Matrix4x4f& m, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f* rows[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col)
            m.Get(r, col) = (*rows[r])[col];
    }
}

// Writes all four rows. Callers pass w = 0 for an axis, which translation must not move, and w = 1
// for a position.
void SetColumn(Matrix4x4f& m, int column, const Vector3f& v, float w)
{
    m.Get(0, column) = v.x;
    m.Get(1, column) = v.y;
    m.Get(2, column) = v.z;
    m.Get(3, column) = w;
}

// One row of the [M | I] system eliminated by InvertGeneral.
using EliminationRow = float[8];

} // namespace

Matrix4x4f& Matrix4x4f::MakeIdentity()
{
    return MakeScale(Vector3f(1.0f, 1.0f, 1.0f));
}

Matrix4x4f& Matrix4x4f::Copy(const Matrix4x4f& other)
{
    CopyRaw(other.m_Data, m_Data);
    return *this;
}

Matrix4x4f& Matrix4x4f::MakeTranslation(const Vector3f& v)
{
    MakeIdentity();
    SetColumn(*this, 3, v, 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::MakeScale(const Vector3f& v)
{
    Fill(*this, 0.0f);
    Get(0, 0) = v.x;
    Get(1, 1) = v.y;
    Get(2, 2) = v.z;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::ComposeTR(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix4x4(q, *this);
    // The quaternion conversion zeroes entries 12 to 14, so the translation has to be written
    // after it.
    SetColumn(*this, 3, t, 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::ComposeTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix4x4(q, *this);
    for (int r = 0; r < 3; ++r) {
        // Scaling columns, not rows, applies s before the rotation. With s = (2, 1, 1) and a
        // quarter turn about z, column 0 becomes (0, 2, 0), so the point (1, 0, 0) lands at (0, 2,
        // 0) before t is added.
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    SetColumn(*this, 3, t, 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::ComposeInverseTR(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix4x4(Conjugate(q), *this);
    // MultiplyVector3 reads just the upper 3x3 written above, so column 3 becomes the rotated −t.
    // A point p then maps to R⁻¹·(p − t) when q has unit length.
    SetColumn(*this, 3, MultiplyVector3(-t), 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    MakeIdentity();
    SetUpperRowsFromRows(*this, a, b, c);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                            const Vector3f& zAxis)
{
    SetColumn(*this, 0, xAxis, 0.0f);
    SetColumn(*this, 1, yAxis, 0.0f);
    SetColumn(*this, 2, zAxis, 0.0f);
    SetColumn(*this, 3, position, 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix33(const Matrix33f& m)
{
    for (int c = 0; c < 3; ++c)
        SetColumn(*this, c, m.GetColumn(c), 0.0f);
    SetColumn(*this, 3, Vector3f(), 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    // The product is built in a local and copied back, so m *= m also reads unchanged operands.
    Matrix4x4f product;
    MultiplyMatrices4x4(*this, b, product);
    return Copy(product);
}

void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // a's columns are held in locals first and each column of b is read
    // before the same column of out is written, so out may alias a or b.
    // Whole four-row columns keep the loops vectorisable; row 3 is then set.
    float left[16];
    for (int i = 0; i < 16; ++i)
        left[i] = a.m_Data[i];
    for (int c = 0; c < 4; ++c) {
        const float x = b.m_Data[4 * c], y = b.m_Data[4 * c + 1], z = b.m_Data[4 * c + 2];
        float column[4];
        for (int r = 0; r < 4; ++r)
            column[r] = left[r] * x + left[4 + r] * y + left[8 + r] * z;
        // The w of b's columns is taken as 0, 0, 0, 1 without being read, so a's translation joins
        // in column 3 only. Two moves along x by 5 and by 2 give 5 + 2 = 7 here.
        if (c == 3) {
            for (int r = 0; r < 4; ++r)
                column[r] += left[12 + r];
        }
        for (int r = 0; r < 4; ++r)
            out.m_Data[4 * c + r] = column[r];
    }
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    out.m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::ScaleAxes(const Vector3f& v)
{
    for (int r = 0; r < 4; ++r) {
        Get(r, 0) *= v.x;
        Get(r, 1) *= v.y;
        Get(r, 2) *= v.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // Only column 3 differs between M and M·T(v). The move runs along the matrix's own scaled
    // axes: with a scale of 2, v = (1, 0, 0) shifts the position by 2. Including row 3 keeps the
    // result right for projections too.
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * v.x + Get(r, 1) * v.y + Get(r, 2) * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r) {
        // Starting at r + 1 visits each off-diagonal pair once; a full sweep would swap every pair
        // twice and undo itself.
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    }
    return *this;
}

bool Matrix4x4f::InvertGeneral(const Matrix4x4f& in, Matrix4x4f& out)
{
    EliminationRow storage[4];
    // Row swaps exchange these pointers instead of eight floats, so from here on the rows must be
    // reached through them and not through storage.
    float* rows[4];
    for (int r = 0; r < 4; ++r) {
        rows[r] = storage[r];
        for (int c = 0; c < 4; ++c) {
            rows[r][c] = in.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }

    // Forward elimination with partial pivoting.
    for (int k = 0; k < 4; ++k) {
        // One pass from the bottom carries the entry of largest magnitude in column k up to row k.
        // That keeps the factors below at 1 or less in magnitude, which limits rounding error.
        for (int r = 3; r > k; --r) {
            if (std::fabs(rows[r][k]) > std::fabs(rows[r - 1][k]))
                std::swap(rows[r], rows[r - 1]);
        }
        const float pivot = rows[k][k];
        // After the pivot pass a zero here means the whole rest of the column is zero, so no
        // inverse exists. The test is exact: a tiny pivot still goes on.
        if (pivot == 0.0f) {
            Fill(out, 0.0f);
            return false;
        }
        for (int r = k + 1; r < 4; ++r) {
            const float factor = rows[r][k] / pivot;
            // Column k is not cleared below the pivot, because no later step reads entries under
            // the diagonal.
            for (int c = k + 1; c < 8; ++c) {
                const float s = rows[k][c];
                if (s != 0.0f)
                    rows[r][c] -= factor * s;
            }
        }
    }

    // Back substitution on the right half.
    for (int k = 3; k >= 0; --k) {
        // Rows are finished from the bottom up. Row k has to be divided by its pivot before it is
        // subtracted from the rows above, and the left half stays as it is because each of its
        // factors is read once.
        const float scale = 1.0f / rows[k][k];
        for (int c = 4; c < 8; ++c)
            rows[k][c] *= scale;
        for (int r = 0; r < k; ++r) {
            const float factor = rows[r][k];
            if (factor == 0.0f)
                continue;
            for (int c = 4; c < 8; ++c)
                rows[r][c] -= rows[k][c] * factor;
        }
    }

    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = rows[r][4 + c];
    }
    return true;
}

// Divides the transposed cofactors of the 3x3 by its determinant, then derives the translation
// from that inverse.
bool Matrix4x4f::InvertAffine(const Matrix4x4f& in, Matrix4x4f& out)
{
    const float m00 = in.Get(0, 0), m01 = in.Get(0, 1), m02 = in.Get(0, 2);
    const float m10 = in.Get(1, 0), m11 = in.Get(1, 1), m12 = in.Get(1, 2);
    const float m20 = in.Get(2, 0), m21 = in.Get(2, 1), m22 = in.Get(2, 2);

    // Positive and negative terms are summed apart, then added.
    float positive = 0.0f;
    float negative = 0.0f;
    const float terms[6] = {m00 * m11 * m22,  m10 * m21 * m02,  m20 * m01 * m12,
                            -m20 * m11 * m02, -m10 * m01 * m22, -m00 * m21 * m12};
    for (float term : terms) {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    }
    const float det = positive + negative;
    // The limit amounts to a determinant of about 3.2e-13 in magnitude. A uniform scale of 1e-4
    // has determinant 1e-12 and passes; 5e-5 gives 1.25e-13 and is rejected.
    if (static_cast<double>(det * det) < 1e-25) {
        Fill(out, 0.0f);
        return false;
    }

    const float inverseDet = 1.0f / det;
    Matrix4x4f result;
    // Each entry takes the cofactor of the mirrored position: (0, 1) uses the minor left by
    // striking out row 1 and column 0, with its sign flipped.
    result.Get(0, 0) = (m11 * m22 - m21 * m12) * inverseDet;
    result.Get(0, 1) = -(m01 * m22 - m21 * m02) * inverseDet;
    result.Get(0, 2) = (m01 * m12 - m11 * m02) * inverseDet;
    result.Get(1, 0) = -(m10 * m22 - m20 * m12) * inverseDet;
    result.Get(1, 1) = (m00 * m22 - m20 * m02) * inverseDet;
    result.Get(1, 2) = -(m00 * m12 - m10 * m02) * inverseDet;
    result.Get(2, 0) = (m10 * m21 - m20 * m11) * inverseDet;
    result.Get(2, 1) = -(m00 * m21 - m20 * m01) * inverseDet;
    result.Get(2, 2) = (m00 * m11 - m10 * m01) * inverseDet;

    const Vector3f translation = in.GetPosition();
    // The new upper 3x3 must be complete before this line. For a scale of 2 with translation (4,
    // 0, 0), the inverse scales by 0.5 and moves by −(0.5 · 4) = −2.
    SetColumn(result, 3, -result.MultiplyVector3(translation), 1.0f);
    result.Get(3, 0) = 0.0f;
    result.Get(3, 1) = 0.0f;
    result.Get(3, 2) = 0.0f;
    out.Copy(result);
    return true;
}

double Matrix4x4f::Determinant() const
{
    double m[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);
    }
    // The 24 signed products of the Leibniz expansion, grouped by row 0.
    double det = 0.0;
    for (int c0 = 0; c0 < 4; ++c0) {
        for (int c1 = 0; c1 < 4; ++c1) {
            if (c1 == c0)
                continue;
            for (int c2 = 0; c2 < 4; ++c2) {
                if (c2 == c0 || c2 == c1)
                    continue;
                // The four column indices add up to 0 + 1 + 2 + 3 = 6, so the last one follows
                // from the others. Columns 0, 2, 1 leave 3; that order has one inversion, so its
                // product is subtracted.
                const int c3 = 6 - c0 - c1 - c2;
                const int perm[4] = {c0, c1, c2, c3};
                int inversions = 0;
                for (int i = 0; i < 4; ++i) {
                    for (int j = i + 1; j < 4; ++j)
                        inversions += perm[i] > perm[j] ? 1 : 0;
                }
                const double product = m[0][c0] * m[1][c1] * m[2][c2] * m[3][c3];
                det += (inversions & 1) ? -product : product;
            }
        }
    }
    return det;
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    Matrix4x4f identity;
    identity.MakeIdentity();
    return CompareApproximately(*this, identity, epsilon);
}

bool Matrix4x4f::CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i) {
        // The negated test also rejects NaN, which fails every comparison. An epsilon of 0 rejects
        // even equal matrices.
        if (!(std::fabs(a[i] - b[i]) < epsilon))
            return false;
    }
    return true;
}

int ClassifyMatrixScale(const Matrix4x4f& m, float& scale, float epsilon)
{
    // Only lengths count, so a mirrored axis such as (−1, 0, 0) passes as unscaled, and skewed
    // axes are not noticed.
    const float lengths[3] = {Magnitude(m.GetColumn3(0)), Magnitude(m.GetColumn3(1)), Magnitude(m.GetColumn3(2))};
    float smallest = lengths[0];
    float largest = lengths[0];
    for (float length : lengths) {
        smallest = std::fmin(smallest, length);
        largest = std::fmax(largest, length);
    }
    scale = 1.0f;

    const double eps = epsilon;
    if (smallest >= 1.0 - eps && largest <= 1.0 + eps)
        return 0;
    // The zero check guards the division, so a collapsed axis is reported as non-uniform. Lengths
    // 2, 2 and 2.0001 with epsilon 0.001 give a ratio of 1.00005, hence result 1 and scale 2.
    if (smallest != 0.0f && static_cast<double>(largest / smallest) < 1.0 + eps) {
        scale = smallest;
        return 1;
    }
    return 2;
}

Matrix4x4f& Matrix4x4f::MakeFrustum(float left, float right, float top, float bottom, float nearPlane,
                                    float farPlane)
{
    Fill(*this, 0.0f);
    Get(0, 0) = 2.0f * nearPlane / (right - left);
    // The off-centre terms sit in column 2 because they must grow with depth to survive the
    // division by w = −z. For left −1, right 3, near 1, the point x = 3, z = −1 gives 0.5 · 3 −
    // 0.5 = 1, the right edge.
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = 2.0f * nearPlane / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    // With near 1 and far 3 these two entries are −2 and −3: z = −1 gives −1 / 1 = −1 and z = −3
    // gives 3 / 3 = 1. Equal planes would divide by zero.
    Get(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    Get(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::MakePerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane)
{
    // Half the field of view, turned from degrees to radians: 90 becomes π/4, whose cotangent is
    // 1.
    const float halfAngle = ((fovYDegrees * 0.5f) / 360.0f) * 2.0f * std::numbers::pi_v<float>;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    MakePerspectiveFromCotangent(cotangent, nearPlane, farPlane);
    // The call above put the plain cotangent here, so the aspect correction must follow it. An
    // aspect of 2 halves the x scale.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::MakePerspectiveFromCotangent(float cotangent, float nearPlane, float farPlane)
{
    Fill(*this, 0.0f);
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (nearPlane + farPlane) / (nearPlane - farPlane);
    Get(2, 3) = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::MakeOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    Fill(*this, 0.0f);
    Get(0, 0) = 2.0f / (right - left);
    // Row 3 stays 0, 0, 0, 1, so w is 1 and the offsets belong in column 3, unlike in the
    // perspective builders. Left 0 and right 800 map x = 0 to −1 and x = 800 to 1.
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0f / (farPlane - nearPlane);
    Get(2, 3) = -(nearPlane + farPlane) / (farPlane - nearPlane);
    Get(3, 3) = 1.0f;
    return *this;
}
