#include "Runtime/geometry/lines/StripBuildState.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

ColorRGBA32 LerpColor(ColorRGBA32 a, ColorRGBA32 b, float t)
{
    auto channel = [t](uint8_t x, uint8_t y) -> uint8_t {
        const float c = (1.0f - t) * (float(x) / 255.0f) + t * (float(y) / 255.0f);
        if (!(c >= 0.0f))
            return 0;
        if (c > 1.0f)
            return 255;
        return uint8_t(c * 255.0f + 0.5f);
    };
    return ColorRGBA32(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()),
                       channel(a.Alpha(), b.Alpha()));
}

// Two channels per integer operation: red and blue in the low mask, green
// and alpha in the high one, each blended by the 8-bit fraction.
inline ColorRGBA32 BlendGradientKeys(const ColorRGBA32* keys, uint32_t position)
{
    const uint32_t k = position >> 16;
    const uint32_t f = (position >> 8) & 255u;
    const uint32_t c0 = keys[k].rgba;
    const uint32_t c1 = keys[k + 1].rgba;
    const uint32_t low = ((c0 & 0x00FF00FFu) + ((((c1 & 0x00FF00FFu) - (c0 & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    const uint32_t high =
        ((c0 & 0xFF00FF00u) + ((((c1 >> 8) & 0x00FF00FFu) - ((c0 & 0xFF00FF00u) >> 8)) * f)) & 0xFF00FF00u;
    return ColorRGBA32(low | high);
}

// One block of points on their way to vertices, an array per quantity so
// that the arithmetic runs four points at a time: view-space positions (of
// the block's points and the one after them), the direction to the next
// point, t and the offset from the line to the left side.
struct StripBlock {
    static constexpr size_t kPoints = 64;
    alignas(16) float x[kPoints + 1];
    alignas(16) float y[kPoints + 1];
    alignas(16) float z[kPoints + 1];
    alignas(16) float dx[kPoints];
    alignas(16) float dy[kPoints];
    alignas(16) float dz[kPoints];
    alignas(16) float t[kPoints];
    alignas(16) float offsetX[kPoints];
    alignas(16) float offsetY[kPoints];
};

// BlendGradientKeys's terms for the four key pairs of a gradient, each in
// every lane: the first key's red-blue and green-alpha channels and their
// spans to the next key. Made once a strip, so that four points between the
// same two keys are blended with no key read.
struct GradientSpans {
#if defined(__SSE2__)
    __m128i low[4], high[4], lowSpan[4], highSpan[4];
#endif
};

GradientSpans MakeGradientSpans(const ColorRGBA32* gradient)
{
    GradientSpans spans;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const uint32_t c0 = gradient[k].rgba, c1 = gradient[k + 1].rgba;
        spans.low[k] = _mm_set1_epi32(int32_t(c0 & 0x00FF00FFu));
        spans.high[k] = _mm_set1_epi32(int32_t(c0 & 0xFF00FF00u));
        spans.lowSpan[k] = _mm_set1_epi32(int32_t((c1 & 0x00FF00FFu) - (c0 & 0x00FF00FFu)));
        spans.highSpan[k] = _mm_set1_epi32(int32_t(((c1 >> 8) & 0x00FF00FFu) - ((c0 & 0xFF00FF00u) >> 8)));
    }
#else
    (void)gradient;
#endif
    return spans;
}

#if defined(__SSE2__)
// a × f per 32-bit lane, modulo 2^32, for fractions f below 256 given in
// both 16-bit halves of their lane: the low halves' 32-bit products and the
// high half's low 16 bits, from two 16-bit multiplies.
__m128i MultiplyByFraction(__m128i a, __m128i f16)
{
    return _mm_add_epi32(_mm_mullo_epi16(a, f16), _mm_slli_epi32(_mm_mulhi_epu16(a, f16), 16));
}
#endif

// What stays the same over all points of one strip.
struct StripParameters {
    size_t lastIndex;
    float step; // 1 / lastIndex: t of point i is i × step
    float startHalf;
    float endHalf;
    const ColorRGBA32* gradient; // or none: the end colours blended by t
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    GradientSpans spans; // of the gradient, when there is one
};

// Point j of the block as its two vertices, the left one (v = 1) first,
// coloured at its t.
void WritePoint(const StripBlock& b, size_t j, const StripParameters& s, StripVertex* out)
{
    const float t = b.t[j], ox = b.offsetX[j], oy = b.offsetY[j];
    const float x = b.x[j], y = b.y[j], z = b.z[j];
    const ColorRGBA32 color = s.gradient != nullptr ? BlendGradientKeys(s.gradient, uint32_t(t * 262143.0f))
                                                    : LerpColor(s.startColor, s.endColor, t);
    out[0] = StripVertex{Vector3f(x - ox, y - oy, z), color, t, 1.0f};
    out[1] = StripVertex{Vector3f(x + ox, y + oy, z), color, t, 0.0f};
}

#if defined(__SSE2__)
// The gradient colours at t × 262143 of four points: BlendGradientKeys's
// integer steps lane by lane.
__m128i GradientColors(__m128 t, const ColorRGBA32* gradient, const GradientSpans& spans)
{
    const __m128i lowMask = _mm_set1_epi32(0x00FF00FF), highMask = _mm_set1_epi32(int32_t(0xFF00FF00u));
    // t lies in [0, 1]: the truncating conversion to int32 is the one to uint32.
    const __m128i position = _mm_cvttps_epi32(_mm_mul_ps(t, _mm_set1_ps(262143.0f)));
    const __m128i key = _mm_srli_epi32(position, 16);
    const __m128i f = _mm_and_si128(_mm_srli_epi32(position, 8), _mm_set1_epi32(255));
    const __m128i f16 = _mm_or_si128(f, _mm_slli_epi32(f, 16));
    __m128i low, high, lowSpan, highSpan;
    const uint32_t firstKey = uint32_t(_mm_cvtsi128_si32(key));
    if (firstKey < 4 && _mm_movemask_epi8(_mm_cmpeq_epi32(key, _mm_set1_epi32(int32_t(firstKey)))) == 0xFFFF) {
        low = spans.low[firstKey];
        high = spans.high[firstKey];
        lowSpan = spans.lowSpan[firstKey];
        highSpan = spans.highSpan[firstKey];
    } else {
        // Points on both sides of a key: each lane reads its own pair.
        alignas(16) uint32_t keys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(keys), key);
        const __m128i c0 = _mm_setr_epi32(int32_t(gradient[keys[0]].rgba), int32_t(gradient[keys[1]].rgba),
                                          int32_t(gradient[keys[2]].rgba), int32_t(gradient[keys[3]].rgba));
        const __m128i c1 = _mm_setr_epi32(int32_t(gradient[keys[0] + 1].rgba), int32_t(gradient[keys[1] + 1].rgba),
                                          int32_t(gradient[keys[2] + 1].rgba), int32_t(gradient[keys[3] + 1].rgba));
        low = _mm_and_si128(c0, lowMask);
        high = _mm_and_si128(c0, highMask);
        lowSpan = _mm_sub_epi32(_mm_and_si128(c1, lowMask), low);
        highSpan = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(c1, 8), lowMask), _mm_srli_epi32(high, 8));
    }
    const __m128i blendedLow =
        _mm_and_si128(_mm_add_epi32(low, _mm_srli_epi32(MultiplyByFraction(lowSpan, f16), 8)), lowMask);
    const __m128i blendedHigh = _mm_and_si128(_mm_add_epi32(high, MultiplyByFraction(highSpan, f16)), highMask);
    return _mm_or_si128(blendedLow, blendedHigh);
}

// The end colours blended by t, for four points.
__m128i BlendedEndColors(__m128 t, const StripParameters& s)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, t);
    return _mm_setr_epi32(int32_t(LerpColor(s.startColor, s.endColor, lanes[0]).rgba),
                          int32_t(LerpColor(s.startColor, s.endColor, lanes[1]).rgba),
                          int32_t(LerpColor(s.startColor, s.endColor, lanes[2]).rgba),
                          int32_t(LerpColor(s.startColor, s.endColor, lanes[3]).rgba));
}
#endif

