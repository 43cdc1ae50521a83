/*
 * Draws random vectors, rotations and matrices from one engine, forms reference matrix products,
 * and compares results entry by entry as GoogleTest assertion results. The comparisons that take
 * math types all end in the float-array form of MatricesNear, which walks both operands as
 * consecutive floats. Each draw advances the same engine, so adding or reordering draws in a test
 * changes the values that come after.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

// Random inputs and comparisons shared by the math tests. A fixed seed keeps
// failures reproducible.
class MathRandom {
public:
    explicit MathRandom(unsigned seed = 12345) : m_Engine(seed) {}

    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_Engine); }

    Vector3f InBox(float extent) { return {Range(-extent, extent), Range(-extent, extent), Range(-extent, extent)}; }

    // Draws from the cube until the point lies in the unit ball, then scales it to length 1.
    // Keeping points outside the ball would favour the cube's corners: (0.9, 0.9, 0.9) has length
    // 1.56 and is redrawn. Very short vectors are redrawn so that the division stays accurate.
    Vector3f UnitVector()
    {
        for (;;) {
            const Vector3f v = InBox(1.0f);
            const float length = Magnitude(v);
            if (length > 0.1f && length <= 1.0f)
                return v / length;
        }
    }

    Quaternionf UnitQuaternion()
    {
        const Vector3f axis = UnitVector();
        // At most 3.1 either way is just short of a half turn, so w stays positive: cos(1.55) is
        // about 0.02.
        const float angle = Range(-3.1f, 3.1f);
        const float s = std::sin(angle * 0.5f);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
    }

    Matrix4x4f AnyMatrix(float extent = 2.0f)
    {
        Matrix4x4f m;
        for (float& entry : m.m_Data)
            entry = Range(-extent, extent);
        return m;
    }

private:
    std::mt19937 m_Engine;
};

inline Matrix4x4f Identity4()
{
    Matrix4x4f m;
    m.MakeIdentity();
    return m;
}

inline Matrix33f Identity3()
{
    Matrix33f m;
    m.MakeIdentity();
    return m;
}

// Plain row-by-column products, independent of the engine's code.
inline Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // A product of two floats is exact in double, so nearly all the rounding is left to
            // the single conversion to float.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(a.Get(r, k)) * double(b.Get(k, c));
            out.Get(r, c) = float(sum);
        }
    }
    return out;
}

inline Matrix33f Product(const Matrix33f& a, const Matrix33f& b)
{
    Matrix33f out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += double(a.Get(r, k)) * double(b.Get(k, c));
            out.Get(r, c) = float(sum);
        }
    }
    return out;
}

inline Matrix33f AxisRotation(const Vector3f& axis, float angle)
{
    Matrix33f m;
    m.SetAxisAngle(axis, angle);
    return m;
}

// Ry(y)·Rx(x)·Rz(z).
inline Matrix33f EulerMatrix(const Vector3f& euler)
{
    // Applied to a column vector this turns about z first, then x, then y.
    return Product(Product(AxisRotation({0, 1, 0}, euler.y), AxisRotation({1, 0, 0}, euler.x)),
                   AxisRotation({0, 0, 1}, euler.z));
}

inline ::testing::AssertionResult MatricesNear(const float* a, const float* b, int count, float tolerance)
{
    for (int i = 0; i < count; ++i) {
        // Written as a negated <= so that a NaN difference fails; a plain > would let NaN pass. A
        // tolerance of 0 asks for equal values.
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return ::testing::AssertionFailure() << "entry " << i << ": " << a[i] << " vs " << b[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatricesNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    return MatricesNear(a.m_Data, b.m_Data, 16, tolerance);
}

inline ::testing::AssertionResult MatricesNear(const Matrix33f& a, const Matrix33f& b, float tolerance)
{
    return MatricesNear(a.m_Data, b.m_Data, 9, tolerance);
}

inline ::testing::AssertionResult VectorsNear(const Vector3f& a, const Vector3f& b, float tolerance)
{
    // Reads y and z through the address of x, so it relies on the three members lying next to each
    // other in that order.
    return MatricesNear(&a.x, &b.x, 3, tolerance);
}

// q and −q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    // With a = (0, 0, 0, 1) and b = (0, 0, 0, −1) the dot product is −1, so b is negated and the
    // two compare equal.
    const Quaternionf flipped = Dot(a, b) < 0.0f ? -b : b;
    return MatricesNear(&a.x, &flipped.x, 4, tolerance);
}

inline bool IsAllZero(const float* data, int count)
{
    for (int i = 0; i < count; ++i) {
        // Negative zero counts as zero here, while NaN does not.
        if (data[i] != 0.0f)
            return false;
    }
    return true;
}
