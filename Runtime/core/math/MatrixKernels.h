#pragma once

class Matrix4x4f;

// 4x4 matrix kernels over single matrices and packed arrays of matrices.
// Products accumulate each column left to right with fused multiply-adds:
// column j of a·b = a.c0·b.cj.x + a.c1·b.cj.y + a.c2·b.cj.z + a.c3·b.cj.w.
//
// Every output is computed in full before it is stored, so an output may be
// one of its own inputs. A count below 1 does nothing.

// destination = transpose of source.
void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);

// out = a·b.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// out[i] = a[i]·b[i] for i < count.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);

// out[i] = (base·a[i])·b[i] for i < count. `out` may be the `a` array itself
// (bone matrices combined in place with their bind poses as `b`).
void MultiplyMatrixArrayTriple4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                  Matrix4x4f* out, int count);
