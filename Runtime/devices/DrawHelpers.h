#pragma once

#include <cstdint>

#include "Runtime/devices/GfxDeviceTypes.h"

class ComputeBuffer;

// Draw services shared by every device, on the current device (nothing
// happens without one).

// Clears the current target with the device Clear when GraphicsCaps allows
// partial clears or the viewport covers the whole target; otherwise with a
// drawn quad (DrawClearQuad).
void GraphicsClear(uint32_t clearFlags, const float color[4], float depth, int stencil);

// Clears by drawing a quad with the built-in clear shader. This engine ships
// no built-in clear shader yet, so nothing is drawn.
void DrawClearQuad(uint32_t clearFlags, const float color[4]);

// An indirect procedural draw needs instancing and compute shaders in
// GraphicsCaps ("Can't do indirect Graphics.DrawProcedural" otherwise) and a
// buffer with a device handle ("Graphics.DrawProcedural with invalid buffer"
// otherwise). Compute buffers here have no device handle, so nothing is drawn.
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBuffer* argsBuffer, uint32_t argsOffset);
