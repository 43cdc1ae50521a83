/*
 * Maps a framebuffer status code to a string literal for log messages, so callers have nothing to
 * free.
 */
#include "Runtime/devices/gles/FramebufferStatusGLES.h"

const char* FramebufferStatusTextGLES(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE: return "COMPLETE";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "UNSUPPORTED";
    // Codes without a case still get text, not null.
    default: return "unknown error";
    }
}
