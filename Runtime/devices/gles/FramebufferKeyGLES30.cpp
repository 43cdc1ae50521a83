/*
 * Orders framebuffer keys for a sorted map and tests whether a key uses a surface, looking only at
 * colour slots below the count.
 */
#include "Runtime/devices/gles/FramebufferKeyGLES30.h"

#include <algorithm>
#include <functional>

bool FramebufferKeyGLES30::operator<(const FramebufferKeyGLES30& other) const
{
    // The built-in < has no specified result for pointers to unrelated objects; std::less gives a
    // strict total order.
    const std::less<const RenderSurfaceGLES30*> less;
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    if (depth != other.depth)
        return less(depth, other.depth);
    if (face != other.face)
        return face < other.face;
    for (int i = 0; i < colorCount && i < kMaxColors; ++i)
        if (colors[i] != other.colors[i])
            return less(colors[i], other.colors[i]);
    return false;
}

bool FramebufferKeyGLES30::References(const RenderSurfaceGLES30* surface) const
{
    // Clamping keeps the search inside the array: a count of 6 searches 4 slots.
    const auto used = colors + std::clamp(colorCount, 0, kMaxColors);
    return depth == surface || std::find(colors, used, surface) != used;
}
