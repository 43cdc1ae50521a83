#pragma once

#include <initializer_list>

#include "Runtime/devices/gles/GLFunctions.h"

struct GraphicsCaps;

// The capability set-up both OpenGL ES devices share, run by each device's
// own set-up after its entry points are loaded: driver strings, GPU family
// flags, a few GL limits, the video-memory estimate and the flags that depend
// on the shared entry points (CurrentGlesEntryPoints). Prints the driver
// strings on the console, and the extension list when caps.printExtensions
// is set.
void InitCapsGLESShared(GraphicsCaps& caps);

// Whether the context has any of the extensions.
bool HasAnyGLExtension(std::initializer_list<const char*> names);
// The value of a GL limit; `fallback` when the query does not write it.
GLint QueryGLInteger(GLenum name, GLint fallback);
// The texture formats both versions take from the same extensions: the DXT
// family, BGRA, PVRTC and ATC.
void SetExtensionTextureFormatsGLES(GraphicsCaps& caps);
// Anisotropic filtering, the texture units (at most 32) and the texture,
// cube map and renderbuffer sizes of the context.
void SetTextureLimitsGLES(GraphicsCaps& caps);
