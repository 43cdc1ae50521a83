#pragma once

#include <cstdint>

class RenderSurfaceGLES30;

// The identity of a render-target combination: up to four colour surfaces,
// a depth surface and the cube face. Colour slots at or past colorCount are
// ignored. Ordered by colour count, depth pointer, face, then the colour
// pointers in use; two keys are equal when neither is less.
struct FramebufferKeyGLES30 {
    static constexpr int kMaxColors = 4;

    int32_t colorCount = 0;
    RenderSurfaceGLES30* colors[kMaxColors] = {};
    RenderSurfaceGLES30* depth = nullptr;
    int32_t face = -1;  // -1: not a cube face

    bool operator<(const FramebufferKeyGLES30& other) const;
    bool operator==(const FramebufferKeyGLES30& other) const { return !(*this < other) && !(other < *this); }
    // The surface is one of the colours in use or the depth.
    bool References(const RenderSurfaceGLES30* surface) const;
};
