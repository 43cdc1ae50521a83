#pragma once

#include <cstdint>

#include "Runtime/rendering/RenderObject.h"

class CameraRenderLoop;
struct ActiveLights;

// The vertex-lit loop: every render object drawn with its per-vertex passes
// (ALWAYS, VERTEX, VERTEXLM, VERTEXLMRGBM), its lights set as fixed-function
// device lights and, when lightmapped, its lightmap bound. No shadows. Pass
// items sort by the vertex-lit opaque or transparent order; an object with
// two passes never shares a set-up with the draw before it unless it is
// statically batched. `clearCamera` clears the camera's target first.
void DoVertexLitLoop(CameraRenderLoop& loop, RenderObjectList& objects, bool opaque, const ActiveLights& lights,
                     bool linearLighting, bool clearCamera);

// Whether a pass takes part: all its required options present and light mode
// ALWAYS, VERTEX (unlightmapped), VERTEXLM (lightmapped, no RGBM) or
// VERTEXLMRGBM (lightmapped, RGBM).
bool VertexLitPassFilter(uint32_t options, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbm);
