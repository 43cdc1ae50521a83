#pragma once

#include <GLES3/gl3.h>

#include "Runtime/devices/gles/FramebufferKeyGLES30.h"

// One cached framebuffer object and the surfaces it was built for. Name 0
// stands for the platform's default framebuffer.
struct FramebufferGLES30 {
    GLuint name = 0;
    // A framebuffer of the host's (registered with its name): the host deletes it.
    bool hostOwned = false;
    FramebufferKeyGLES30 key;

    RenderSurfaceGLES30* GetColor(int index) const { return key.colors[index]; }
    RenderSurfaceGLES30* GetDepth() const { return key.depth; }
};

// Binds the record to GL_FRAMEBUFFER and selects its colour attachments as
// draw buffers up to the last slot in use (GL_NONE for an empty slot, as
// OpenGL ES wants attachment i at position i; GL_BACK for name 0). Surfaces
// whose discard bit is set are invalidated now and the bit cleared
// (GL_COLOR, GL_DEPTH and GL_STENCIL for name 0; depth and stencil
// attachments for a depth surface that is not a dummy).
void BindFramebufferGLES30(FramebufferGLES30& framebuffer);
