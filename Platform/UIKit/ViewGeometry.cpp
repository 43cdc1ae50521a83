/*
 * Builds, chains and inverts view transforms, treating a point as a row vector, so Then multiplies
 * by the following transform on the right.
 */
#include "Platform/UIKit/ViewGeometry.h"

#include <cmath>

ViewTransform ViewTransform::Rotation(float radians)
{
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0.0f, 0.0f};
}

ViewTransform ViewTransform::Then(const ViewTransform& t) const
{
    return {a * t.a + b * t.c,       a * t.b + b * t.d,       c * t.a + d * t.c,
            c * t.b + d * t.d,       tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

ViewTransform ViewTransform::Inverted() const
{
    const float determinant = a * d - b * c;
    if (determinant == 0.0f)
        return *this;
    const float ia = d / determinant;
    const float ib = -b / determinant;
    const float ic = -c / determinant;
    const float id = a / determinant;
    // The move is carried through the inverted linear part: a pure shift by (5, 0) gives ia = id =
    // 1 and tx = -5.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}
