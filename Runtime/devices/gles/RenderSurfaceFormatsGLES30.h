#pragma once

#include <GLES3/gl3.h>

// The GL formats of the OpenGL ES 3.0 device's render surfaces.

// A render-texture format's sized colour format (0 for the formats GL
// cannot render into; GL_RGBA8 above 19).
GLenum GetColorFormatGLES30(int renderTextureFormat);
// A depth-buffer format (0 none, 1 16-bit, 2 24-bit) as a depth texture's
// format and as a depth renderbuffer's (format 0 is a stencil-only buffer);
// 0 for any other value.
GLenum GetDepthTextureFormatGLES30(int depthFormat);
GLenum GetDepthRenderbufferFormatGLES30(int depthFormat);

// The pixel format and type OpenGL ES 3.0 pairs with a sized internal
// format; (0, 0) for an unknown one.
struct PixelFormatGLES30 {
    GLenum format;
    GLenum type;
};
PixelFormatGLES30 GetUnpackFormatAndTypeGLES30(GLenum internalFormat);

// The bound framebuffer's colour format by its channel bits: GL_RGBA4,
// GL_RGB5_A1, GL_RGB565, GL_RGB8 or GL_RGBA8; 0 for anything else.
GLenum GetCurrentFramebufferColorFormatGLES30();
