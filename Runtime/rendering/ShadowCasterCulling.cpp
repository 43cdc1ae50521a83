/*
 * Finds the renderers that can cast a shadow into the view and prepares them for drawing.
 * CalculateShadowCullData describes the shadowed part of the camera's view, and CullShadowCasters
 * combines it with a light to fill index lists. CollectShadowCasterParts expands those into
 * casters with ranges of parts, AssignCasterCascades sets their cascade masks, and
 * BuildShadowCasterSortRecords orders the parts of one cascade. The steps run in that order, as
 * each reads what earlier ones left. CalculateLightShadowFade derives shader values from the same
 * view data.
 */
#include "Runtime/rendering/ShadowCasterCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/core/math/FrustumGeometry.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/SceneNode.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"

namespace {

// The values index the frustum plane arrays, the plane masks and the rows of kClipDirections, so
// all of them must keep this order.
enum FrustumSide { kLeft = 0, kRight = 1, kBottom = 2, kTop = 3, kNear = 4, kFar = 5 };

// Side planes in ring order around the view axis.
constexpr int kSideRing[4] = {kLeft, kBottom, kRight, kTop};

// Each plane's direction in clip space; a corner is the sum of three.
constexpr float kClipDirections[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// The output being filled while edges are added. Count goes on from the frustum planes already
// written, and out needs room for kMaxCasterCullPlanes.
struct EdgeContext {
    const CasterCullPlanesRequest& request;
    Plane* out;
    int count;
};

// Returns the world position of the corner where three frustum planes meet, one from each opposing
// pair, in whatever order they are given. Left, bottom and near add up to clip (-1, -1, -1).
Vector3f CornerOf(const CasterCullPlanesRequest& request, int a, int b, int c)
{
    float clip[3];
    for (int axis = 0; axis < 3; ++axis)
        clip[axis] = kClipDirections[a][axis] + kClipDirections[b][axis] + kClipDirections[c][axis];
    const Matrix4x4f& m = request.clipToWorld;
    float world[4];
    for (int row = 0; row < 4; ++row)
        world[row] = m.Get(row, 0) * clip[0] + m.Get(row, 1) * clip[1] + m.Get(row, 2) * clip[2] + m.Get(row, 3);
    // A corner with w near zero has no finite position; the world origin is returned instead of
    // dividing by it.
    if (std::fabs(world[3]) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f corner(world[0] / world[3], world[1] / world[3], world[2] / world[3]);
    const bool nearSide = clip[2] < 0.0f;
    // Slides the corner along its ray from the eye, which changes the depth but not the direction.
    // With a shadow distance of 50 and a projection far of 1000 the far scale is 0.05, and a far
    // corner ends up at depth 50.
    const float scale = nearSide ? request.nearScale : request.farScale;
    return request.eye + (corner - request.eye) * scale;
}

// The plane through the edge p0-p1 that holds the light's direction (or the
// light), turned to the side of the two frustum planes sharing the edge.
void AddEdgePlane(EdgeContext& context, const Vector3f& p0, const Vector3f& p1, int planeA, int planeB)
{
    // Dropping an edge when the output is full is harmless to the result: fewer planes reject
    // fewer casters, so none that matters is lost.
    if (context.count >= kMaxCasterCullPlanes)
        return;
    const CasterCullPlanesRequest& request = context.request;
    Vector3f edge = p1 - p0;
    const float edgeLength = Magnitude(edge);
    // Two coinciding corners give a zero edge, whose cross product is zero too, and the length
    // check below then drops it.
    edge = edgeLength > 0.0f ? edge / edgeLength : Vector3f(0.0f, 0.0f, 0.0f);
    // The sign does not matter here, since the finished plane is turned inwards below.
    const Vector3f towardLight = request.directional ? request.light : request.light - p0;
    const Vector3f cross = Cross(edge, towardLight);
    const float crossLength = Magnitude(cross);
    // An edge parallel to a directional light spans no plane; for a point or
    // spot light a light on the edge's line leaves no plane either (its
    // normal would be undefined).
    if (request.directional ? crossLength < 0.001f : crossLength <= 0.0f)
        return;
    Plane plane(cross / crossLength, 0.0f);
    // Chosen so that p0 lies on the plane: Dot(normal, p0) + distance is 0.
    plane.distance = -Dot(plane.normal, p0);
    const Vector3f inward = request.frustumPlanes[planeA].normal + request.frustumPlanes[planeB].normal;
    // Frustum normals point into the view, so their sum gives the side to keep. Normal and
    // distance are negated together, which leaves the plane where it is and swaps only its sides.
    if (Dot(plane.normal, inward) < 0.0f) {
        plane.normal = -plane.normal;
        plane.distance = -plane.distance;
    }
    context.out[context.count++] = plane;
}

}  // namespace

// Builds the volume in which a caster can throw a shadow into the frustum. It keeps the frustum
// planes through which light leaves and opens the others towards the light, then closes the volume
// with planes through the silhouette edges between the two groups. The return value is the number
// of planes written, at most kMaxCasterCullPlanes.
int CalculateCasterCullPlanes(const CasterCullPlanesRequest& request, Plane outPlanes[kMaxCasterCullPlanes])
{
    bool facing[6];
    bool usable[6];
    EdgeContext context{request, outPlanes, 0};
    for (int i = 0; i < 6; ++i) {
        Plane plane = request.frustumPlanes[i];
        bool used;
        if (request.directional) {
            // For light going straight down, the bottom plane's inward normal (0, 1, 0) gives -1,
            // so it is kept: what lies below the view shadows only things further down. The top
            // plane gives 1 and is left out, so casters above the view survive.
            facing[i] = Dot(plane.normal, request.light) < 0.0f;
            usable[i] = true;
            used = facing[i];
        } else {
            const float h = plane.GetDistanceToPoint(request.light);
            // With the light on the inner side of a plane, whatever lies beyond that plane casts
            // away from the view. The small tolerance counts a light just outside as inside.
            facing[i] = h > -0.01f;
            // Within 0.01 of a plane the light lies nearly in it, and edges of such a plane are
            // not used for silhouettes.
            usable[i] = h <= -0.01f || h >= 0.01f;
            used = facing[i];
            // Moves the plane out until it touches the light. At h = -0.004 the distance grows by
            // 0.004 and the light is exactly on the plane.
            if (used && h < 0.0f)
                plane.distance -= h;
        }
        // A masked plane is not written, but its facing is still needed by the silhouette tests
        // below.
        if (used && !request.planeMask[i]) {
            outPlanes[context.count++] = plane;
            if (context.count == kMaxCasterCullPlanes)
                return context.count;
        }
    }

    // An edge is on the silhouette when just one of its two planes is kept.
    auto silhouette = [&](int a, int b) { return facing[a] != facing[b] && usable[a] && usable[b]; };

    // Handles the four edges that run from near to far. Neighbours in the ring always share such
    // an edge, and the modulo joins top back to left.
    for (int r = 0; r < 4; ++r) {
        const int a = kSideRing[r];
        const int b = kSideRing[(r + 1) % 4];
        if (request.planeMask[a] || !silhouette(a, b))
            continue;
        AddEdgePlane(context, CornerOf(request, a, b, kFar), CornerOf(request, a, b, kNear), a, b);
    }
    // Handles the four edges around the near plane and the four around the far plane. Only the
    // cap's own mask is checked, so a masked side can still supply an edge, which is what the
    // cascades rely on.
    for (int cap : {kNear, kFar}) {
        if (request.planeMask[cap])
            continue;
        for (int r = 0; r < 4; ++r) {
            const int b = kSideRing[r];
            if (!silhouette(cap, b))
                continue;
            const int next = kSideRing[(r + 1) % 4];
            // Adding 3 modulo 4 steps back one place in the ring without going negative. The edge
            // of the cap with side b ends at the corners with b's two neighbours.
            const int previous = kSideRing[(r + 3) % 4];
            AddEdgePlane(context, CornerOf(request, cap, b, next), CornerOf(request, cap, b, previous), cap, b);
        }
    }
    return context.count;
}

// Gives how far along the shadow distance the culling sphere's centre sits, from 0.4 at a field of
// view of 0 down to 0 at 180. At 60 degrees t is 2/3 and the factor about 0.267.
float ShadowCullingSphereFactor(const Camera& camera)
{
    const float t = 1.0f - camera.GetFieldOfView() / 180.0f;
    if (t < 0.0f)
        return 0.0f;
    return t > 1.0f ? 0.4f : 0.4f * t;
}

namespace {

// Whether every far corner lies where its near corner, pushed out from the
// eye by far / near, lands: a frustum through the camera's position.
bool IsRegularFrustum(const Matrix4x4f& clipToWorld, const Vector3f& eye, float projNear, float projFar)
{
    // The far / near ratio below needs a positive near distance, so a projection without one
    // counts as irregular.
    if (projNear <= 0.0f)
        return false;
    Vector3f corners[8];
    ExtractFrustumCorners(clipToWorld, corners);
    for (int i = 0; i < 4; ++i) {
        // Near corner i pairs with far corner i + 4.
        const Vector3f extrapolated = eye + (corners[i] - eye) * (projFar / projNear);
        // Both sides are squared, so 0.01 allows an error of a tenth of the distance between the
        // near and far corner.
        if (SqrMagnitude(extrapolated - corners[i + 4]) > 0.01f * SqrMagnitude(corners[i + 4] - corners[i]))
            return false;
    }
    return true;
}

}  // namespace

// Fills everything later steps need to know about the camera, so they do not read it again.
// Without loaded quality settings the shadow distance becomes 0.
void CalculateShadowCullData(const Camera& camera, const Vector3f& cameraPosition, ShadowCullData& out)
{
    QualitySettings* quality = QualitySettingsIfLoaded();
    const float qualityDistance = quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    out.nearClip = camera.GetNear();
    out.farClip = camera.GetFar();
    out.cullingMask = camera.GetCullingMask();
    out.cameraPosition = cameraPosition;
    out.viewDirection = camera.CameraToWorldMatrix().MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    const float length = Magnitude(out.viewDirection);
    // A camera matrix that collapses the view axis gives a zero direction instead of a division by
    // almost nothing.
    out.viewDirection = length > 1e-5f ? out.viewDirection / length : Vector3f(0.0f, 0.0f, 0.0f);
    // Shadows never reach past the far clip distance: a setting of 150 with a far clip of 100
    // gives 100.
    out.shadowDistance = std::min(out.farClip, qualityDistance);
    out.projNear = camera.GetProjectionNear();
    out.projFar = camera.GetProjectionFar();
    out.worldToClip = camera.WorldToClipMatrix();
    out.cullWorldToClip = out.worldToClip;

    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertGeneral(out.worldToClip, clipToWorld);
    // Corner scaling from the eye works only when the projection's corners lie on rays through the
    // eye. A perspective camera whose matrix breaks that, such as one with a tilted near plane,
    // gets a plain projection for culling, while worldToClip keeps the camera's own. Orthographic
    // cameras are exempt because their corner rays are parallel and would fail the test.
    if (!camera.GetOrthographic() && !IsRegularFrustum(clipToWorld, cameraPosition, out.projNear, out.projFar)) {
        Matrix4x4f projection;
        projection.MakePerspective(camera.GetFieldOfView(), camera.GetAspect(), out.nearClip, out.farClip);
        projection *= camera.ViewMatrix();
        out.cullWorldToClip = projection;
    }

    ExtractFrustumPlanes(out.cullWorldToClip, out.shadowPlanes);
    const Vector3f& forward = out.viewDirection;
    // Replaces the extracted near and far planes with ones square to the view direction. A point
    // at depth d is d - nearClip inside the first and shadowDistance - d inside the second, so at
    // a shadow distance of 50 a point at depth 30 is 20 inside the far one.
    out.shadowPlanes[4] = Plane(forward, -Dot(forward, cameraPosition) - out.nearClip);
    out.shadowPlanes[5] = Plane(-forward, Dot(forward, cameraPosition) + out.shadowDistance);

    out.useCullSphere = false;
    out.cullSphereCentre = Vector3f(0.0f, 0.0f, 0.0f);
    // Without a sphere the radius is so large that it excludes nothing.
    out.cullSphereRadius = 1e15f;
    if (quality != nullptr && quality->GetCurrent().shadowProjection == 1) {
        const float k = ShadowCullingSphereFactor(camera);
        out.cullSphereCentre = cameraPosition + forward * (k * out.shadowDistance);
        // Centre offset and radius add up to the shadow distance, so the sphere touches its end on
        // the view axis. With a factor of 0.267 and a distance of 50 the centre is about 13.3
        // ahead and the radius about 36.7.
        out.cullSphereRadius = (1.0f - k) * out.shadowDistance;
        out.useCullSphere = true;
    }
}

// Packs the fade as a line over the distance d from the centre: d * z + w is 0 where the fade
// starts and 1 at the radius. The band in between is a fifth of the shadow distance.
LightShadowFade CalculateLightShadowFade(const ShadowCullData& view, float strength)
{
    LightShadowFade result;
    const float distance = view.shadowDistance;
    const Vector3f centre = view.useCullSphere ? view.cullSphereCentre : view.cameraPosition;
    const float radius = view.useCullSphere ? view.cullSphereRadius : distance;
    result.fade.x = 1.0f - strength;
    // The radius is at least 0.6 of the distance, so a positive radius also means a positive
    // distance and the divisions are defined.
    if (radius > 0.0f) {
        const float band = 0.2f * distance;
        result.fade.y = view.farClip / distance;
        result.fade.z = 1.0f / band;
        // For a distance of 50 without a sphere the band is 10, z is 0.1 and w is -4: the line
        // gives 0 at 40 and 1 at 50.
        result.fade.w = -(radius - band) / band;
    } else {
        result.fade.y = std::numeric_limits<float>::infinity();
        result.fade.z = 0.0f;
        // With no shadow distance the line is 1 everywhere, so shadows are fully faded at any
        // depth.
        result.fade.w = 1.0f;
    }
    result.fadeCentreAndType = Vector4f(centre.x, centre.y, centre.z, view.useCullSphere ? 1.0f : 0.0f);
    result.usesCullSphere = view.useCullSphere;
    return result;
}

namespace {

// The spot light's cone as a projection: perspective over the spot angle
// (near 0.0001, far the range) looking down the light's +z.
Matrix4x4f SpotWorldToClip(const ShadowCasterLight& light)
{
    Matrix4x4f projection;
    projection.MakePerspective(light.spotAngle, 1.0f, 0.0001f, light.range);
    // The perspective matrix looks down -z while the light looks down +z, so z is flipped before
    // the world-to-light matrix is applied.
    projection.ScaleAxes(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToLight;
    Matrix4x4f::InvertAffine(light.lightToWorld, worldToLight);
    projection *= worldToLight;
    return projection;
}

// The per-renderer tests for one light. It refers to the caller's light, view and camera
// parameters, so it must not outlive the CullShadowCasters call that creates it.
struct CasterTest {
    const ShadowCasterLight& light;
    const ShadowCullData& view;
    const SceneCullingParameters& camera;
    bool excludeLightmapped;
    uint32_t layerMask;
    Vector3f lightPosition;
    Matrix4x4f spotWorldToClip;
    Plane spotPlanes[6];

    // A layer distance of 0 means no limit. The layer indexes the distance array directly, so it
    // must already be known to lie in 0 to 31, as Keeps makes sure.
    bool WithinLayerDistance(int layer, const AABB& bounds) const
    {
        const float distance = camera.layerCullDistances[layer];
        if (distance == 0.0f)
            return true;
        // The spherical mode measures from the camera to the centre of the bounds, so a large box
        // may be dropped while its near side is within the distance.
        if (camera.layerCullMode == kLayerCullSpherical)
            return SqrMagnitude(bounds.m_Center - view.cameraPosition) <= distance * distance;
        // Otherwise the limit is a plane square to the view direction, and a box passes as long as
        // part of it is nearer than the distance.
        const Plane limit(-view.viewDirection, Dot(view.viewDirection, view.cameraPosition) + distance);
        return IntersectAABBPlanes(bounds, &limit, 1);
    }

    // The light's own reach in world space, the cheapest test that rejects
    // most renderers: a point light's sphere, a spot light's frustum.
    bool InLightReach(const AABB& bounds) const
    {
        if (light.type == kLightPoint)
            return IntersectAABBSphere(bounds, lightPosition, light.range);
        if (light.type == kLightSpot)
            return IntersectAABBFrustum(bounds, spotPlanes);
        return true;
    }

    // The spot cone in the renderer's own space (the world test passed).
    bool InSpotCone(BaseRenderer& renderer) const
    {
        // Taking the clip matrix times the renderer's world matrix gives planes in local space.
        // The local box fits a rotated renderer more closely than its world bounds, so this
        // rejects renderers the world test lets through.
        const TransformInfo& info = renderer.GetTransformInfo();
        Matrix4x4f localToClip = spotWorldToClip;
        localToClip *= info.worldMatrix;
        Plane localPlanes[6];
        ExtractFrustumPlanes(localToClip, localPlanes);
        return IntersectAABBFrustum(info.localAABB, localPlanes);
    }

    // Runs after the bounds tests, from cheap to costly: the spot cone needs a matrix product and
    // new planes, so it comes last.
    bool Keeps(const SceneNode& node, const AABB& bounds) const
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || node.disabled || !renderer->GetCastShadows())
            return false;
        if (excludeLightmapped && renderer->GetLightmapIndex() != BaseRenderer::kNoLightmap)
            return false;
        // The range check has to precede both the shift and the array lookup in
        // WithinLayerDistance.
        if (node.layer < 0 || node.layer > 31 || (layerMask & (1u << node.layer)) == 0)
            return false;
        if (!WithinLayerDistance(node.layer, bounds))
            return false;
        return light.type != kLightSpot || InSpotCone(*renderer);
    }
};

}  // namespace

// Writes, for each renderer list, the indices of the nodes that can cast into the view. They refer
// to the lists in scene.renderers, so they hold only as long as those lists are unchanged.
void CullShadowCasters(const ShadowCasterLight& light, const ShadowCullData& view, const CullResults& scene,
                       bool excludeLightmapped, VisibleIndexList out[])
{
    const bool directional = light.type == kLightDirectional;
    CasterCullPlanesRequest request;
    request.frustumPlanes = view.shadowPlanes;
    Matrix4x4f::InvertGeneral(view.cullWorldToClip, request.clipToWorld);
    request.eye = view.cameraPosition;
    request.directional = directional;
    // For a directional light this is the direction it shines in, otherwise its position.
    // InLightReach uses the same value as a point, which it does only for point and spot lights.
    request.light = directional ? Normalize(light.lightToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f)))
                                : light.lightToWorld.GetPosition();
    // The corners come from the projection's far plane and are pulled in to the shadow distance,
    // so the edge planes match the far plane of shadowPlanes.
    request.farScale = view.projFar > 0.0f ? view.shadowDistance / view.projFar : 1.0f;
    Plane planes[kMaxCasterCullPlanes];
    const int planeCount = CalculateCasterCullPlanes(request, planes);

    CasterTest test{light, view, scene.parameters, excludeLightmapped,
                    light.cullingMask & scene.parameters.cullingMask, request.light, Matrix4x4f(), {}};
    // The spot matrix and planes are filled only for spot lights, and the tests read them only for
    // those.
    if (light.type == kLightSpot) {
        test.spotWorldToClip = SpotWorldToClip(light);
        ExtractFrustumPlanes(test.spotWorldToClip, test.spotPlanes);
    }
    for (int list = 0; list < kRendererListCount; ++list) {
        const RendererCullData& renderers = scene.renderers[list];
        VisibleIndexList& output = out[list];
        // Room for every renderer is made up front, because the loop below writes indices without
        // checking the capacity.
        if (output.GetCapacity() < renderers.count)
            output.Reserve(renderers.count);
        int count = 0;
        // Bounds-only tests first, the light's reach before the planes: the
        // renderer itself is touched only by the few that pass.
        for (int i = 0; i < renderers.count; ++i) {
            const AABB& bounds = renderers.bounds[i];
            if (test.InLightReach(bounds) && IntersectAABBPlanes(bounds, planes, planeCount) &&
                test.Keeps(renderers.nodes[i], bounds))
                output.indices[count++] = i;
        }
        output.count = count;
    }
}

