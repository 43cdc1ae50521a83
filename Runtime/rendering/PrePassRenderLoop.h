#pragma once

#include <cstdint>

#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/rendering/RenderObject.h"

class Camera;
class CameraRenderLoop;
class RenderTexture;
struct ActiveLight;
struct ActiveLights;
struct CullResults;
struct ShadowCullData;

// The light pre-pass (rendering path 2, deferred lighting): the opaque
// objects are drawn three times. The base pass writes their normals into a
// screen-sized texture while stamping per-pixel stencil bits; every visible
// light is then drawn as a shape (sphere, pyramid or screen quad) into a
// light buffer with "Hidden/Internal-PrePassLighting", the stencil bits
// choosing the pixels it may touch; the final pass draws the objects into
// the camera target, sampling the light buffer. Objects whose shader has no
// pre-pass sub-shader are handed back for the forward loop.
//
// Stencil bits of the base pass: 128 every pre-pass pixel; 64 dynamic (not
// lightmapped and, when probes are told apart, not probe-lit); 32 beyond the
// shadow distance; 16 free for the light volume marking; 8..1 the stencil
// slot of the object's layer (see LightLayerSlots).
//
// The LDR light buffer holds exp2(-light): it is cleared to white (no light)
// and every light multiplies its term in, the final pass decoding with
// -log2. The HDR buffer adds the light itself onto black.

// The order the pre-pass draws its objects in: sorting layer, sorting order,
// queue and lightmap index ascending, static batch key descending, material
// ascending, then near to far and distance sorting order descending.
void SortPrePassObjects(RenderObject* objects, size_t count);

// Stencil slots for the layers some light leaves out: the lowest such layer
// gets slot 3, the next 2, then 1 and 0; further layers get no slot (-1) but
// are counted.
struct LightLayerSlots {
    uint32_t mask = 0;
    int8_t slots[32] = {};
    int count = 0;

    void Build(uint32_t excludedLayers);
    int SlotOf(int layer) const { return layer >= 0 && layer < 32 ? slots[layer] : -1; }
};

// The reference the base pass stamps for one object.
int PrePassBaseStencilValue(bool lightmapped, bool probeLitApart, bool usesLightProbes, bool beyondShadowDistance,
                            int layerSlot);

// Stencil bits of the slotted layers a light's culling mask leaves out.
uint32_t LightExcludedLayerBits(uint32_t cullingMask, const LightLayerSlots& slots);

// How a light draws into the light buffer: the stencil bases of its passes
// (one or two) from its lightmapping mode (0 realtime, 1 auto, 2 baked) and
// whether the lightmaps are dual.
struct PrePassLightPasses {
    int count = 1;
    int bases[2] = {0, 0};
};
PrePassLightPasses GetPrePassLightPasses(int lightmappingMode, bool dualLightmaps);

// The stencil test of pass `passIndex` of a light: the state and reference.
// With `marking` the light volume was marked in bit 16 first, and the pass
// also clears that bit where it draws.
struct PrePassLightStencil {
    StencilSetup state;
    int reference = 0;
};
PrePassLightStencil GetPrePassLightStencil(int passIndex, int lightmappingMode, int base, uint32_t layerBits,
                                           bool marking);

// The shape a light draws with.
enum class PrePassLightShape { kQuad, kFineSphere, kCoarseSphere, kPyramid };
PrePassLightShape ChoosePrePassLightShape(const ActiveLight& light);

// The light's shadow type with the quality level's "shadows" setting
// applied: level 1 makes soft shadows hard.
int PrePassShadowType(int lightShadowType, int qualityShadows);

// Whether an object's bounds lie wholly beyond the shadow distance: view
// depth d, shadow distance s, `viewRow` the view matrix's third row.
bool IsBeyondShadowDistance(float viewDepth, float shadowDistance, const float viewRow[3], const Vector3f& extent);

// Where a shadowed light's map comes from: the light's shadow map rendered
// for the camera's receivers into a temporary of the pool, with the light's
// shadow matrices (and a directional light's cascade values) set on the
// device; or null, and the light is drawn unshadowed. Lightmapped renderers
// cast no real-time shadow unless dual lightmaps are in use.
RenderTexture* RenderPrePassShadowMap(const Camera& camera, const CullResults& scene, const ActiveLight& light,
                                      const MinMaxAABB& receivers);

// What a run of the loop leaves behind. Every texture lives in the loop's
// temporaries until the camera's render ends.
struct PrePassOutputs {
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    RenderTexture* mainLightShadowTexture = nullptr;
    bool depthTextureIsSeparate = false;
};

// Draws the opaque objects that have pre-pass sub-shaders; the others are
// appended to `leftovers` for the forward loop.
void DoPrePassLoop(CameraRenderLoop& loop, RenderObjectList& objects, RenderObjectList& leftovers,
                   PrePassOutputs& outputs, const ActiveLights& lights, bool linearLighting);

// The light-buffer size made when no light drew.
constexpr int kPrePassFallbackLightBufferSize = 16;
