/*
 * Translates between the host's API codes and the renderer types, and picks the OpenGL ES layer
 * for a surface call.
 */
#include "Runtime/devices/GfxRenderer.h"

namespace {

constexpr int kApiOpenGLES2 = 2;
constexpr int kApiOpenGLES3 = 3;
constexpr int kApiMetal = 4;

}  // namespace

GfxRenderer RendererForApiCode(int apiCode)
{
    switch (apiCode) {
    case kApiOpenGLES2:
        return GfxRenderer::OpenGLES20;
    case kApiOpenGLES3:
        return GfxRenderer::OpenGLES30;
    case kApiMetal:
        return GfxRenderer::Metal;
    default:
        return GfxRenderer::None;
    }
}

int ApiCodeForRenderer(GfxRenderer renderer)
{
    switch (renderer) {
    case GfxRenderer::OpenGLES20:
        return kApiOpenGLES2;
    case GfxRenderer::OpenGLES30:
        return kApiOpenGLES3;
    case GfxRenderer::Metal:
        return kApiMetal;
    case GfxRenderer::None:
        break;
    }
    return 0;
}

GLESDeviceLayer GLESLayerForApiCode(int apiCode)
{
    // Code 1 is accepted only here; RendererForApiCode answers None for it. Codes such as 0 or 4
    // (Metal) fall to the OpenGL ES 3.0 layer.
    return apiCode == 1 || apiCode == kApiOpenGLES2 ? GLESDeviceLayer::OpenGLES20 : GLESDeviceLayer::OpenGLES30;
}
