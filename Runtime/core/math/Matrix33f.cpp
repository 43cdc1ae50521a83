/*
 * Builds and combines 3x3 matrices: scales, rotations, products, inverses and Euler angles.
 * Vectors are treated as columns, so a rotation's columns are the images of the x, y and z axes.
 * Most operations change the matrix in place and return it for chaining, while those that can fail
 * return a bool instead. Inversion goes through a 4x4 matrix. Angles are in radians.
 */
#include "Runtime/core/math/Matrix33f.h"

#include <cmath>

#include "Runtime/core/math/Matrix4x4f.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// Brings an Euler angle from atan2/asin's range into 0 … 2π, leaving angles
// just below zero alone.
float WrapEulerAngle(float angle)
{
    // The small tolerance keeps rounding noise around zero from jumping to nearly a full turn:
    // -0.00005 stays, while -1.5707964 becomes about 4.712389.
    if (angle < -0.0001f)
        return angle + kTwoPi;
    if (angle > 6.2830853f)
        return angle - kTwoPi;
    return angle;
}

} // namespace

Matrix33f& Matrix33f::MakeIdentity()
{
    return MakeScale(Vector3f(1.0f, 1.0f, 1.0f));
}

Matrix33f& Matrix33f::MakeScale(const Vector3f& v)
{
    for (float& entry : m_Data)
        entry = 0.0f;
    Get(0, 0) = v.x;
    Get(1, 1) = v.y;
    Get(2, 2) = v.z;
    return *this;
}

Matrix33f& Matrix33f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f* rows[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col)
            Get(r, col) = (*rows[r])[col];
    }
    return *this;
}

Matrix33f& Matrix33f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    }
    return *this;
}

Matrix33f& Matrix33f::operator*=(const Matrix33f& b)
{
    // Built in a separate matrix because later entries still read the old rows, and b may be this
    // same matrix. The result is this·b, so b acts first on a column vector.
    Matrix33f product;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            product.Get(r, c) = Get(r, 0) * b.Get(0, c) + Get(r, 1) * b.Get(1, c) + Get(r, 2) * b.Get(2, c);
    }
    *this = product;
    return *this;
}

Matrix33f& Matrix33f::Transpose()
{
    for (int r = 0; r < 3; ++r) {
        // Starting above the diagonal swaps each pair once; a full loop would swap it back.
        for (int c = r + 1; c < 3; ++c) {
            const float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    }
    return *this;
}

bool Matrix33f::Invert()
{
    Matrix4x4f wide;
    wide.FromMatrix33(*this);
    const bool inverted = Matrix4x4f::InvertGeneral(wide, wide);
    // Copied back whatever the outcome, so after a false result the matrix holds what
    // InvertGeneral left in wide.
    FromMatrix4x4(wide);
    return inverted;
}

bool Matrix33f::InvertTranspose()
{
    const bool inverted = Invert();
    // Transposes even when the inversion failed. The inverse transpose is the matrix that keeps
    // surface normals perpendicular under non-uniform scale.
    Transpose();
    return inverted;
}

Matrix33f& Matrix33f::SetAxisAngle(const Vector3f& axis, float angle)
{
    // Rodrigues' formula, which needs a unit axis. For axis z and a quarter turn, c = 0 and s = 1,
    // so x is carried to y.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float e = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    Get(0, 0) = c + e * x * x;
    Get(1, 0) = e * x * y + s * z;
    Get(2, 0) = e * x * z - s * y;
    Get(0, 1) = e * x * y - s * z;
    Get(1, 1) = c + e * y * y;
    Get(2, 1) = e * y * z + s * x;
    Get(0, 2) = e * x * z + s * y;
    Get(1, 2) = e * y * z - s * x;
    Get(2, 2) = c + e * z * z;
    return *this;
}

Matrix33f& Matrix33f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    // Both vectors must have unit length, so that e is the cosine of the angle between them.
    // Nearly equal directions return early because their cross product vanishes and would be
    // divided by below.
    const float e = Dot(from, to);
    if (static_cast<double>(e) > 0.999999)
        return MakeIdentity();

    if (static_cast<double>(e) < -0.999999) {
        // Opposite directions: a half turn about an axis perpendicular to from.
        Vector3f u(0.0f, from.z, -from.y);
        // When from runs along x the first candidate is almost zero and cannot be normalised, so
        // another perpendicular is used.
        if (static_cast<double>(from.y * from.y + from.z * from.z) < 0.000001)
            u = Vector3f(-from.z, 0.0f, from.x);
        u = Normalize(u);
        const Vector3f p = Cross(u, from);
        for (int i = 0; i < 3; ++i) {
            // Keeps p and negates from and u, which is a half turn about p. For from = (1,0,0), u
            // is (0,0,1) and p is (0,1,0), giving the diagonal (-1,1,-1).
            for (int j = 0; j < 3; ++j)
                Get(i, j) = p[i] * p[j] - from[i] * from[j] - u[i] * u[j];
        }
        return *this;
    }

    const Vector3f v = Cross(from, to);
    // Dot(v, v) is 1 - e² for unit vectors, so h equals 1 / (1 + e) and no angle or trigonometry
    // is needed. Turning x to y gives e = 0, v = (0,0,1) and h = 1.
    const float h = (1.0f - e) / Dot(v, v);
    Get(0, 0) = e + h * v.x * v.x;
    Get(0, 1) = h * v.x * v.y - v.z;
    Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y;
    Get(2, 1) = h * v.y * v.z + v.x;
    Get(2, 2) = e + h * v.z * v.z;
    return *this;
}

