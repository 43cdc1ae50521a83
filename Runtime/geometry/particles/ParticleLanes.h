#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/math/Vector3f.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define ORVANE_PARTICLE_LANES 1
#else
#define ORVANE_PARTICLE_LANES 0
#endif

// Loops over the particle arrays four particles at a time, for the modules'
// sources only. The blocked loops compute with the same operations in the
// same order as the one-particle loops they replace, so results are the
// same bit for bit; every function finishes the last (count mod 4) particles
// one at a time, and does all of them that way where the processor offers no
// 128-bit vectors.

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "Vector3f arrays are read as flat floats");

// v[i] += c for every i < n.
inline void AddToEach(Vector3f* v, size_t n, const Vector3f& c)
{
    size_t i = 0;
#if ORVANE_PARTICLE_LANES
    // Four vectors are twelve floats: three registers with the repeating x y z.
    const __m128 c0 = _mm_setr_ps(c.x, c.y, c.z, c.x);
    const __m128 c1 = _mm_setr_ps(c.y, c.z, c.x, c.y);
    const __m128 c2 = _mm_setr_ps(c.z, c.x, c.y, c.z);
    float* f = &v->x;
    for (; i + 4 <= n; i += 4, f += 12) {
        _mm_storeu_ps(f, _mm_add_ps(_mm_loadu_ps(f), c0));
        _mm_storeu_ps(f + 4, _mm_add_ps(_mm_loadu_ps(f + 4), c1));
        _mm_storeu_ps(f + 8, _mm_add_ps(_mm_loadu_ps(f + 8), c2));
    }
#endif
    for (; i < n; ++i)
        v[i] = v[i] + c;
}

// v[i] += c for every i < n.
inline void AddToEach(float* v, size_t n, float c)
{
    size_t i = 0;
#if ORVANE_PARTICLE_LANES
    const __m128 lanes = _mm_set1_ps(c);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(v + i, _mm_add_ps(_mm_loadu_ps(v + i), lanes));
#endif
    for (; i < n; ++i)
        v[i] += c;
}

// v[i] += w[i] * c for every i < n (v and w apart).
inline void AddScaled(float* v, const float* w, size_t n, float c)
{
    size_t i = 0;
#if ORVANE_PARTICLE_LANES
    const __m128 lanes = _mm_set1_ps(c);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(v + i, _mm_add_ps(_mm_loadu_ps(v + i), _mm_mul_ps(_mm_loadu_ps(w + i), lanes)));
#endif
    for (; i < n; ++i)
        v[i] += w[i] * c;
}

// v[i] *= c for every i < n.
inline void ScaleEach(float* v, size_t n, float c)
{
    size_t i = 0;
#if ORVANE_PARTICLE_LANES
    const __m128 lanes = _mm_set1_ps(c);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(v + i, _mm_mul_ps(_mm_loadu_ps(v + i), lanes));
#endif
    for (; i < n; ++i)
        v[i] *= c;
}

#if ORVANE_PARTICLE_LANES

// Four consecutive vectors as one register per axis.
struct VectorLanes {
    __m128 x;
    __m128 y;
    __m128 z;
};

// v[0 … 3] into lanes: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3 → x, y, z.
inline VectorLanes LoadLanes(const Vector3f* v)
{
    const float* f = &v->x;
    const __m128 a = _mm_loadu_ps(f);
    const __m128 b = _mm_loadu_ps(f + 4);
    const __m128 c = _mm_loadu_ps(f + 8);
    const __m128 b2b3c0c1 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 a1a1b0b0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1));
    const __m128 b3b3c2c2 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3));
    const __m128 a2a2b1b1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2));
    const __m128 c0c0c3c3 = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0));
    return {_mm_shuffle_ps(a, b2b3c0c1, _MM_SHUFFLE(3, 0, 3, 0)),
            _mm_shuffle_ps(a1a1b0b0, b3b3c2c2, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm_shuffle_ps(a2a2b1b1, c0c0c3c3, _MM_SHUFFLE(2, 0, 2, 0))};
}

// The inverse of LoadLanes.
inline void StoreLanes(Vector3f* v, const VectorLanes& l)
{
    float* f = &v->x;
    const __m128 x0x1y0y1 = _mm_shuffle_ps(l.x, l.y, _MM_SHUFFLE(1, 0, 1, 0));
    const __m128 z0z0x1x1 = _mm_shuffle_ps(l.z, l.x, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128 y1y1z1z1 = _mm_shuffle_ps(l.y, l.z, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 x2x2y2y2 = _mm_shuffle_ps(l.x, l.y, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 z2z2x3x3 = _mm_shuffle_ps(l.z, l.x, _MM_SHUFFLE(3, 3, 2, 2));
    const __m128 y3y3z3z3 = _mm_shuffle_ps(l.y, l.z, _MM_SHUFFLE(3, 3, 3, 3));
    _mm_storeu_ps(f, _mm_shuffle_ps(x0x1y0y1, z0z0x1x1, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(f + 4, _mm_shuffle_ps(y1y1z1z1, x2x2y2y2, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(f + 8, _mm_shuffle_ps(z2z2x3x3, y3y3z3z3, _MM_SHUFFLE(2, 0, 2, 0)));
}

inline VectorLanes AddLanes(const VectorLanes& a, const VectorLanes& b)
{
    return {_mm_add_ps(a.x, b.x), _mm_add_ps(a.y, b.y), _mm_add_ps(a.z, b.z)};
}

inline VectorLanes SubtractLanes(const VectorLanes& a, const VectorLanes& b)
{
    return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}

inline VectorLanes ScaleLanes(const VectorLanes& a, __m128 s)
{
    return {_mm_mul_ps(a.x, s), _mm_mul_ps(a.y, s), _mm_mul_ps(a.z, s)};
}

// x * x + y * y + z * z per lane, summed left to right as Dot sums.
inline __m128 SquaredLengthLanes(const VectorLanes& a)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, a.x), _mm_mul_ps(a.y, a.y)), _mm_mul_ps(a.z, a.z));
}

// mask ? a : b per lane.
inline __m128 SelectLanes(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

#endif
