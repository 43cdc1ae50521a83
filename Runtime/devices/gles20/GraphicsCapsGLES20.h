#pragma once

#include <GLES3/gl3.h>

struct GraphicsCaps;

// The OpenGL ES 2.0 device's capabilities, filled from the current context
// before the device is built: its extension entry points and multisample
// flags (EntryPointsGLES20.h), limits, texture and render-texture formats
// (the small render formats by a framebuffer probe) and the driver quirks the
// device code reads. Thread that owns the GL context.
void InitCapsGLES20Device(GraphicsCaps& caps);

// Whether an 8 x 8 texture of this format completes a framebuffer with a
// 16-bit depth renderbuffer. The framebuffer and renderbuffer bindings are
// put back and every probe object deleted.
struct RenderTextureProbeGLES20 {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};
void ProbeRenderTextureFormatsGLES20(const RenderTextureProbeGLES20* probes, int count, bool* supported);
