#pragma once

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/rendering/ShadowCasterCulling.h"

class Camera;
class GfxDevice;
class RenderTexture;
struct ActiveLight;
struct CullResults;
struct ShadowCullData;

// Drawing one light's shadow map: its size and format, the casters culled
// and collected for it, the light's view of them (cascades laid out in one
// texture for a directional light, six cube faces for a point light, one
// perspective view for a spot light) and the depth-only draw of their shadow
// caster passes. Main thread.

// Who asks for a map: the camera whose view is shadowed, its cull (renderer
// lists, replacement shader), the view's shadow record, the light and the
// bounds of the renderers that receive its shadow.
struct ShadowMapRequest {
    const Camera* camera = nullptr;
    const CullResults* scene = nullptr;
    const ShadowCullData* view = nullptr;
    const ActiveLight* light = nullptr;
    MinMaxAABB receiverBounds;
    // Lightmapped renderers throw no real-time shadow (forward rendering
    // without dual lightmaps there).
    bool excludeLightmapped = false;
};

// What the receivers need besides the texture: one world-to-shadow matrix
// per cascade (texture space of the cascade's tile; zero above the count),
// the split distances and the split spheres (centre, squared radius).
struct ShadowMapOutput {
    Matrix4x4f matrices[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1] = {};
    Vector4f splitSpheres[kMaxShadowCascades];
    int cascadeCount = 1;
};

// The light's shadow map as a temporary render texture the caller releases
// to the pool; null, without a message, for empty receivers, a point light
// on a device without cube render targets, a map the memory budget shrinks
// to 4 pixels or less, a texture that cannot be created, or no caster.
RenderTexture* RenderShadowMap(const ShadowMapRequest& request, ShadowMapOutput& out);

// Draws the casters whose mask has the cascade's bit with their shadow
// caster passes, sorted so parts of one material state and mesh batch
// together; the device's view and world matrices are kept.
void RenderCasters(int cascadeIndex, const ShadowCasters& casters, const ShadowCasterParts& parts,
                   const Matrix4x4f& cullWorldToClip, GfxDevice& device);

// Publishes the receivers' world-to-shadow matrices, one per cascade.
void SetShadowMatrices(const ShadowMapOutput& output, GfxDevice& device);
// Publishes the cascade values the receivers sample with besides the
// matrices: the split distances and the split spheres.
void SetCascadeShaderParams(const ShadowMapOutput& output, GfxDevice& device);
