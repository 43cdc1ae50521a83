#pragma once

#include <GLES3/gl3.h>

struct GraphicsCaps;

// The capability set-up of the OpenGL ES 3.0 device, run on the current
// context before the device is built. Thread that owns the GL context.

// Points the OpenGL ES 3.0 entry-point table at the core functions for
// queries, program binaries, uniform blocks and buffer mapping, clears its
// two multisampled-render-to-texture entries and makes it the current table.
void LoadGLES30CoreEntryPoints();
// Resolves the multisampled render-to-texture entry points of the IMG or the
// EXT extension (the IMG one first); false, with both entries cleared and
// the query enum 0, when neither is listed.
bool InitMultisampleRenderToTextureGLES30(GLenum& maxSamplesQuery);
// The core entry points, multisampling, the set-up both GL devices share, and
// the few values only OpenGL ES 3.0 fixes (attribute cap 11, half floats,
// program binaries, built-ins in uniform blocks, high fragment precision).
void InitCapsGLES30(GraphicsCaps& caps);
// InitCapsGLES30, then everything the device publishes: limits (texture
// units clamped to 1-32, at most 4 render targets), blend and stencil
// features, the texture formats the extensions allow and the render-texture
// formats (half-float targets with either float extension, float targets
// with "GL_EXT_color_buffer_float" only).
void InitCapsGLES30Device(GraphicsCaps& caps);