// The n points of the block as vertex pairs, coloured as they are written;
// returns the end of what was written. The four-lane steps do the
// operations of WritePoint in the same order, so both give the same bits.
StripVertex* WriteVertices(const StripBlock& b, size_t n, const StripParameters& s, StripVertex* out)
{
    static_assert(sizeof(StripVertex) == 6 * sizeof(float) && offsetof(StripVertex, color) == 12,
                  "a point's two vertices are twelve floats: x y z colour u v, twice");
    size_t j = 0;
#if defined(__SSE2__)
    const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    for (; j + 4 <= n; j += 4, out += 8) {
        const __m128 x = _mm_load_ps(b.x + j), y = _mm_load_ps(b.y + j), z = _mm_load_ps(b.z + j);
        const __m128 t = _mm_load_ps(b.t + j), ox = _mm_load_ps(b.offsetX + j), oy = _mm_load_ps(b.offsetY + j);
        const __m128 color = _mm_castsi128_ps(s.gradient != nullptr ? GradientColors(t, s.gradient, s.spans)
                                                                    : BlendedEndColors(t, s));

        // The rows of each transposed set are the three quarters of one point's
        // vertex pair: (x y z colour)(u v x y)(z colour u v).
        __m128 a0 = _mm_sub_ps(x, ox), a1 = _mm_sub_ps(y, oy), a2 = z, a3 = color;
        __m128 b0 = t, b1 = one, b2 = _mm_add_ps(x, ox), b3 = _mm_add_ps(y, oy);
        __m128 c0 = z, c1 = color, c2 = t, c3 = zero;
        _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
        _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
        float* f = &out->position.x;
        _mm_storeu_ps(f, a0);
        _mm_storeu_ps(f + 4, b0);
        _mm_storeu_ps(f + 8, c0);
        _mm_storeu_ps(f + 12, a1);
        _mm_storeu_ps(f + 16, b1);
        _mm_storeu_ps(f + 20, c1);
        _mm_storeu_ps(f + 24, a2);
        _mm_storeu_ps(f + 28, b2);
        _mm_storeu_ps(f + 32, c2);
        _mm_storeu_ps(f + 36, a3);
        _mm_storeu_ps(f + 40, b3);
        _mm_storeu_ps(f + 44, c3);
    }
#endif
    for (; j < n; ++j, out += 2)
        WritePoint(b, j, s, out);
    return out;
}