namespace {

// The shader and sub-shader a material slot casts its shadow with; false when
// it casts none.
bool ResolveCasterShader(const CullResults& scene, Material& material, Shader*& shader, int& subShader)
{
    Shader* own = material.GetShader();
    if (scene.replacementShader == nullptr) {
        if (own == nullptr)
            return false;
        shader = own;
        subShader = own->GetActiveSubShaderIndex();
    } else {
        shader = scene.replacementShader;
        subShader = 0;
        // Without a replacement tag the material's own shader is not consulted, so a material
        // lacking one still casts with sub-shader 0. With a tag, a lacking shader, tag or matching
        // sub-shader means no shadow.
        if (scene.hasReplacementTag) {
            const Tintscript::CompiledShader* compiled = own != nullptr ? own->GetCompiledShader() : nullptr;
            const int32_t value = compiled != nullptr ? compiled->FindTag(scene.replacementTagID, true) : -1;
            if (value < 0)
                return false;
            subShader = shader->GetSubShaderWithTagValue(scene.replacementTagID, value);
            if (subShader < 0)
                return false;
        }
    }
    return shader->GetShadowCasterPass(subShader) != nullptr;
}

}  // namespace

// Appends to casters and parts without clearing them. A caster names its parts by index range,
// which stays right when the parts array grows, but holds pointers into the scene's nodes and
// bounds, which must stay in place.
void CollectShadowCasterParts(bool directional, const ShadowCullData& view, const CullResults& scene,
                              const VisibleIndexList lists[], MinMaxAABB& casterBounds, ShadowCasters& casters,
                              ShadowCasterParts& parts)
{
    for (int list = 0; list < kRendererListCount; ++list) {
        const RendererCullData& renderers = scene.renderers[list];
        for (int k = 0; k < lists[list].count; ++k) {
            const int index = lists[list].indices[k];
            const SceneNode& node = renderers.nodes[index];
            const AABB& bounds = renderers.bounds[index];
            BaseRenderer* renderer = node.renderer;
            if (renderer == nullptr)
                continue;
            // Only casters that are inside the shadowed view themselves widen casterBounds. Those
            // outside still cast but do not stretch the bounds, and for other light types the
            // bounds are left as they came in.
            const bool inShadowedView = directional && IntersectAABBFrustum(bounds, view.shadowPlanes);
            const int firstPart = static_cast<int>(parts.size());
            const int slotCount = renderer->GetMaterialCount();
            for (int slot = 0; slot < slotCount; ++slot) {
                Material* material = renderer->GetMaterial(slot).Resolve();
                if (material == nullptr)
                    continue;
                ShadowCasterPartData part;
                if (!ResolveCasterShader(scene, *material, part.shader, part.subShader))
                    continue;
                part.subMeshIndex = renderer->GetSubsetIndex(slot);
                part.material = material;
                parts.push_back(part);
            }
            const int endPart = static_cast<int>(parts.size());
            // A caster owns the half-open range from firstPart to endPart: starting at 5 with two
            // usable slots gives 5 to 7. With no usable slot it is not recorded.
            if (endPart == firstPart)
                continue;
            // The mask starts with only the first cascade set, which is already right for a light
            // without a split; AssignCasterCascades replaces it otherwise.
            casters.push_back(ShadowCasterData{&node, &bounds, firstPart, endPart, 1u});
            if (inShadowedView)
                casterBounds = MinMaxAABB::Encapsulate(casterBounds, MinMaxAABB(bounds));
        }
    }
}

