/*
 * Applies one matrix to a run of 3-float vectors, held either in plain arrays or in records set
 * apart by byte strides. The strided forms load a record into a local, transform it and store 12
 * bytes, leaving the rest of the output record alone.
 */
#include "Runtime/core/math/TransformArrays.h"

#include <cstring>

namespace {

// Strided records need not be aligned for float access: copy them through
// locals.
Vector3f LoadVector(const unsigned char* p)
{
    Vector3f v;
    // Copies x, y and z in one go, which relies on their lying next to each other in Vector3f.
    std::memcpy(&v.x, p, 3 * sizeof(float));
    return v;
}

void StoreVector(unsigned char* p, const Vector3f& v) { std::memcpy(p, &v.x, 3 * sizeof(float)); }

} // namespace

void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformPointArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out,
                                    size_t outStride, int count)
{
    const auto* source = static_cast<const unsigned char*>(in);
    auto* destination = static_cast<unsigned char*>(out);
    // The load is finished before the store, so working in place is fine with equal strides; a
    // larger outStride would overwrite input not yet read.
    for (int i = 0; i < count; ++i, source += inStride, destination += outStride)
        StoreVector(destination, m.MultiplyVector3(LoadVector(source)));
}

void TransformPointArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                                int count)
{
    const auto* source = static_cast<const unsigned char*>(in);
    auto* destination = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, source += inStride, destination += outStride)
        StoreVector(destination, m.MultiplyPoint3(LoadVector(source)));
}