// The lowest and highest corner of the points seen so far, per axis.
struct Bounds {
#if defined(__SSE2__)
    // One running minimum and maximum per lane, folded together at the end.
    __m128 lowX, lowY, lowZ, highX, highY, highZ;
#endif
    Vector3f low, high;
};

#if defined(__SSE2__)
// Four consecutive points as one register per axis:
// x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3 → x, y, z.
void LoadFourPoints(const Vector3f* p, __m128& x, __m128& y, __m128& z)
{
    const float* f = &p->x;
    const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);
    x = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 3, 2)), _MM_SHUFFLE(3, 0, 3, 0));
    y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)), _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)),
                       _MM_SHUFFLE(2, 0, 2, 0));
    z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)), _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)),
                       _MM_SHUFFLE(2, 0, 2, 0));
}

// r + a × x + b × y + c × z, summed in the order Matrix4x4f::MultiplyPoint3 sums.
__m128 TransformAxis(const float* m, __m128 x, __m128 y, __m128 z)
{
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[0]), x), _mm_mul_ps(_mm_set1_ps(m[4]), y)),
                                 _mm_mul_ps(_mm_set1_ps(m[8]), z)),
                      _mm_set1_ps(m[12]));
}
#endif

// View-space positions of points[k] into slots k of the block, for
// k0 <= k < end; every point read grows the bounds.
void TransformPoints(StripBlock& b, const Matrix4x4f& view, const Vector3f* points, size_t k0, size_t end,
                     Bounds& bounds)
{
    size_t k = k0;
#if defined(__SSE2__)
    const float* m = view.m_Data;
    for (; k + 4 <= end; k += 4) {
        __m128 x, y, z;
        LoadFourPoints(points + k, x, y, z);
        _mm_storeu_ps(b.x + k, TransformAxis(m, x, y, z));
        _mm_storeu_ps(b.y + k, TransformAxis(m + 1, x, y, z));
        _mm_storeu_ps(b.z + k, TransformAxis(m + 2, x, y, z));
        bounds.lowX = _mm_min_ps(x, bounds.lowX);
        bounds.lowY = _mm_min_ps(y, bounds.lowY);
        bounds.lowZ = _mm_min_ps(z, bounds.lowZ);
        bounds.highX = _mm_max_ps(x, bounds.highX);
        bounds.highY = _mm_max_ps(y, bounds.highY);
        bounds.highZ = _mm_max_ps(z, bounds.highZ);
    }
#endif
    for (; k < end; ++k) {
        const Vector3f& p = points[k];
        const Vector3f v = view.MultiplyPoint3(p);
        b.x[k] = v.x;
        b.y[k] = v.y;
        b.z[k] = v.z;
        bounds.low = Vector3f(std::min(bounds.low.x, p.x), std::min(bounds.low.y, p.y), std::min(bounds.low.z, p.z));
        bounds.high =
            Vector3f(std::max(bounds.high.x, p.x), std::max(bounds.high.y, p.y), std::max(bounds.high.z, p.z));
    }
}