namespace {

struct CascadePlanes {
    Plane planes[kMaxCasterCullPlanes];
    int count = 0;
};

// The caster planes of one slice of the view: the shadowed view's planes with
// the near and far terms moved to the split, the side planes never copied,
// the near plane left out for the first cascade and the far for the last.
void CalculateCascadePlanes(const ShadowCascadeInfo& cascade, int index, int cascadeCount,
                            const Vector3f& lightForward, const ShadowCullData& view, CascadePlanes& out)
{
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = view.shadowPlanes[i];
    planes[kNear].distance += cascade.splitNear - view.nearClip;
    // Moves the far plane in to the end of the slice. With a shadow distance of 50 and a split at
    // 20 the distance drops by 30, and points past depth 20 fall outside.
    planes[kFar].distance += cascade.splitFar - view.shadowDistance;
    CasterCullPlanesRequest request;
    request.frustumPlanes = planes;
    Matrix4x4f::InvertGeneral(view.cullWorldToClip, request.clipToWorld);
    request.eye = view.cameraPosition;
    request.directional = true;
    request.light = lightForward;
    // Masking the sides also skips the edges between them. They still pair with the near and far
    // planes for silhouette edges.
    for (int side : kSideRing)
        request.planeMask[side] = 1;
    request.planeMask[kNear] = index == 0 ? 1 : 0;
    request.planeMask[kFar] = index == cascadeCount - 1 ? 1 : 0;
    request.nearScale = view.projNear > 0.0f ? cascade.splitNear / view.projNear : 1.0f;
    // Brings the projection's far corners to the split: 20 / 1000 scales them by 0.02 along their
    // rays.
    request.farScale = view.projFar > 0.0f ? cascade.splitFar / view.projFar : 1.0f;
    out.count = CalculateCasterCullPlanes(request, out.planes);
}

}  // namespace

