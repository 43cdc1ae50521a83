#pragma once

#include "Runtime/devices/gles/GLFunctions.h"

// The name both OpenGL ES devices report a framebuffer status by:
// "COMPLETE", "INCOMPLETE_ATTACHMENT", "INCOMPLETE_MISSING_ATTACHMENT",
// "INCOMPLETE_DIMENSIONS", "UNSUPPORTED", else "unknown error".
const char* FramebufferStatusTextGLES(GLenum status);
