#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define GAITWORK_FLOAT4_SSE2 1
#endif

namespace gaitwork {

// Four floats x, y, z, w processed as one four-lane vector (SSE2 on x86-64,
// plain lanes elsewhere). Every operation is lane by lane in a fixed order,
// so the vector and the scalar forms give the same bits; the folder's sources
// compile without multiply-add contraction for the same reason.
struct alignas(16) float4 {
#if GAITWORK_FLOAT4_SSE2
    __m128 v;
    float4() : v(_mm_setzero_ps()) {}
    explicit float4(__m128 value) : v(value) {}
    float4(float x, float y, float z, float w) : v(_mm_setr_ps(x, y, z, w)) {}
    explicit float4(float s) : v(_mm_set1_ps(s)) {}
    float operator[](int lane) const
    {
        switch (lane) {
            case 0: return _mm_cvtss_f32(v);
            case 1: return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
            case 2: return _mm_cvtss_f32(_mm_movehl_ps(v, v));
            default: return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
        }
    }
#else
    float v[4];
    float4() : v{0.0f, 0.0f, 0.0f, 0.0f} {}
    float4(float x, float y, float z, float w) : v{x, y, z, w} {}
    explicit float4(float s) : v{s, s, s, s} {}
    float operator[](int lane) const { return v[lane]; }
#endif
    float x() const { return (*this)[0]; }
    float y() const { return (*this)[1]; }
    float z() const { return (*this)[2]; }
    float w() const { return (*this)[3]; }

    static const char* GetTypeString() { return "float4"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        float lanes[4] = {x(), y(), z(), w()};
        transfer.Transfer(lanes[0], "x");
        transfer.Transfer(lanes[1], "y");
        transfer.Transfer(lanes[2], "z");
        transfer.Transfer(lanes[3], "w");
        *this = float4(lanes[0], lanes[1], lanes[2], lanes[3]);
    }
};
static_assert(sizeof(float4) == 16 && alignof(float4) == 16);

#if GAITWORK_FLOAT4_SSE2
inline float4 operator+(const float4& a, const float4& b) { return float4(_mm_add_ps(a.v, b.v)); }
inline float4 operator-(const float4& a, const float4& b) { return float4(_mm_sub_ps(a.v, b.v)); }
inline float4 operator*(const float4& a, const float4& b) { return float4(_mm_mul_ps(a.v, b.v)); }
inline float4 operator/(const float4& a, const float4& b) { return float4(_mm_div_ps(a.v, b.v)); }
inline float4 operator-(const float4& a) { return float4(_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))); }
inline float4 sqrt(const float4& a) { return float4(_mm_sqrt_ps(a.v)); }
// Lanes (a[I], a[J], a[K], a[L]).
template <int I, int J, int K, int L>
inline float4 shuffle(const float4& a)
{
    return float4(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(L, K, J, I)));
}
// Flips the sign of the lanes whose flag is set.
inline float4 flipsigns(const float4& a, bool x, bool y, bool z, bool w)
{
    const __m128 mask = _mm_setr_ps(x ? -0.0f : 0.0f, y ? -0.0f : 0.0f, z ? -0.0f : 0.0f, w ? -0.0f : 0.0f);
    return float4(_mm_xor_ps(a.v, mask));
}
// The sign bit of s copied onto 1.0 in every lane: +1 or -1 without a branch.
inline float4 signsplat(float s)
{
    const __m128 bit = _mm_and_ps(_mm_set1_ps(s), _mm_set1_ps(-0.0f));
    return float4(_mm_or_ps(_mm_set1_ps(1.0f), bit));
}
// a with its sign flipped in every lane where s is below zero (−0 is not).
inline float4 flipwhereneg(const float4& a, const float4& s)
{
    const __m128 negative = _mm_cmplt_ps(s.v, _mm_setzero_ps());
    return float4(_mm_xor_ps(a.v, _mm_and_ps(negative, _mm_set1_ps(-0.0f))));
}
// Four consecutive floats at any alignment.
inline float4 load4(const float* p) { return float4(_mm_loadu_ps(p)); }
inline void store4(float* p, const float4& a) { _mm_storeu_ps(p, a.v); }
// Rows a, b, c, d become columns: afterwards a holds the four x lanes, b the y, c the z, d the w.
inline void transpose4(float4& a, float4& b, float4& c, float4& d)
{
    _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v);
}
#else
inline float4 operator+(const float4& a, const float4& b) { return {a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}; }
inline float4 operator-(const float4& a, const float4& b) { return {a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}; }
inline float4 operator*(const float4& a, const float4& b) { return {a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}; }
inline float4 operator/(const float4& a, const float4& b) { return {a.v[0] / b.v[0], a.v[1] / b.v[1], a.v[2] / b.v[2], a.v[3] / b.v[3]}; }
inline float4 operator-(const float4& a) { return {-a.v[0], -a.v[1], -a.v[2], -a.v[3]}; }
inline float4 sqrt(const float4& a) { return {std::sqrt(a.v[0]), std::sqrt(a.v[1]), std::sqrt(a.v[2]), std::sqrt(a.v[3])}; }
template <int I, int J, int K, int L>
inline float4 shuffle(const float4& a) { return {a.v[I], a.v[J], a.v[K], a.v[L]}; }
inline float4 flipsigns(const float4& a, bool x, bool y, bool z, bool w)
{
    return {x ? -a.v[0] : a.v[0], y ? -a.v[1] : a.v[1], z ? -a.v[2] : a.v[2], w ? -a.v[3] : a.v[3]};
}
inline float4 signsplat(float s) { return float4(std::signbit(s) ? -1.0f : 1.0f); }
inline float4 load4(const float* p) { return {p[0], p[1], p[2], p[3]}; }
inline void store4(float* p, const float4& a) { std::memcpy(p, a.v, sizeof a.v); }
inline void transpose4(float4& a, float4& b, float4& c, float4& d)
{
    const float4 x(a.v[0], b.v[0], c.v[0], d.v[0]), y(a.v[1], b.v[1], c.v[1], d.v[1]);
    const float4 z(a.v[2], b.v[2], c.v[2], d.v[2]), w(a.v[3], b.v[3], c.v[3], d.v[3]);
    a = x;
    b = y;
    c = z;
    d = w;
}
inline float4 flipwhereneg(const float4& a, const float4& s)
{
    return {s.v[0] < 0.0f ? -a.v[0] : a.v[0], s.v[1] < 0.0f ? -a.v[1] : a.v[1], s.v[2] < 0.0f ? -a.v[2] : a.v[2],
            s.v[3] < 0.0f ? -a.v[3] : a.v[3]};
}
#endif