void AssignCasterCascades(ShadowCasters& casters, const ShadowCascadeInfo* cascades, int cascadeCount,
                          const Matrix4x4f& lightToWorld, const ShadowCullData& view, bool stableFit)
{
    // An unusable count leaves the masks as CollectShadowCasterParts set them.
    if (cascadeCount < 1 || cascadeCount > kMaxShadowCascades)
        return;
    // A single cascade without stable fitting has nothing to separate, and the initial mask of 1
    // already selects it.
    if (!stableFit && cascadeCount == 1)
        return;
    const Vector3f right = lightToWorld.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
    const Vector3f up = lightToWorld.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f forward = Normalize(lightToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f)));

    CascadePlanes planes[kMaxShadowCascades];
    float centreX[kMaxShadowCascades];
    float centreY[kMaxShadowCascades];
    for (int k = 0; k < cascadeCount; ++k) {
        if (cascadeCount > 1)
            CalculateCascadePlanes(cascades[k], k, cascadeCount, forward, view, planes[k]);
        centreX[k] = Dot(cascades[k].splitCentre, right);
        centreY[k] = Dot(cascades[k].splitCentre, up);
    }

    // One bit per cascade: four cascades give binary 1111. The tests below only clear bits.
    const uint32_t all = (1u << cascadeCount) - 1u;
    for (ShadowCasterData& caster : casters) {
        const AABB& bounds = *caster.worldBounds;
        uint32_t mask = all;
        if (stableFit) {
            const float x = Dot(bounds.m_Center, right);
            const float y = Dot(bounds.m_Center, up);
            // Half the box's diagonal, the radius of a sphere around it, so the test holds for a
            // box turned any way.
            const float reach = Magnitude(bounds.m_Extent);
            for (int k = 0; k < cascadeCount; ++k) {
                if (!cascades[k].isValid)
                    continue;
                const float dx = x - centreX[k];
                const float dy = y - centreY[k];
                const float limit = cascades[k].splitRadius + reach;
                // Compares positions across the light's direction only, so a caster far up the
                // light still counts. With a split radius of 10 and a reach of 2 the limit is 12;
                // offsets of 9 and 9 give 162 against 144 and clear the bit.
                if (dx * dx + dy * dy > limit * limit)
                    mask &= ~(1u << k);
            }
        }
        if (cascadeCount > 1) {
            for (int k = 0; k < cascadeCount; ++k)
                if ((mask & (1u << k)) != 0 && !IntersectAABBPlanes(bounds, planes[k].planes, planes[k].count))
                    mask &= ~(1u << k);
        }
        // The mask may end as 0; such a caster stays in the list but gets no sort record for any
        // cascade.
        caster.cascadeMask = mask;
    }
}

