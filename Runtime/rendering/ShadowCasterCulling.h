#pragma once

#include <cstdint>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/memory/LabeledArray.h"

class Camera;
class GfxDevice;
class Material;
class Shader;
struct CullResults;
struct SceneNode;
struct ShadowCullData;
struct VisibleIndexList;

// The planes that bound the renderers able to throw a shadow into the
// shadowed part of a view, and the shadow fade values the shaders read.

constexpr int kMaxCasterCullPlanes = 10;

struct CasterCullPlanesRequest {
    const Plane* frustumPlanes = nullptr;  // left, right, bottom, top, near, far (normals inside)
    Matrix4x4f clipToWorld;                // maps the frustum's clip cube to world space
    Vector3f eye;                          // the camera position
    bool directional = false;
    // Directional: the light's forward direction; point and spot: its position.
    Vector3f light;
    // 1 = the frustum plane at that index is not copied (it still takes part
    // in silhouette edges).
    uint8_t planeMask[6] = {0, 0, 0, 0, 0, 0};
    // Edge end points are pulled along the line from the eye: near-side
    // corners by nearScale, far-side corners by farScale.
    float nearScale = 1.0f;
    float farScale = 1.0f;
};

// Writes at most kMaxCasterCullPlanes planes: the frustum planes facing the
// light (moved to contain a point or spot light that lies just outside), then
// the planes through the silhouette edges of the frustum as seen from the
// light. Returns the count.
int CalculateCasterCullPlanes(const CasterCullPlanesRequest& request, Plane outPlanes[kMaxCasterCullPlanes]);

// The culling sphere's factor for a camera: t = 1 - fov / 180, k = 0.4 t
// clamped to 0..0.4.
float ShadowCullingSphereFactor(const Camera& camera);

// Fills the shadow part of a camera's cull record: the shadow distance
// (camera far clip, at most the quality level's), the projection's clip
// distances, the culling matrix (rebuilt as a regular frustum when the
// camera's projection is off-centre), the six shadow planes (near at the
// camera's near clip, far at the shadow distance) and, under stable fit, the
// culling sphere (centre k x distance ahead, radius (1 - k) x distance).
void CalculateShadowCullData(const Camera& camera, const Vector3f& cameraPosition, ShadowCullData& out);

struct LightShadowFade {
    // x = 1 - strength; y = far clip / shadow distance; z = 1 / (0.2 x
    // distance); w = -(radius - 0.2 x distance) / (0.2 x distance): shadows
    // fade out over the last fifth of the shadow distance.
    Vector4f fade;
    // The fade sphere's centre and 1 when the stable-fit sphere is used.
    Vector4f fadeCentreAndType;
    bool usesCullSphere = false;
};

// The values of "_LightShadowData" and the fade centre for a light of the
// given strength, from the view's shadow distance, far clip and (under stable
// fit) culling sphere; close fit fades around the camera at the distance.
LightShadowFade CalculateLightShadowFade(const ShadowCullData& view, float strength);
// Writes the values into the device's "_LightShadowData" and
// "orvane_ShadowFadeCenterAndType".
void SetLightShadowFadeParams(const LightShadowFade& fade, GfxDevice& device);

// What caster culling needs of a shadow-casting light.
struct ShadowCasterLight {
    int type = 1;             // LightType (Light.h): spot, directional or point
    Matrix4x4f lightToWorld;  // rotation and position only, no scale
    float range = 10.0f;
    float spotAngle = 30.0f;  // degrees
    uint32_t cullingMask = 0xFFFFFFFFu;
};

// The light's candidate casters among the camera's five renderer lists (the
// cull record `scene`), kept in order in `out` (one list per renderer list,
// sized to it): boxes inside the caster planes of the shadowed view, of
// renderers that cast shadows on a layer both the light and the camera see,
// within the camera's layer cull distance; a point light's must touch its
// range, a spot light's its cone (in world space, then in the renderer's own
// space). With excludeLightmapped, lightmapped renderers are left out.
void CullShadowCasters(const ShadowCasterLight& light, const ShadowCullData& view, const CullResults& scene,
                       bool excludeLightmapped, VisibleIndexList out[]);

// A renderer that throws a shadow: its parts are [firstPart, endPart) of the
// part list; bit k of the cascade mask = drawn into cascade k.
struct ShadowCasterData {
    const SceneNode* node = nullptr;
    const AABB* worldBounds = nullptr;
    int firstPart = 0;
    int endPart = 0;
    uint32_t cascadeMask = 1;
};

// One material slot of a caster drawn with a shadow caster pass.
struct ShadowCasterPartData {
    int subMeshIndex = 0;
    Shader* shader = nullptr;  // the replacement shader or the material's
    int subShader = 0;
    Material* material = nullptr;
};

using ShadowCasters = LabeledArray<ShadowCasterData>;
using ShadowCasterParts = LabeledArray<ShadowCasterPartData>;

// Appends, for every node the lists kept, the material slots whose shader
// (or the camera's replacement, picked by its tag) has a shadow caster pass,
// and the caster when it has any. Empty slots are skipped. For a directional
// light the bounds of the casters inside the view's shadowed part grow
// `casterBounds`.
void CollectShadowCasterParts(bool directional, const ShadowCullData& view, const CullResults& scene,
                              const VisibleIndexList lists[], MinMaxAABB& casterBounds, ShadowCasters& casters,
                              ShadowCasterParts& parts);

// One cascade of a directional light's map, as the map's set-up found it.
struct ShadowCascadeInfo {
    bool isValid = false;
    Vector3f splitCentre;  // the split's bounding sphere
    float splitRadius = 0.0f;
    float splitNear = 0.0f;  // view distances the cascade covers
    float splitFar = 0.0f;
};

constexpr int kMaxShadowCascades = 4;

// Sets each caster's cascade mask to the cascades it can shadow into. Close
// fit with one cascade leaves every mask as collected. Otherwise every mask
// starts full; under stable fit a cascade whose split sphere, seen along the
// light, misses the caster's bounds is cleared; with several cascades so is
// one whose slice of the view (bounded through the light's silhouette) the
// bounds miss. lightToWorld gives the light's right (x), up (y) and forward
// (z) axes.
void AssignCasterCascades(ShadowCasters& casters, const ShadowCascadeInfo* cascades, int cascadeCount,
                          const Matrix4x4f& lightToWorld, const ShadowCullData& view, bool stableFit);

// One part to draw into a cascade, ordered by its key: high 32 bits the
// material's shadow caster state, then the low 16 bits of the renderer's
// mesh sort identifier, its transform type (2 bits) and the caster's depth
// in the view (14 bits), so parts that batch together sit together.
struct ShadowCasterSortRecord {
    uint64_t key = 0;
    int caster = 0;
    int part = 0;
};

using ShadowCasterSortRecords = LabeledArray<ShadowCasterSortRecord>;

// Fills `records` with the parts of the casters whose mask has the cascade's
// bit (renderers with changed transforms are brought up to date) and sorts
// them by key, ascending.
void BuildShadowCasterSortRecords(int cascadeIndex, const ShadowCasters& casters, const ShadowCasterParts& parts,
                                  const Matrix4x4f& cullWorldToClip, ShadowCasterSortRecords& records);