Bounds StartBounds(const Vector3f* corners)
{
    Bounds bounds;
    bounds.low = corners[0];
    bounds.high = corners[1];
#if defined(__SSE2__)
    bounds.lowX = _mm_set1_ps(corners[0].x);
    bounds.lowY = _mm_set1_ps(corners[0].y);
    bounds.lowZ = _mm_set1_ps(corners[0].z);
    bounds.highX = _mm_set1_ps(corners[1].x);
    bounds.highY = _mm_set1_ps(corners[1].y);
    bounds.highZ = _mm_set1_ps(corners[1].z);
#endif
    return bounds;
}

void FinishBounds(const Bounds& bounds, Vector3f* corners)
{
    Vector3f low = bounds.low, high = bounds.high;
#if defined(__SSE2__)
    alignas(16) float lanes[6][4];
    _mm_store_ps(lanes[0], bounds.lowX);
    _mm_store_ps(lanes[1], bounds.lowY);
    _mm_store_ps(lanes[2], bounds.lowZ);
    _mm_store_ps(lanes[3], bounds.highX);
    _mm_store_ps(lanes[4], bounds.highY);
    _mm_store_ps(lanes[5], bounds.highZ);
    for (int lane = 0; lane < 4; ++lane) {
        low = Vector3f(std::min(low.x, lanes[0][lane]), std::min(low.y, lanes[1][lane]), std::min(low.z, lanes[2][lane]));
        high = Vector3f(std::max(high.x, lanes[3][lane]), std::max(high.y, lanes[4][lane]),
                        std::max(high.z, lanes[5][lane]));
    }
#endif
    corners[0] = low;
    corners[1] = high;
}

// d[j] = v[j] - v[j + 1] for j < n.
void ComputeDirections(StripBlock& b, size_t n)
{
    size_t j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= n; j += 4) {
        _mm_store_ps(b.dx + j, _mm_sub_ps(_mm_load_ps(b.x + j), _mm_loadu_ps(b.x + j + 1)));
        _mm_store_ps(b.dy + j, _mm_sub_ps(_mm_load_ps(b.y + j), _mm_loadu_ps(b.y + j + 1)));
        _mm_store_ps(b.dz + j, _mm_sub_ps(_mm_load_ps(b.z + j), _mm_loadu_ps(b.z + j + 1)));
    }
#endif
    for (; j < n; ++j) {
        b.dx[j] = b.x[j] - b.x[j + 1];
        b.dy[j] = b.y[j] - b.y[j + 1];
        b.dz[j] = b.z[j] - b.z[j + 1];
    }
}

// t, and the offset to the left side: the side across the line as the
// camera sees it (view position × direction, z dropped), scaled to half the
// width at t. A side of length 0 stays 0. One square root and one division
// a point; the four-lane loop does the same operations in the same order as
// the one-point loop, so both give the same bits.
void ComputeOffsets(StripBlock& b, size_t begin, size_t n, const StripParameters& s)
{
    size_t j = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 step = _mm_set1_ps(s.step), startHalf = _mm_set1_ps(s.startHalf), endHalf = _mm_set1_ps(s.endHalf);
    const __m128i lastIndex = _mm_set1_epi32(int32_t(s.lastIndex));
    for (; j + 4 <= n; j += 4) {
        const __m128i i = _mm_add_epi32(_mm_set1_epi32(int32_t(begin + j)), _mm_setr_epi32(0, 1, 2, 3));
        const __m128 beforeLast = _mm_castsi128_ps(_mm_cmplt_epi32(i, lastIndex));
        const __m128 t = _mm_or_ps(_mm_and_ps(beforeLast, _mm_mul_ps(_mm_cvtepi32_ps(i), step)),
                                   _mm_andnot_ps(beforeLast, one));
        const __m128 half = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, t), startHalf), _mm_mul_ps(t, endHalf));
        const __m128 x = _mm_load_ps(b.x + j), y = _mm_load_ps(b.y + j), z = _mm_load_ps(b.z + j);
        const __m128 dx = _mm_load_ps(b.dx + j), dy = _mm_load_ps(b.dy + j), dz = _mm_load_ps(b.dz + j);
        const __m128 sx = _mm_sub_ps(_mm_mul_ps(y, dz), _mm_mul_ps(z, dy));
        const __m128 sy = _mm_sub_ps(_mm_mul_ps(z, dx), _mm_mul_ps(x, dz));
        const __m128 lengthSquared = _mm_add_ps(_mm_mul_ps(sx, sx), _mm_mul_ps(sy, sy));
        const __m128 hasLength = _mm_cmpgt_ps(lengthSquared, zero);
        const __m128 scale = _mm_or_ps(_mm_and_ps(hasLength, _mm_div_ps(half, _mm_sqrt_ps(lengthSquared))),
                                       _mm_andnot_ps(hasLength, half));
        _mm_store_ps(b.t + j, t);
        _mm_store_ps(b.offsetX + j, _mm_mul_ps(scale, sx));
        _mm_store_ps(b.offsetY + j, _mm_mul_ps(scale, sy));
    }
