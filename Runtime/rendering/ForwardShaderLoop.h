#pragma once

#include <cstdint>

#include "Runtime/rendering/RenderObject.h"

class CameraRenderLoop;
class RenderTexture;
struct ActiveLights;

// The forward loop: each render object drawn with its FORWARDBASE pass (main
// directional light, ambient, vertex lights, lightmap) and one FORWARDADD
// pass per pixel light; an object whose shader has no forward sub-shader
// falls back to its vertex-lit passes here. Pass items are sorted by the
// opaque or transparent forward order; consecutive draws of equal state
// share one pass set-up. In the opaque phase, when the device supports
// shadows (ShadowsSupportedByDevice) and the quality level has them, the
// shadow maps of the main directional light and of the shadowed pixel lights
// are drawn first for the receivers in shadow range; the base and additive
// passes then sample them ("_ShadowMapTexture" and the shadow keywords).
//
// `opaque` selects the opaque order and the shadow work; `prePassMode` marks
// the objects the light pre-pass could not draw; `clearCamera` clears the
// camera's target before the first draw.
void DoForwardShaderLoop(CameraRenderLoop& loop, RenderObjectList& objects, bool opaque, bool prePassMode,
                         RenderTexture* mainLightShadowTexture, const ActiveLights& lights, bool linearLighting,
                         bool clearCamera);

// Whether a pass takes part: all its required options present; in vertex-lit
// fallback light mode ALWAYS, VERTEX (unlightmapped), VERTEXLM (lightmapped,
// no RGBM) or VERTEXLMRGBM (lightmapped, RGBM); otherwise ALWAYS,
// FORWARDBASE, or FORWARDADD when the object has a pixel light.
bool ForwardPassFilter(uint32_t options, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbm,
                       bool vertexLitFallback, bool hasPixelLights);

// Whether this device can draw shadows: render textures, depth render
// textures, cube render targets and non-power-of-two render textures at
// shader level 20 or more, on a device that does not rule shadows out.
bool ShadowsSupportedByDevice();

// Whether RGBM-encoded lightmaps can be decoded: a programmable device with
// at least three texture units.
bool RGBMLightmapsSupported();