bool Matrix33f::LookRotation(const Vector3f& forward, const Vector3f& up)
{
    constexpr float kSmall = 0.00001f;
    const float forwardLength = Magnitude(forward);
    if (forwardLength < kSmall) {
        MakeIdentity();
        return false;
    }
    const Vector3f f = forward / forwardLength;
    Vector3f right = Cross(up, f);
    // Zero when up is parallel to forward or has no length, which leaves the sideways axis
    // undefined. Otherwise up need be neither unit length nor perpendicular, as u replaces it.
    const float rightLength = Magnitude(right);
    if (rightLength < kSmall) {
        MakeIdentity();
        return false;
    }
    right /= rightLength;
    const Vector3f u = Cross(f, right);
    // This exit leaves the matrix as it was, whereas the two above set the identity.
    if (std::fabs(SqrMagnitude(u) - 1.0f) >= 0.000001f)
        return false;

    SetColumn(0, right);
    SetColumn(1, u);
    SetColumn(2, f);
    return true;
}

bool Matrix33f::ToEuler(Vector3f& euler) const
{
    // Reads the matrix as a rotation about z, then x, then y, where this entry is -sin(x). Away
    // from ±1, cos(x) is a common factor in both arguments of each atan2 and cancels.
    const float s = Get(1, 2);
    if (s > -0.999f && s < 0.999f) {
        euler.x = WrapEulerAngle(std::asin(-s));
        euler.y = WrapEulerAngle(std::atan2(Get(0, 2), Get(2, 2)));
        euler.z = WrapEulerAngle(std::atan2(Get(1, 0), Get(1, 1)));
        return true;
    }
    // Within about 2.6 degrees of straight up or down, y and z turn about the same line and only
    // their sum or difference can be recovered. Here x snaps to three quarters of a turn, y takes
    // the combined angle and z becomes 0; false tells the caller so.
    if (s >= 0.999f) {
        euler.x = 4.712389f;
        euler.y = WrapEulerAngle(std::atan2(-Get(0, 1), Get(0, 0)));
    } else {
        euler.x = 1.5707964f;
        euler.y = WrapEulerAngle(std::atan2(Get(0, 1), Get(0, 0)));
    }
    euler.z = 0.0f;
    return false;
}
