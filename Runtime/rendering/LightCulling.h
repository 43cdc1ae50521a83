#pragma once

#include <cstdint>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"

class GfxDevice;
class Light;
struct CullResults;
struct SceneCullingParameters;

// What a camera's cull knows of its view when lights and shadow casters are
// culled: clip distances and culling mask, position, view
// direction, the near distance of the projection, the world-to-clip matrix,
// the shadowed range and, when the cull uses occlusion data, its results.
struct ShadowCullData {
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    Vector3f cameraPosition;
    Vector3f viewDirection{0.0f, 0.0f, -1.0f};
    float projNear = 0.3f;
    float projFar = 1000.0f;
    // The camera's world-to-clip matrix, and the one shadow casters are
    // culled through: the same, unless the camera's projection is not a
    // regular frustum through its position (then one rebuilt from its field
    // of view or size, aspect and clip distances).
    Matrix4x4f worldToClip;
    Matrix4x4f cullWorldToClip;
    float shadowDistance = 0.0f;
    // Left, right, bottom, top, near and far (at shadowDistance): the
    // shadowed part of the view.
    Plane shadowPlanes[6];
    bool useCullSphere = false;
    Vector3f cullSphereCentre;
    float cullSphereRadius = 0.0f;
    // The camera's cull results when they use occlusion (their occlusion
    // buffer drops hidden lights); null otherwise.
    const CullResults* occlusionResults = nullptr;
};

// Whether a box lies in the shadowed part of the view: at least partly in
// front of the shadow far plane, or, with the culling sphere, touching it.
bool IsInShadowRange(const ShadowCullData& view, const AABB& bounds);

// One light that survived a camera's light culling.
struct ActiveLight {
    Light* light = nullptr;
    // The light's entry among the shadow-casting lights, once shadows are
    // culled; null until then.
    int* shadowedLight = nullptr;
    bool mayCastShadows = false;
    // Kept with a screen rectangle; the deferred light pass draws only these.
    bool onScreen = false;
    int32_t lightmappingMode = 0;  // effective: Area 2, else "m_Lightmapping" when lightmapped, else 0
    uint32_t cullingMask = 0;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB worldBounds;
    Rectf screenRect;  // normalized viewport units
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t type = 0;
    // Kept only because it is close to the view.
    bool offScreen = false;
    float fade = 1.0f;
};

// A camera's active lights in five runs: directional (the main light first
// when there is one), on-screen spot, on-screen point, off-screen spot,
// off-screen point.
struct ActiveLights {
    enum Run { kDirectional = 0, kOnScreenSpot, kOnScreenPoint, kOffScreenSpot, kOffScreenPoint, kRunCount };

    LabeledArray<ActiveLight> lights{LabelAllocator<ActiveLight>(MemoryLabel::TempAlloc)};
    bool hasMainLight = false;
    int counts[kRunCount] = {};

    void Clear();
};

// Fills the active lights of one camera from the LightManager list. With
// occlusion results in the view, visible spot and point lights whose box or
// sphere the occlusion buffer reports hidden are dropped.
void CullLights(const SceneCullingParameters& parameters, const ShadowCullData& view, ActiveLights& out);

// Appends to `shadowed` the index of every directional or on-screen record
// that is on screen, may cast shadows and whose light has shadows, and points
// each such record at its entry. The entries are what shadow rendering walks.
void CollectShadowedLights(ActiveLights& lights, LabeledArray<int>& shadowed);

// What CullLightsForRenderer needs of one renderer.
struct LightCullRenderer {
    AABB worldBounds;
    AABB localBounds;
    Matrix4x4f worldMatrix;
    float invScale = 1.0f;
    int rendererType = 0;
    uint32_t layerMask = 0;
    bool excludeAutoLights = false;
    bool dualLightmaps = false;
};

// Appends to `indices` the indices of the active lights that reach the
// renderer, in the array's order. Cheap tests first: layer mask, box overlap,
// then the exact cone or sphere test in renderer space.
void CullLightsForRenderer(const ActiveLights& lights, const LightCullRenderer& renderer,
                           LabeledArray<int>& indices);

// The exact tests of one light against one renderer (box overlap already
// passed).
bool IsSpotLightCulledForRenderer(const Light& light, const LightCullRenderer& renderer);
bool IsPointLightCulledForRenderer(const Light& light, const LightCullRenderer& renderer);

// The light's volume on screen (normalized viewport units); false when empty.
bool CalculateLightScreenRect(const ShadowCullData& view, const Light& light, const Matrix4x4f& lightToWorld,
                              Rectf& rect);

// Scissoring to a light's rectangle: the rectangle in viewport pixels (plus
// the viewport's corner unless relative), rounded.
void SetLightScissorRect(const Rectf& rect, const Rectf& viewport, bool relative, GfxDevice& device);
void SetScissorEnabled(bool enabled, const int rect[4], GfxDevice& device);
