#pragma once

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "Runtime/devices/RenderSurface.h"

// The record behind every surface handle of the OpenGL ES 2.0 device: a
// GL texture (the texture id's, from the native texture map), a renderbuffer
// or nothing behind it. Made and freed by the device only.
struct RenderSurfaceGLES20 : RenderSurfaceBase {
    uint8_t discardPending = 0;  // the contents need not be kept when rendering into it ends
    uint8_t clearOnBind = 0;     // cleared the next time it is bound
    GLuint renderbuffer = 0;
    // Colour: a render-texture format code; depth: 0 none, 1 16-bit, 2 24-bit.
    int32_t format = 0;
    int32_t dimension = 2;  // colour: 2 two-dimensional, 4 cube
    uint8_t stencilPacked = 0;  // depth: packed depth-stencil storage
    bool hostOwned = false;     // wraps the host's GL objects: never deleted by the device

    static RenderSurfaceGLES20* FromHandle(RenderSurfaceHandle handle)
    {
        return static_cast<RenderSurfaceGLES20*>(handle);
    }
};

// One render-target combination; the framebuffer cache holds one GL
// framebuffer per distinct key.
struct FramebufferKeyGLES20 {
    static constexpr int kMaxColors = 4;

    RenderSurfaceGLES20* colors[kMaxColors] = {};
    RenderSurfaceGLES20* depth = nullptr;
    int32_t colorCount = 1;
    int32_t mipLevel = 0;
    int32_t face = -1;

    auto Tie() const { return std::tie(colors[0], colors[1], colors[2], colors[3], depth, colorCount, mipLevel, face); }
    bool operator<(const FramebufferKeyGLES20& other) const { return Tie() < other.Tie(); }
    bool operator==(const FramebufferKeyGLES20& other) const { return Tie() == other.Tie(); }
    // Whether the surface is the depth or one of the first colorCount colours.
    bool Holds(const RenderSurfaceGLES20* surface) const
    {
        const auto used = colors + std::clamp(colorCount, 0, kMaxColors);
        return depth == surface || std::find(colors, used, surface) != used;
    }
};
