#pragma once

#include <GLES3/gl3.h>

struct GlesEntryPointTable;

// The OpenGL ES 3.0 device's own entry points in the shared table (the
// device's capability set-up runs these first). Thread that owns the GL
// context.

// Core OpenGL ES 3.0 functions that go through the table: occlusion
// queries, program binaries, uniform blocks and buffer mapping. The two
// multisampled render-to-texture entries are cleared.
void LoadGLES30CoreEntryPoints(GlesEntryPointTable& table);

// Multisampled rendering into textures: from
// "GL_IMG_multisampled_render_to_texture" when the driver lists it, else from
// "GL_EXT_multisampled_render_to_texture"; otherwise both entries are
// cleared. `available` tells whether one was found; `maxSamplesQuery` is the
// extension's maximum-sample query (0 without one).
void InitMultisampleRenderToTextureGLES30(GlesEntryPointTable& table, bool& available, GLenum& maxSamplesQuery);
