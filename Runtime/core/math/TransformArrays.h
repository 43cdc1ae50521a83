#pragma once

#include <cstddef>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"

// Scalar loops that transform arrays of 3-float vectors by a matrix.
// Directions use the upper 3x3 only; points add the translation (no
// perspective division). A count below 1 does nothing. The output may be
// the input itself.
void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPointArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);

// As above, stepping input and output by their own byte strides.
void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out,
                                    size_t outStride, int count);
void TransformPointArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                                int count);
