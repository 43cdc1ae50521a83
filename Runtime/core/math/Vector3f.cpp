/*
 * Holds the Vector3f operations that need roots, angles or a choice between cases. Each handles
 * inputs whose length or cross product is too small to divide by. OrthoNormalVector is the shared
 * way out: the slerp takes its rotation axis from it for opposite vectors, and OrthoNormalize its
 * second vector when nothing perpendicular is left.
 */
#include "Runtime/core/math/Vector3f.h"

#include <cmath>
#include <numbers>

#include "Runtime/core/math/Matrix33f.h"

namespace {

constexpr float kSmallLength = 0.00001f;

Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a * (1.0f - t) + b * t; }

} // namespace

Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA < kSmallLength || lengthB < kSmallLength)
        return Lerp(a, b, t);

    const float cosine = Dot(a, b) / (lengthA * lengthB);
    // Nearly parallel vectors have a cross product close to zero, which gives no usable rotation
    // axis.
    if (cosine > 0.99999f)
        return Lerp(a, b, t);

    const Vector3f unitA = a / lengthA;
    Vector3f axis;
    float angle;
    // Opposite vectors have no usable cross product either, but any perpendicular axis will do for
    // a half turn.
    if (cosine < -0.99999f) {
        axis = OrthoNormalVector(unitA);
        angle = t * std::numbers::pi_v<float>;
    } else {
        axis = Normalize(Cross(a, b));
        angle = std::acos(cosine) * t;
    }
    Matrix33f rotation;
    rotation.SetAxisAngle(axis, angle);
    // Lengths 2 and 4 at t = 0.5 give 3.
    const float length = (1.0f - t) * lengthA + t * lengthB;
    return rotation.MultiplyVector3(unitA) * length;
}

void OrthoNormalize(Vector3f& u, Vector3f& v)
{
    const float lengthU = Magnitude(u);
    if (lengthU > kSmallLength)
        u /= lengthU;
    else
        u = Vector3f(1.0f, 0.0f, 0.0f);

    // Removes the part of v along u, which works only because u has unit length by now: u = (1, 0,
    // 0) and v = (3, 4, 0) leave (0, 4, 0).
    v -= u * Dot(u, v);
    const float lengthV = Magnitude(v);
    if (lengthV < kSmallLength)
        v = OrthoNormalVector(u);
    else
        v /= lengthV;
}

Vector3f OrthoNormalVector(const Vector3f& n)
{
    if (std::fabs(n.z) > 0.70710677f) {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return {0.0f, -n.z * k, n.y * k};
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return {-n.y * k, n.x * k, 0.0f};
}

Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength)
{
    Vector3f flushed = v;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(flushed[i]) < kSmallLength)
            flushed[i] = 0.0f;
    }

    const float absX = std::fabs(flushed.x);
    const float absY = std::fabs(flushed.y);
    const float absZ = std::fabs(flushed.z);
    int mainAxis;
    if (absY > absX)
        mainAxis = absZ > absY ? 2 : 1;
    else
        mainAxis = absZ > absX ? 2 : 0;

    const float largest = std::fabs(flushed[mainAxis]);
    if (largest == 0.0f) {
        inverseLength = 0.0f;
        return {0.0f, 1.0f, 0.0f};
    }

    // Takes the other two axes in cyclic order, so main axis 2 gives 0 and 1.
    const int axisA = (mainAxis + 1) % 3;
    const int axisB = (mainAxis + 2) % 3;
    const float a = flushed[axisA] / largest;
    const float b = flushed[axisB] / largest;
    const double da = a;
    const double db = b;
    // The main component counts as exactly 1 after the division, so the root lies between 1 and
    // about 1.73 and cannot overflow or vanish.
    const float k = static_cast<float>(1.0 / std::sqrt(da * da + db * db + 1.0));

    Vector3f result;
    result[axisA] = a * k;
    result[axisB] = b * k;
    // Dividing by the magnitude lost the sign, so it is put back here. For (3, 0, -4) k is 0.8,
    // the result (0.6, 0, -0.8) and the inverse length 0.2.
    result[mainAxis] = flushed[mainAxis] < 0.0f ? -k : k;
    inverseLength = k / largest;
    return result;
}
