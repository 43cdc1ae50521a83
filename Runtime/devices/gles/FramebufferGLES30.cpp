/*
 * Turns a framebuffer record into GL state: the binding, the draw buffer list and the invalidation
 * of discarded contents. The colour slots and then the depth surface are gathered into two local
 * arrays, and the discard bits are consumed on the way. GL is called only afterwards, with the
 * bind first because the other two calls act on the bound framebuffer.
 */
#include "Runtime/devices/gles/FramebufferGLES30.h"

#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/RenderSurfaceGLES30.h"

namespace {

// Takes the surface's discard bit: true when it was set.
bool TakeDiscard(RenderSurfaceGLES30& surface)
{
    const bool discard = (surface.DiscardFlags() & RenderSurfaceGLES30::kDiscardContents) != 0;
    // Clearing the bit makes a discard request count for one bind only.
    surface.DiscardFlags() &= ~RenderSurfaceGLES30::kDiscardContents;
    return discard;
}

}  // namespace

void BindFramebufferGLES30(FramebufferGLES30& framebuffer)
{
    const FramebufferKeyGLES30& key = framebuffer.key;
    const bool isDefault = framebuffer.name == 0;
    GLenum drawBuffers[FramebufferKeyGLES30::kMaxColors];
    // Two extra places hold depth and stencil, which one depth surface adds together.
    GLenum invalidate[FramebufferKeyGLES30::kMaxColors + 2];
    int drawCount = 0;
    int invalidateCount = 0;
    for (int slot = 0; slot < key.colorCount && slot < FramebufferKeyGLES30::kMaxColors; ++slot) {
        RenderSurfaceGLES30* color = key.colors[slot];
        if (color == nullptr) {
            // OpenGL ES allows only attachment i (or none) at position i.
            drawBuffers[slot] = GL_NONE;
            continue;
        }
        drawBuffers[slot] = GL_COLOR_ATTACHMENT0 + slot;
        // Slots 0 and 2 in use with 1 empty give a count of 3; empty slots after the last used one
        // are not counted.
        drawCount = slot + 1;
        if (TakeDiscard(*color))
            invalidate[invalidateCount++] = isDefault ? GL_COLOR : GL_COLOR_ATTACHMENT0 + slot;
    }
    if (key.depth != nullptr && !key.depth->IsDummy() && TakeDiscard(*key.depth)) {
        invalidate[invalidateCount++] = isDefault ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        invalidate[invalidateCount++] = isDefault ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    // The default framebuffer has one back buffer.
    if (isDefault && drawCount > 0) {
        drawBuffers[0] = GL_BACK;
        drawCount = 1;
    }
    const GLFunctions& gl = GL();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
    gl.glDrawBuffers(drawCount, drawBuffers);
    if (invalidateCount != 0)
        gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, invalidateCount, invalidate);
}