inline float4& operator+=(float4& a, const float4& b) { return a = a + b; }
inline float4& operator-=(float4& a, const float4& b) { return a = a - b; }
inline float4& operator*=(float4& a, const float4& b) { return a = a * b; }

// Four-lane dot product, summed as (x + y) + (z + w), in every lane.
inline float4 dotsplat(const float4& a, const float4& b)
{
    const float4 p = a * b;
    const float4 pairs = p + shuffle<1, 0, 3, 2>(p);  // (x + y, y + x, z + w, w + z)
    return pairs + shuffle<2, 3, 0, 1>(pairs);
}
inline float dot(const float4& a, const float4& b) { return dotsplat(a, b).x(); }
// Three-lane dot product, summed as (x + y) + z.
inline float dot3(const float4& a, const float4& b)
{
    const float4 p = a * b;
    return (p.x() + p.y()) + p.z();
}
// Cross product of the x, y, z lanes; w is 0.
inline float4 cross(const float4& a, const float4& b)
{
    const float4 c = shuffle<1, 2, 0, 3>(a) * shuffle<2, 0, 1, 3>(b) - shuffle<2, 0, 1, 3>(a) * shuffle<1, 2, 0, 3>(b);
    return float4(c.x(), c.y(), c.z(), 0.0f);
}
// Length from a squared length; a zero squared length gives 0.
inline float lengthfrom(float squared) { return squared > 0.0f ? std::sqrt(squared) : 0.0f; }
inline float length3(const float4& a) { return lengthfrom(dot3(a, a)); }

// All four lanes divided by the four-lane length (exactly rounded: the same
// bits on every processor, which an estimate instruction would not give).
inline float4 normalize(const float4& a)
{
    return a / sqrt(dotsplat(a, a));
}

inline bool bitequal(const float4& a, const float4& b)
{
    float la[4] = {a.x(), a.y(), a.z(), a.w()};
    float lb[4] = {b.x(), b.y(), b.z(), b.w()};
    return std::memcmp(la, lb, sizeof la) == 0;
}

} // namespace gaitwork