namespace {

// z / w of the point through the matrix, as 14 bits: below 0 gives 0, above
// 1 the largest value.
uint32_t CasterDepthBits(const Matrix4x4f& worldToClip, const Vector3f& p)
{
    const float z = worldToClip.Get(2, 0) * p.x + worldToClip.Get(2, 1) * p.y + worldToClip.Get(2, 2) * p.z +
                    worldToClip.Get(2, 3);
    const float w = worldToClip.Get(3, 0) * p.x + worldToClip.Get(3, 1) * p.y + worldToClip.Get(3, 2) * p.z +
                    worldToClip.Get(3, 3);
    const float depth = w != 0.0f ? z / w : 0.0f;
    // Written as a negated comparison so that a NaN depth gives 0 as well, instead of reaching the
    // integer conversion.
    if (!(depth >= 0.0f))
        return 0;
    if (depth > 1.0f)
        return 0x3FFFu;
    // The fraction is cut off: a depth of 0.5 gives 8191.
    return static_cast<uint32_t>(depth * float(0x3FFF));
}

}  // namespace

// Lists the parts of one cascade's casters, sorted by a 64-bit key. From the top it holds 32 bits
// of material hash, 16 of mesh sort ID, 2 of transform type and 14 of depth, so equal state ends
// up together first and depth decides only among otherwise equal parts. The records hold indices
// into casters and parts, which must not be reordered while these are in use.
void BuildShadowCasterSortRecords(int cascadeIndex, const ShadowCasters& casters, const ShadowCasterParts& parts,
                                  const Matrix4x4f& cullWorldToClip, ShadowCasterSortRecords& records)
{
    records.clear();
    const uint32_t bit = 1u << cascadeIndex;
    for (size_t c = 0; c < casters.size(); ++c) {
        const ShadowCasterData& caster = casters[c];
        if ((caster.cascadeMask & bit) == 0 || caster.node == nullptr || caster.node->renderer == nullptr)
            continue;
        BaseRenderer& renderer = *caster.node->renderer;
        const TransformInfo& info = renderer.GetTransformInfo();
        // Shared by all parts of the caster. Mesh sort ID 3, transform type 1 and depth 0 give
        // 0x00034000.
        const uint32_t low = (static_cast<uint32_t>(renderer.GetMeshSortID() & 0xFFFF) << 16) |
                             ((info.transformType & 3u) << 14) |
                             CasterDepthBits(cullWorldToClip, caster.worldBounds->m_Center);
        for (int p = caster.firstPart; p < caster.endPart; ++p) {
            const Material* material = parts[size_t(p)].material;
            const uint32_t state = material != nullptr ? material->GetShadowCasterHash() : 0u;
            // The hash is widened before the shift, since shifting a 32-bit value by 32 is
            // undefined.
            records.push_back(ShadowCasterSortRecord{(uint64_t(state) << 32) | low, int(c), p});
        }
    }
    std::sort(records.begin(), records.end(),
              [](const ShadowCasterSortRecord& a, const ShadowCasterSortRecord& b) { return a.key < b.key; });
}

void SetLightShadowFadeParams(const LightShadowFade& fade, GfxDevice& device)
{
    // The name is looked up once, on the first call. An unknown name leaves -1, and that value is
    // then skipped on each call.
    static const int shadowData = [] {
        int index = -1;
        FindBuiltinVectorParam("_LightShadowData", &index);
        return index;
    }();
    static const int fadeCentre = [] {
        int index = -1;
        FindBuiltinVectorParam("orvane_ShadowFadeCenterAndType", &index);
        return index;
    }();
    if (shadowData >= 0)
        device.GetBuiltinParamValues().GetWritableVector(shadowData) = fade.fade;
    if (fadeCentre >= 0)
        device.GetBuiltinParamValues().GetWritableVector(fadeCentre) = fade.fadeCentreAndType;
}
