/*
 * Converts a node's local rotation to and from a muscle vector. SkeletonSetDoF scales the muscles
 * to angles by the limits, builds a rotation according to the axes type and sets it between the
 * pre and post rotations; SkeletonGetDoF strips those two and recovers the angles. Type 3 works on
 * Euler angles, the other types on half-angle tangents. SkeletonAlignAxis uses the axes' post
 * rotation alone. The node index is used unchecked throughout.
 */
#include "Runtime/animation/evaluation/MuscleSpace.h"

#include <cmath>
#include <numbers>

namespace gaitwork {

namespace {

// Half angles are clamped just inside −π/2 and just outside +π/2 (bit
// patterns 0xBFC90FD3 and 0x3FC90FE3), where the tangent stays finite.
constexpr float kHalfAngleMin = -1.5707954f;
constexpr float kHalfAngleMax = 1.5707973f;
constexpr float kZeroW = 1e-6f;
// Bound on d = −sin(y)/2 in EulerAngles: its general formulas give way about 0.11 degrees short of
// a quarter turn.
constexpr float kEulerSingularity = 0.499999f;

// Tests the sign bit, so −0.0 counts as negative and a zero field still yields 1 or −1 and never
// wipes out a component.
float SignOf(float s) { return std::signbit(s) ? -1.0f : 1.0f; }

// The rational tangent h·(1 − 0.0957823·h²) / (1 − 0.4291162·h² + 0.009709937·h⁴).
float MuscleTangent(float h)
{
    const float h2 = h * h;
    return h * (1.0f - 0.0957823f * h2) / (1.0f - 0.4291162f * h2 + 0.009709937f * h2 * h2);
}

// The half angle held within its bounds; one that is not a number is the
// lower bound (as fmax gives it), with plain compares the compiler inlines.
float ClampedHalfAngle(float h)
{
    const float above = h > kHalfAngleMin ? h : kHalfAngleMin;
    return above < kHalfAngleMax ? above : kHalfAngleMax;
}

// A zero limit locks its side at 0, while a min above 0 or a max below 0 passes the muscle through
// as a plain angle. With min −0.8, m = −0.5 gives −0.4.
float LimitedAngle(float m, float min, float max)
{
    if (m < 0.0f)
        return min < 0.0f ? -m * min : (min > 0.0f ? m : 0.0f);
    return max > 0.0f ? m * max : (max < 0.0f ? m : 0.0f);
}

// Undoes LimitedAngle on a side that is not locked: with min −0.8, −0.4 gives back −0.5.
float MuscleFromAngle(float a, float min, float max)
{
    if (a < 0.0f)
        return min < 0.0f ? -a / min : (min > 0.0f ? a : 0.0f);
    return max > 0.0f ? a / max : (max < 0.0f ? a : 0.0f);
}

float4 EulerRotation(const float4& m)
{
    const float4 qx(std::sin(m.x() * 0.5f), 0.0f, 0.0f, std::cos(m.x() * 0.5f));
    const float4 qy(0.0f, std::sin(m.y() * 0.5f), 0.0f, std::cos(m.y() * 0.5f));
    const float4 qz(0.0f, 0.0f, std::sin(m.z() * 0.5f), std::cos(m.z() * 0.5f));
    // Turns about x first, then y, then z. The muscles count as radians here, without limits or
    // signs.
    return quatMul(quatMul(qz, qy), qx);
}

float4 AxesRotation(const Axes& axes, const float4& m)
{
    if (axes.m_Type == 3)
        return EulerRotation(m);
    float t[3];
    for (int c = 0; c < 3; ++c) {
        const float a = LimitedAngle(m[c], axes.m_Limit.m_Min[c], axes.m_Limit.m_Max[c]);
        const float h = ClampedHalfAngle(a * 0.5f);
        t[c] = MuscleTangent(h) * SignOf(axes.m_Sgn[c]);
    }
    const float tx = t[0], ty = t[1], tz = t[2];
    switch (axes.m_Type) {
        // Type 1 is swing · twist and type 2 is twist · swing, multiplied out with w = 1 in both
        // factors. The factors' vector parts are perpendicular, so the product's w stays 1 before
        // normalizing.
        case 1: return normalize(float4(tx, ty + tx * tz, tz - tx * ty, 1.0f));
        case 2: return normalize(float4(tx, ty - tx * tz, tz + tx * ty, 1.0f));
        default: return normalize(float4(tx, ty, tz, 1.0f));
    }
}

float4 EulerAngles(const float4& q)
{
    const float x = q.x(), y = q.y(), z = q.z(), w = q.w();
    const float d = x * z - y * w;
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    // Here x and z turn about the same line, so z is fixed at 0 and x takes the whole turn.
    if (d >= kEulerSingularity)
        return float4(std::atan2(x * w - y * z, -x * z - y * w), -kHalfPi, 0.0f, 0.0f);
    if (d <= -kEulerSingularity)
        return float4(std::atan2(x * y - w * z, y * y + w * w - 0.5f), kHalfPi, 0.0f, 0.0f);
    return float4(std::atan2(x * w + y * z, z * z + w * w - 0.5f),
                  static_cast<float>(-std::asin(2.0 * static_cast<double>(d))),
                  std::atan2(x * y + w * z, x * x + w * w - 0.5f), 0.0f);
}

float4 TangentAngles(const Axes& axes, const float4& q)
{
    const float w = q.w() == 0.0f ? kZeroW : q.w();
    const float vx = q.x() / w, vy = q.y() / w, vz = q.z() / w;
    const float twist = 1.0f + vx * vx;
    float t[3] = {vx, vy, vz};
    // Solves the products of AxesRotation for the swings. Type 1 with tangents (1, 0.5, 0.2)
    // arrives as (1, 0.7, −0.3), and (0.7 + 0.3) / 2 gives back 0.5.
    if (axes.m_Type == 1) {
        t[1] = (vy - vx * vz) / twist;
        t[2] = (vz + vx * vy) / twist;
    } else if (axes.m_Type == 2) {
        t[1] = (vy + vx * vz) / twist;
        t[2] = (vz - vx * vy) / twist;
    }
    float a[3];
    for (int c = 0; c < 3; ++c)
        a[c] = 2.0f * std::atan(t[c] * SignOf(axes.m_Sgn[c]));
    return float4(a[0], a[1], a[2], 0.0f);
}

} // namespace

void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles, int32_t node)
{
    float4& rotation = pose.m_X[node].q;
    const Axes* axes = SkeletonNodeAxes(skeleton, node);
    if (axes == nullptr) {
        rotation = normalize(float4(muscles.x(), muscles.y(), muscles.z(), 1.0f));
        return;
    }
    rotation = normalize(quatMul(quatMul(axes->m_PreQ, AxesRotation(*axes, muscles)), quatConj(axes->m_PostQ)));
}

