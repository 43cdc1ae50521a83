#pragma once

// Which device implementation renders: the renderer type a device reports,
// and how the host's rendering API codes (2 OpenGL ES 2.0, 3 OpenGL ES 3.0,
// 4 Metal) map onto it.
enum class GfxRenderer : int {
    None = 4,  // no device answers to it: creation fails
    OpenGLES20 = 8,
    OpenGLES30 = 11,
    Metal = 16,
};

// The two OpenGL ES device layers that implement the host's OpenGL ES surface
// calls.
enum class GLESDeviceLayer : int {
    OpenGLES20,
    OpenGLES30,
};

// The renderer type for a rendering API code: 2, 3 and 4 as above, any other
// code None.
GfxRenderer RendererForApiCode(int apiCode);
// The rendering API code of a renderer type; 0 for None.
int ApiCodeForRenderer(GfxRenderer renderer);
// The OpenGL ES layer a surface call with this API code goes to: codes 1 and
// 2 the OpenGL ES 2.0 layer, every other code the OpenGL ES 3.0 layer.
GLESDeviceLayer GLESLayerForApiCode(int apiCode);
