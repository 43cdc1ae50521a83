#pragma once

#include "Runtime/devices/GfxDeviceTypes.h"

// The draw call of an immediate-mode batch on both OpenGL ES devices, over
// the vertex attributes already set: triangles, a triangle strip and lines
// draw their count of vertices; quads draw the whole quads among them
// through the quad index buffer, which the caller has bound. Returns the
// triangles or lines drawn, -1 for a type that is not drawn here.
int DrawImmediateBatchGLES(GfxPrimitiveType type, int count);