float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const float4& rotation = pose.m_X[node].q;
    const Axes* axes = SkeletonNodeAxes(skeleton, node);
    if (axes == nullptr) {
        const float w = rotation.w() == 0.0f ? kZeroW : rotation.w();
        return float4(rotation.x() / w, rotation.y() / w, rotation.z() / w, 0.0f);
    }
    const float4 q = normalize(quatMul(quatMul(quatConj(axes->m_PreQ), rotation), axes->m_PostQ));
    const float4 a = axes->m_Type == 3 ? EulerAngles(q) : TangentAngles(*axes, q);
    float m[3];
    for (int c = 0; c < 3; ++c)
        m[c] = MuscleFromAngle(a[c], axes->m_Limit.m_Min[c], axes->m_Limit.m_Max[c]);
    return float4(m[0], m[1], m[2], 0.0f);
}

float4 SkeletonAlignAxis(const Skeleton& skeleton, const float4& target, float4& rotation, int32_t node)
{
    const Axes* axes = SkeletonNodeAxes(skeleton, node);
    if (axes == nullptr)
        return rotation;
    const float4 d = quatXAxis(normalize(quatMul(rotation, axes->m_PostQ)));
    const float4 e = quatXAxis(normalize(quatMul(target, axes->m_PostQ)));
    // The arc multiplies from the left, so rotation keeps its own twist about the length axis
    // instead of taking on target's.
    rotation = normalize(quatMul(quatArc(d, e), rotation));
    return rotation;
}

} // namespace gaitwork
