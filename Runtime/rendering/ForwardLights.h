#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/memory/LabeledArray.h"

class GfxDevice;
class Light;
struct ActiveLight;
struct ActiveLights;
struct VisibleNode;

// An active light's place in one object's lighting budget.
struct LightImportance {
    int index;
    float importance;
};

// One object's forward lighting, appended to the render loop's byte buffer
// and followed by pixelCount + vertexCount pointers to ActiveLight records
// (the pixel lights, then the vertex lights; a light faded out of the pixel
// lights can be both the last pixel and the first vertex light).
struct ForwardLightsBlock {
    float sh[27];  // coefficient k of channel c at 3k + c
    const ActiveLight* mainLight;
    int pixelCount;
    int vertexCount;
    float pixelFade;   // weight of the last pixel light
    float vertexFade;  // weight of the last vertex light

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetPixelLights() const { return GetLights(); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + pixelCount; }
};

// The inputs of BuildForwardLightsBlock beside the lights.
struct ForwardLightsInput {
    bool lightmapped = false;
    bool dualLightmaps = false;
    // The object is drawn with its vertex-lit pass: only a sorted light list.
    bool vertexLitForm = false;
    int pixelLightLimit = 0;
    // The sub-shader has no additive pass.
    bool noAdditiveLights = false;
    ColorRGBA ambient;  // already in the active colour space
};

// Importances of the listed lights for an object centred at the world bounds
// centre of `node`, largest first.
void SortLightsByImportance(const int* indices, int count, const ActiveLights& lights, const VisibleNode& node,
                            LightImportance* out);

// Appends one block for the object's run of light indices; answers its offset
// in the buffer.
size_t BuildForwardLightsBlock(const int* indices, int count, const ActiveLights& lights, const VisibleNode& node,
                               const ForwardLightsInput& input, LabeledArray<uint8_t>& buffer);

// Folds one light into the block's spherical harmonics with a weight.
void AddLightToSH(const VisibleNode& node, const Light& light, ForwardLightsBlock& block, float weight);

// The seven SH vectors of the device from 27 coefficients.
void SetSHConstants(const float sh[27], GfxDevice& device);
// Device state for the base pass of one object: SH, vertex lights and the
// main light.
void SetupForwardBaseLights(const ForwardLightsBlock& block, GfxDevice& device);
// Device state for one additive pass.
void SetupForwardAddLight(const Light& light, float fade, GfxDevice& device);
// Fixed-function lights for the vertex-lit path.
void SetupFixedFunctionLights(int count, const ActiveLight* const* lights, GfxDevice& device);
// Appends the light count and the sorted light pointers of one object for
// the vertex-lit loop; answers the offset.
size_t BuildVertexLitLightList(const int* indices, int count, const ActiveLights& lights, const VisibleNode& node,
                               LabeledArray<uint8_t>& buffer);
