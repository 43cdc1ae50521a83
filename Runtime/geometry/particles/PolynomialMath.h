#pragma once

#include <array>

#include "Runtime/core/curves/AnimationCurve.h"

// One cubic a*x^3 + b*x^2 + c*x + d, x measured from the start of its span.
struct CubicSegment {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    float Evaluate(float x) const { return d + x * (c + x * (b + x * a)); }
    void Scale(float factor)
    {
        a *= factor;
        b *= factor;
        c *= factor;
        d *= factor;
    }
};

// The cubic of the span from key `left` to key `right` of `curve`, following
// the curve's own span rule: a stepped key (an infinite slope on either side)
// makes the span hold the left key's value.
CubicSegment CurveSpanCubic(const AnimationCurve& curve, int left, int right);

// Real roots of a cubic (or, with a vanishing leading term, of the quadratic
// below it). Up to three roots in `roots`; returns how many.
int RealCubicRoots(double p, double q, double s, double u, std::array<double, 3>& roots);

// Real roots of q*x^2 + s*x + u (a single one when q vanishes). Up to two
// roots in `roots`; returns how many.
int RealQuadraticRoots(double q, double s, double u, std::array<double, 3>& roots);
