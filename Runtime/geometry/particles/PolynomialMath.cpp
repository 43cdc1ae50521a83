/*
 * Converts a span between two curve keys into power-basis coefficients and solves cubics and
 * quadratics for their real roots. The cubic solver hands over to the quadratic one, and that to a
 * linear solution, when the leading coefficient is too small to divide by. Roots come back
 * unsorted and may repeat, and entries past the returned count carry no result.
 */
#include "Runtime/geometry/particles/PolynomialMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

CubicSegment CurveSpanCubic(const AnimationCurve& curve, int left, int right)
{
    const Keyframe& from = curve.GetKey(left);
    const Keyframe& to = curve.GetKey(right);
    CubicSegment span;
    span.d = from.value;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (from.outSlope == kInfinity || to.inSlope == kInfinity)
        return span;
    // The floor keeps two keys at the same time from dividing by zero.
    const float dt = std::max(to.time - from.time, 0.0001f);
    const float delta = to.value - from.value;
    const float outSlope = from.outSlope;
    const float inSlope = to.inSlope;
    // Hermite form: the cubic meets both key values and both slopes. A rise of 1 over dt = 1 with
    // flat slopes gives a = -2, b = 3, which is 3x^2 - 2x^3.
    span.a = (dt * outSlope + dt * inSlope - 2.0f * delta) / (dt * dt * dt);
    span.b = (3.0f * delta - 2.0f * dt * outSlope - dt * inSlope) / (dt * dt);
    span.c = outSlope;
    return span;
}

int RealQuadraticRoots(double q, double s, double u, std::array<double, 3>& roots)
{
    if (std::fabs(q) < 0.00001) {
        if (std::fabs(s) <= 0.00001)
            return 0;
        roots[0] = -u / s;
        return 1;
    }
    const double discriminant = s * s - 4.0 * q * u;
    // A discriminant of exactly 0 passes on and yields the same root twice.
    if (discriminant < 0.0)
        return 0;
    const double root = std::sqrt(discriminant);
    roots[0] = (-s + root) / (2.0 * q);
    roots[1] = (-s - root) / (2.0 * q);
    return 2;
}

int RealCubicRoots(double p, double q, double s, double u, std::array<double, 3>& roots)
{
    if (std::fabs(p) < 0.0001)
        return RealQuadraticRoots(q, s, u, roots);
    // One root by Cardano's formula, then the quadratic left after dividing it out.
    const double f = q / (3.0 * p);
    const double g = s / (3.0 * p) - f * f;
    const double h = g * g * g;
    const double m = u / (2.0 * p) + f * f * f - s * f / (2.0 * p);
    double x1;
    if (h + m * m >= 0.0) {
        const double r = std::cbrt(std::sqrt(h + m * m) - m);
        x1 = (r == 0.0) ? -f : r - f - g / r;
    } else {
        // Here h is below 0, so r is sqrt(-g) and r - g / r is twice that. For x^3 - x, g = -1/3
        // and m = 0 give 1.1547 * cos(30°) = 1. The clamp holds rounding inside the domain of
        // acos.
        const double r = std::cbrt(std::sqrt(-h));
        x1 = (r - g / r) * std::cos(std::acos(std::clamp(-m / std::sqrt(-h), -1.0, 1.0)) / 3.0) - f;
    }
    roots[0] = x1;
    std::array<double, 3> rest{};
    const double b2 = p * x1 + q;
    const double c2 = q * x1 + s + p * x1 * x1;
    const double discriminant = b2 * b2 - 4.0 * p * c2;
    if (discriminant < 0.0)
        return 1;
    const double root = std::sqrt(discriminant);
    rest[0] = (-b2 + root) / (2.0 * p);
    rest[1] = (-b2 - root) / (2.0 * p);
    roots[1] = rest[0];
    roots[2] = rest[1];
    return 3;
}
