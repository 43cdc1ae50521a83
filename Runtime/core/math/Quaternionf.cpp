/*
 * Converts between quaternions, rotation matrices and Euler angles, and interpolates and compares
 * rotations. Both matrix conversions share one writer, and the Euler and look-rotation functions
 * pass through a Matrix33f. The formulas expect unit quaternions.
 */
#include "Runtime/core/math/Quaternionf.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/Matrix4x4f.h"

namespace {

// Writes the rotation of q into a column-major matrix with the given column
// stride (3 for a 3x3, 4 for a 4x4).
void WriteRotation(const Quaternionf& q, float* m, int stride)
{
    // A q that is not of unit length gives a matrix that is not a pure rotation. With stride 4 the
    // fourth entry of each column is skipped, which is why QuaternionToMatrix4x4 fills those in
    // itself.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[stride + 0] = 2.0f * (x * y - w * z);
    m[stride + 1] = 1.0f - 2.0f * (x * x + z * z);
    m[stride + 2] = 2.0f * (y * z + w * x);
    m[2 * stride + 0] = 2.0f * (x * z + w * y);
    m[2 * stride + 1] = 2.0f * (y * z - w * x);
    m[2 * stride + 2] = 1.0f - 2.0f * (x * x + y * y);
}

} // namespace

void QuaternionToRotationMatrix(const Quaternionf& q, Matrix33f& out)
{
    WriteRotation(q, out.m_Data, 3);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    WriteRotation(q, out.m_Data, 4);
    out[3] = 0.0f;
    out[7] = 0.0f;
    out[11] = 0.0f;
    out[12] = 0.0f;
    out[13] = 0.0f;
    out[14] = 0.0f;
    out[15] = 1.0f;
}

Quaternionf QuaternionFromRotationMatrix(const Matrix33f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f) {
        // For a rotation the trace is 4w² − 1, so s is 2|w| and 0.5 / s is 1 / (4|w|). The
        // identity has trace 3, giving s = 2 and w = 1. A positive trace keeps the divisor above
        // 1.
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    } else {
        // Start from the largest diagonal element for precision.
        int i = m.Get(0, 0) < m.Get(1, 1) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // j and k follow i cyclically. A half turn about x has diagonal (1, −1, −1), so i = 0, the
        // root is 2, and the result is x = 1 with w = 0.
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s * 0.5f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return Normalize(q);
}

Quaternionf QuaternionFromEulerRadians(const Vector3f& euler)
{
    const Quaternionf qx(std::sin(euler.x * 0.5f), 0.0f, 0.0f, std::cos(euler.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(euler.y * 0.5f), 0.0f, std::cos(euler.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(euler.z * 0.5f), std::cos(euler.z * 0.5f));
    // The rightmost factor acts first: z, then x, then y, the same order that Matrix33f::ToEuler
    // takes apart.
    return qy * qx * qz;
}

Vector3f QuaternionToEulerAngles(const Quaternionf& q)
{
    Matrix33f m;
    QuaternionToRotationMatrix(q, m);
    Vector3f euler;
    // The pole result is ignored; there the angles come back with z = 0.
    m.ToEuler(euler);
    return euler;
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf end = b;
    float d = Dot(a, b);
    // q and −q are the same rotation, so flipping one end picks the shorter way round.
    if (d < 0.0f) {
        end = -end;
        d = -d;
    }
    // Near d = 1 the division by sin(angle) loses precision and finally becomes 0 / 0, so close
    // ends are blended linearly and normalised instead.
    if (d < 0.95f) {
        const float angle = std::acos(d);
        return (a * std::sin((1.0f - t) * angle) + end * std::sin(t * angle)) / std::sin(angle);
    }
    return Normalize(a + (end - a) * t);
}

float QuaternionAngle(const Quaternionf& a, const Quaternionf& b)
{
    // The absolute value treats q and −q as equal, keeping the result in 0 … π. Rounding can push
    // the dot product just past 1, where acos would give NaN.
    return 2.0f * std::acos(std::min(std::fabs(Dot(a, b)), 1.0f));
}

bool QuaternionLookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix33f basis;
    basis.MakeIdentity();
    // On failure out keeps its earlier value, so callers must check the result.
    if (!basis.LookRotation(forward, up))
        return false;
    out = QuaternionFromRotationMatrix(basis);
    return true;
}