#endif
    for (; j < n; ++j) {
        const size_t i = begin + j;
        const float t = i < s.lastIndex ? float(int32_t(i)) * s.step : 1.0f;
        const float half = (1.0f - t) * s.startHalf + t * s.endHalf;
        const float sx = b.y[j] * b.dz[j] - b.z[j] * b.dy[j];
        const float sy = b.z[j] * b.dx[j] - b.x[j] * b.dz[j];
        const float lengthSquared = sx * sx + sy * sy;
        const float scale = lengthSquared > 0.0f ? half / std::sqrt(lengthSquared) : half;
        b.t[j] = t;
        b.offsetX[j] = scale * sx;
        b.offsetY[j] = scale * sy;
    }
}

} // namespace

ColorRGBA32 SampleColorGradient(const ColorRGBA32* keys, uint32_t position)
{
    return BlendGradientKeys(keys, position);
}

void BuildStripVertices(StripBuildState& state, const Vector3f* points, size_t count)
{
    if (count < 2)
        return;
    // Everything the loops read from the state is copied out first: the
    // vertex writes could otherwise alias it and force a reload per point.
    const Matrix4x4f view = state.viewMatrix;
    const StripParameters parameters{count - 1,
                                     1.0f / float(count - 1),
                                     state.startWidth * 0.5f,
                                     state.endWidth * 0.5f,
                                     state.gradient,
                                     state.startColor,
                                     state.endColor,
                                     state.gradient != nullptr ? MakeGradientSpans(state.gradient) : GradientSpans()};

    // Bounds grow on a copy, not through the state's pointer.
    const Vector3f noCorners[2] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    Bounds bounds = StartBounds(state.bounds != nullptr ? state.bounds : noCorners);
    StripBlock block;
    StripVertex* out = state.vertices;
    float carriedDirection[3] = {0.0f, 0.0f, 0.0f};
    for (size_t begin = 0; begin < count; begin += StripBlock::kPoints) {
        const size_t n = std::min(StripBlock::kPoints, count - begin);
        const bool hasNext = begin + n < count;
        // Slot 0 already holds this block's first point: the last block's
        // point after its own.
        TransformPoints(block, view, points + begin, begin == 0 ? 0 : 1, n + (hasNext ? 1 : 0), bounds);
        if (!hasNext) {
            block.x[n] = block.x[n - 1];
            block.y[n] = block.y[n - 1];
            block.z[n] = block.z[n - 1];
        }
        ComputeDirections(block, n);
        if (!hasNext) {
            // The last point keeps the direction of the one before it.
            const size_t j = n - 1;
            block.dx[j] = j > 0 ? block.dx[j - 1] : carriedDirection[0];
            block.dy[j] = j > 0 ? block.dy[j - 1] : carriedDirection[1];
            block.dz[j] = j > 0 ? block.dz[j - 1] : carriedDirection[2];
        }
        ComputeOffsets(block, begin, n, parameters);
        out = WriteVertices(block, n, parameters, out);
        carriedDirection[0] = block.dx[n - 1];
        carriedDirection[1] = block.dy[n - 1];
        carriedDirection[2] = block.dz[n - 1];
        block.x[0] = block.x[n];
        block.y[0] = block.y[n];
        block.z[0] = block.z[n];
    }
    if (state.bounds != nullptr)
        FinishBounds(bounds, state.bounds);
}
