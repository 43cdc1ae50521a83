#include "Runtime/geometry/lines/StripBuildState.h"

#include <cmath>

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

void GrowBounds(Vector3f* bounds, const Vector3f& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] < bounds[0][axis])
            bounds[0][axis] = p[axis];
        if (p[axis] > bounds[1][axis])
            bounds[1][axis] = p[axis];
    }
}

} // namespace

ColorRGBA32 SampleColorGradient(const ColorRGBA32* keys, uint32_t position)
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

void BuildStripVertices(StripBuildState& state, const Vector3f* points, size_t count)
{
    if (count < 2)
        return;
    const Matrix4x4f& view = state.viewMatrix;
    const float last = float(count - 1);
    Vector3f next = view.MultiplyPoint3(points[0]);
    Vector3f direction;
    StripVertex* out = state.vertices;
    for (size_t i = 0; i < count; ++i) {
        const Vector3f p = next;
        if (i + 1 < count) {
            next = view.MultiplyPoint3(points[i + 1]);
            direction = p - next;
        }
        float sx = p.y * direction.z - p.z * direction.y;
        float sy = p.z * direction.x - p.x * direction.z;
        const float length = std::sqrt(sx * sx + sy * sy);
        if (length > 0.0f) {
            sx /= length;
            sy /= length;
        }
        const float t = float(i) / last;
        const float half = ((1.0f - t) * state.startWidth + t * state.endWidth) * 0.5f;
        const float ox = half * sx, oy = half * sy;
        const ColorRGBA32 color = state.gradient != nullptr
                                      ? SampleColorGradient(state.gradient, uint32_t(t * 262143.0f))
                                      : LerpColor(state.startColor, state.endColor, t);
        *out++ = StripVertex{Vector3f(p.x - ox, p.y - oy, p.z), color, t, 1.0f};
        *out++ = StripVertex{Vector3f(p.x + ox, p.y + oy, p.z), color, t, 0.0f};
        if (state.bounds != nullptr)
            GrowBounds(state.bounds, points[i]);
    }
}
