/*
 * Provides the quaternion interpolation and time easing behind a spline path. SquadControl derives
 * an inner control rotation through the log and exp maps, and Squad blends two SlerpNoFlip results
 * with a third. Everything is stateless, and the interpolation expects unit quaternions because it
 * does not normalise its input.
 */
#include "Scripts/Racing/Paths/SplineMath.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

namespace {

// Single-precision constants the easing is defined with.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoOverPi = 0.63661975f;
constexpr float kEpsilon = 1e-4f;
constexpr float kSlerpEpsilon = 1e-5f;

using Quaternion = OrvaneEngine::Quaternion;

Quaternion Scaled(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quaternion Sum(Quaternion a, Quaternion b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

}  // namespace

float SplineMath::QuatLength(Quaternion q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

Quaternion SplineMath::QuatConjugate(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

Quaternion SplineMath::QuatLog(Quaternion q)
{
    float scale = 1.0f;
    // Rounding can push w just past 1, where acos is undefined. Tiny sines skip the division,
    // since near angle 0 the ratio tends to 1 anyway.
    if (std::fabs(q.w) < 1.0f)
    {
        const float angle = std::acos(q.w);
        const float s = std::sin(angle);
        if (std::fabs(s) > kEpsilon)
            scale = angle / s;
    }
    return {q.x * scale, q.y * scale, q.z * scale, 0.0f};
}

Quaternion SplineMath::QuatExp(Quaternion q)
{
    const float angle = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float s = std::sin(angle);
    const float scale = std::fabs(s) > kEpsilon ? s / angle : 1.0f;
    return {q.x * scale, q.y * scale, q.z * scale, std::cos(angle)};
}

Quaternion SplineMath::SlerpNoFlip(Quaternion p, Quaternion q, float t)
{
    const float c = Quaternion::DotProduct(p, q);
    if (1.0f + c > kSlerpEpsilon)
    {
        float s0 = 1.0f - t;
        float s1 = t;
        // Nearly equal inputs keep the linear weights, since sinTheta would approach zero.
        if (1.0f - c > kSlerpEpsilon)
        {
            const float theta = std::acos(c);
            const float sinTheta = std::sin(theta);
            s0 = std::sin((1.0f - t) * theta) / sinTheta;
            s1 = std::sin(t * theta) / sinTheta;
        }
        return Sum(Scaled(p, s0), Scaled(q, s1));
    }
    const Quaternion perpendicular{-p.y, p.x, -p.w, p.z};
    return Sum(Scaled(p, std::sin((1.0f - t) * kHalfPi)), Scaled(perpendicular, std::sin(t * kHalfPi)));
}

Quaternion SplineMath::Squad(float t, Quaternion q0, Quaternion q1, Quaternion a, Quaternion b)
{
    // The outer weight is 0 at both ends and peaks at 0.5 for t = 0.5, so the curve passes through
    // q0 and q1 while a and b only bend it.
    return SlerpNoFlip(SlerpNoFlip(q0, q1, t), SlerpNoFlip(a, b, t), 2.0f * t * (1.0f - t));
}

Quaternion SplineMath::SquadControl(Quaternion q0, Quaternion q1, Quaternion q2)
{
    // The conjugate equals the inverse only for a unit q1.
    const Quaternion c = QuatConjugate(q1);
    const Quaternion sum = Sum(QuatLog(c * q0), QuatLog(c * q2));
    return q1 * QuatExp(Scaled(sum, -0.25f));
}

float SplineMath::Ease(float t, float k1, float k2)
{
    const float d = 2.0f * k1 / kPi;
    // The unscaled distance at t = 1. With k1 = 0.25 and k2 = 0.75 it is 0.159 + 0.5 + 0.159 =
    // 0.818, so t = 0.5 gives (0.159 + 0.25) / 0.818 = 0.5.
    const float total = d + k2 - k1 + 2.0f * (1.0f - k2) / kPi;
    float s;
    if (t < k1)
        s = k1 * kTwoOverPi * (std::sin((t / k1) * kHalfPi - kHalfPi) + 1.0f);
    else if (t < k2)
        s = d + t - k1;
    else
    {
        // Without an ease-out window (k2 = 1) the ease-out adds nothing.
        const float window = 1.0f - k2;
        const float easeOut = window > 0.0f ? window * kTwoOverPi * std::sin(((t - k2) / window) * kHalfPi) : 0.0f;
        s = d + k2 - k1 + easeOut;
    }
    return s / total;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::SplineMath, System::Object, METHOD(QuatLength), METHOD(QuatConjugate), METHOD(QuatLog),
                    METHOD(QuatExp), METHOD(SlerpNoFlip), METHOD(Squad), METHOD(SquadControl), METHOD(Ease));
