/*
 * Selects the lights that matter to a view and then, per renderer, the ones that reach it.
 * CullLights turns the LightManager list into records grouped as directional, on-screen spot,
 * on-screen point, off-screen spot and off-screen point, with the group sizes in counts.
 * CollectShadowedLights and CullLightsForRenderer walk that array by index and depend on this
 * order, so they run after CullLights on an unchanged result. The other functions supply the
 * geometric tests or set the device scissor.
 */
#include "Runtime/rendering/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/FrustumGeometry.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/Light.h"

namespace {

constexpr float kMinLightIntensity = 0.01f;
// In units where the screen is 1 wide and 1 high. A visible light whose rectangle is no larger
// than this on either axis gets no record, not even an off-screen one.
constexpr float kMinScreenRectSize = 1e-5f;

// Sphere around the light's position. A spot's radius is range / cos(half angle), the length of
// the cone's slanted edge: range 10 with a 90 degree angle gives about 14.14.
struct LightSphere {
    Vector3f centre;
    float radius;
};

struct SphereCandidate {
    Light* light;
    LightSphere sphere;
    float fade;
};

// The stored mode counts once the light has actually been lightmapped; until then the light acts
// as realtime, even if set to baked-only.
int32_t EffectiveLightmappingMode(const Light& light)
{
    if (light.GetType() == kLightArea)
        return kLightmappingBakedOnly;
    return light.GetActuallyLightmapped() ? light.GetLightmappingMode() : kLightmappingRealtimeOnly;
}

Matrix4x4f LightToWorld(const Light& light)
{
    Matrix4x4f lightToWorld;
    Matrix4x4f::InvertAffine(light.GetWorldToLightMatrix(), lightToWorld);
    return lightToWorld;
}

ActiveLight BasicRecord(Light& light)
{
    ActiveLight record;
    record.light = &light;
    record.lightmappingMode = EffectiveLightmappingMode(light);
    record.cullingMask = light.GetCullingMask();
    record.hasCookie = light.GetUsableCookie() != nullptr;
    record.renderMode = light.GetRenderMode();
    record.type = light.GetType();
    return record;
}

void AddDirectionalActiveLight(Light& light, ActiveLights& out)
{
    ActiveLight record = BasicRecord(light);
    const float inf = std::numeric_limits<float>::infinity();
    record.mayCastShadows = true;
    record.onScreen = true;
    record.worldBounds = AABB(Vector3f(), Vector3f(inf, inf, inf));
    record.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    record.fade = 1.0f;
    out.lights.push_back(record);
}

// Signed distance in front of the camera, negative behind it; in world units as long as
// viewDirection has unit length.
float Depth(const ShadowCullData& view, const Vector3f& point)
{
    return Dot(view.viewDirection, point) - Dot(view.viewDirection, view.cameraPosition);
}

// Appends the record even when the code below clears onScreen, so it stays in the group CullLights
// is filling, and readers of the on-screen groups must still check the flag.
void SetupActiveLight(const ShadowCullData& view, const SphereCandidate& candidate, bool onScreen,
                      const Rectf& rect, ActiveLights& out)
{
    Light& light = *candidate.light;
    ActiveLight record = BasicRecord(light);
    record.onScreen = onScreen;
    record.offScreen = !onScreen;
    record.screenRect = rect;
    record.fade = candidate.fade;
    const float t = Depth(view, candidate.sphere.centre);
    const float n = view.nearClip, f = view.farClip, r = candidate.sphere.radius;
    float nearest;
    if (light.GetType() == kLightPoint) {
        record.worldBounds = AABB(candidate.sphere.centre, Vector3f(r, r, r));
        // The 1.27 widens the radius so that the flags err towards true: with n = 0.3, t = 12 and
        // r = 10 the sphere starts at depth 2, yet 12 - 12.7 = -0.7 counts as touching the near
        // plane.
        record.intersectsNear = n * 1.001f >= t - 1.27f * r;
        record.intersectsFar = f * 0.999f <= t + 1.27f * r;
        nearest = t - r;
    } else {
        Vector3f points[5];
        GetSpotLightPyramid(LightToWorld(light), light.GetRange(), light.GetCotanHalfSpotAngle(), points);
        MinMaxAABB box;
        float dmin = std::numeric_limits<float>::infinity(), dmax = -dmin;
        for (const Vector3f& p : points) {
            box.Encapsulate(p);
            dmin = std::min(dmin, Depth(view, p));
            dmax = std::max(dmax, Depth(view, p));
        }
        record.intersectsNear = n * 1.001f >= dmin;
        record.intersectsFar = f * 0.999f <= dmax;
        // Both values are lower bounds on the light's depth, one from the pyramid and one from the
        // sphere, so the larger is the tighter.
        nearest = std::max(dmin, t - r);
        if (f < nearest) {
            record.onScreen = false;
            record.screenRect = Rectf();
        }
        record.worldBounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }
    if (nearest >= view.shadowDistance) {
        record.mayCastShadows = false;
    } else {
        record.mayCastShadows = view.shadowDistance > n;
        if (record.mayCastShadows && view.useCullSphere) {
            const Vector3f d = candidate.sphere.centre - view.cullSphereCentre;
            const float reach = r + view.cullSphereRadius;
            if (Dot(d, d) > reach * reach)
                record.mayCastShadows = false;
        }
        if (record.mayCastShadows && !IsInShadowRange(view, record.worldBounds))
            record.mayCastShadows = false;
    }
    // An auto-lightmapped light without shadows loses its screen area here, yet
    // CullLightsForRenderer ignores onScreen and can still pick it for a renderer.
    if (record.lightmappingMode == kLightmappingAuto && light.GetShadows().m_Type == 0) {
        record.onScreen = false;
        record.screenRect = Rectf();
    }
    out.lights.push_back(record);
}

// Ranks directional lights by brightness. Shadows weigh sixteenfold, so a white shadowed light at
// intensity 0.5 scores 8, as much as an unshadowed one at intensity 8. A score of 0 can't win,
// because CullLights wants strictly more than its initial 0.
float MainLightScore(const Light& light)
{
    if (light.GetRenderMode() == kLightRenderNotImportant)
        return 0.0f;
    const ColorRGBA c = light.GetColor();
    float score = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    if (light.GetShadows().m_Type != 0)
        score *= 16.0f;
    return score;
}

// The occlusion buffer of the view's cull, when it uses occlusion for lights.
const occlusion::Buffer* LightOcclusionBuffer(const ShadowCullData& view)
{
    const CullResults* results = view.occlusionResults;
    if (results == nullptr || !results->useLightOcclusion || results->occlusionVisibility == nullptr)
        return nullptr;
    return results->occlusionVisibility->buffer;
}

// Drops the lights whose box the buffer reports hidden, then those the
// runtime's light visibility query reports hidden.
void DropOccludedLights(const occlusion::Runtime& runtime, const occlusion::Buffer* buffer,
                        LabeledArray<SphereCandidate>& lights)
{
    auto hidden = [&runtime, buffer](const SphereCandidate& candidate) {
        const Vector3f c = candidate.sphere.centre;
        const float r = candidate.sphere.radius;
        return !runtime.IsBoxVisible(buffer, c - Vector3f(r, r, r), c + Vector3f(r, r, r));
    };
    lights.erase(std::remove_if(lights.begin(), lights.end(), hidden), lights.end());
    auto unreached = [&runtime, buffer](const SphereCandidate& candidate) {
        return !runtime.IsLightVisible(buffer, candidate.sphere.centre, candidate.sphere.radius);
    };
    lights.erase(std::remove_if(lights.begin(), lights.end(), unreached), lights.end());
}

bool ExcludedAsAuto(const ActiveLight& record, const LightCullRenderer& renderer)
{
    return renderer.excludeAutoLights && record.lightmappingMode == kLightmappingAuto && !renderer.dualLightmaps;
}

}  // namespace

void ActiveLights::Clear()
{
    lights.clear();
    hasMainLight = false;
    for (int& count : counts)
        count = 0;
}

void CullLights(const SceneCullingParameters& parameters, const ShadowCullData& view, ActiveLights& out)
{
    out.Clear();
    LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return;
    int lightCount = 0;
    for (const LightListNode* node = manager->Head().next; node != &manager->Head(); node = node->next)
        ++lightCount;

    LabeledArray<SphereCandidate> candidates{LabelAllocator<SphereCandidate>(MemoryLabel::TempAlloc)};
    LabeledArray<SphereCandidate> visible{LabelAllocator<SphereCandidate>(MemoryLabel::TempAlloc)};
    LabeledArray<SphereCandidate> offScreen{LabelAllocator<SphereCandidate>(MemoryLabel::TempAlloc)};
    LabeledArray<Light*> directional{LabelAllocator<Light*>(MemoryLabel::TempAlloc)};
    candidates.reserve(lightCount);
    visible.reserve(lightCount);
    offScreen.reserve(lightCount);
    directional.reserve(lightCount);

    for (const LightListNode* node = manager->Head().next; node != &manager->Head(); node = node->next) {
        Light& light = *node->light;
        const LightType type = light.GetType();
        if (type == kLightArea)
            continue;
        // The lightmaps already hold this light's contribution; adding it at run time would count
        // it twice.
        if (light.GetActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingBakedOnly)
            continue;
        if ((light.GetCullingMask() & view.cullingMask) == 0 || light.GetIntensity() < kMinLightIntensity ||
            !light.IsValidToRender())
            continue;
        if (type == kLightDirectional) {
            directional.push_back(&light);
        } else if (type == kLightSpot || type == kLightPoint) {
            const float radius =
                type == kLightSpot ? light.GetRange() * light.GetInvCosHalfSpotAngle() : light.GetRange();
            candidates.push_back({&light, {light.GetWorldPosition(), radius}, 1.0f});
        } else {
            ErrorString("Unsupported light type", light.GetInstanceID());
        }
    }

    // d tells how far the centre lies outside the culling planes. For r = 10, d = 4 is visible, d
    // = 14 is off screen with fade 1 - 4 / 10 = 0.6, and d = 20 or more drops the light.
    for (SphereCandidate& candidate : candidates) {
        const float d = MinDistanceBehindPlanes(candidate.sphere.centre, parameters.cullingPlanes,
                                                parameters.cullingPlaneCount);
        const float r = candidate.sphere.radius;
        if (d < r) {
            visible.push_back(candidate);
        } else if (d < 2.0f * r) {
            candidate.fade = 1.0f - (d - r) / r;
            offScreen.push_back(candidate);
        }
    }
    if (const occlusion::Buffer* buffer = LightOcclusionBuffer(view))
        if (const occlusion::Runtime* runtime = occlusion::GetRuntime())
            DropOccludedLights(*runtime, buffer, visible);

    out.lights.reserve(directional.size() + visible.size() + offScreen.size());
    Light* main = nullptr;
    float best = 0.0f;
    for (Light* light : directional) {
        const float score = MainLightScore(*light);
        if (score > best) {
            best = score;
            main = light;
        }
    }
    // The main light goes in first, so it sits at index 0 whenever hasMainLight is set; the others
    // follow in manager order.
    if (main != nullptr) {
        AddDirectionalActiveLight(*main, out);
        out.hasMainLight = true;
    }
    for (Light* light : directional)
        if (light != main)
            AddDirectionalActiveLight(*light, out);
    out.counts[ActiveLights::kDirectional] = static_cast<int>(out.lights.size());

    const LightType kinds[2] = {kLightSpot, kLightPoint};
    // k picks the kind and is also added to kOnScreenSpot and kOffScreenSpot, so in both groups
    // the point count must directly follow the spot count.
    for (int k = 0; k < 2; ++k) {
        const size_t before = out.lights.size();
        for (const SphereCandidate& candidate : visible) {
            if (candidate.light->GetType() != kinds[k])
                continue;
            Rectf rect;
            if (CalculateLightScreenRect(view, *candidate.light, LightToWorld(*candidate.light), rect)) {
                if (rect.width > kMinScreenRectSize && rect.height > kMinScreenRectSize)
                    SetupActiveLight(view, candidate, true, rect, out);
            } else {
                // The sphere passed the planes but the light's shape covers no screen area, so it
                // is kept as off-screen with full fade. The off-screen loop runs after both kinds
                // are done and so sees these late additions.
                offScreen.push_back({candidate.light, candidate.sphere, 1.0f});
            }
        }
        out.counts[ActiveLights::kOnScreenSpot + k] = static_cast<int>(out.lights.size() - before);
    }
    for (int k = 0; k < 2; ++k) {
        const size_t before = out.lights.size();
        for (const SphereCandidate& candidate : offScreen)
            if (candidate.light->GetType() == kinds[k])
                SetupActiveLight(view, candidate, false, Rectf(), out);
        out.counts[ActiveLights::kOffScreenSpot + k] = static_cast<int>(out.lights.size() - before);
    }
}

// Lists the shadow casters as indices into lights.lights and links each record back to its entry.
// The links point into shadowed, so that array must not grow or go away while the records are in
// use.
void CollectShadowedLights(ActiveLights& lights, LabeledArray<int>& shadowed)
{
    shadowed.clear();
    const int end = lights.counts[ActiveLights::kDirectional] + lights.counts[ActiveLights::kOnScreenSpot] +
                    lights.counts[ActiveLights::kOnScreenPoint];
    for (int i = 0; i < end; ++i) {
        const ActiveLight& record = lights.lights[static_cast<size_t>(i)];
        if (record.onScreen && record.mayCastShadows && record.light->GetShadows().m_Type != 0)
            shadowed.push_back(i);
    }
    // Pointers last: the array no longer moves.
    for (int& entry : shadowed)
        lights.lights[static_cast<size_t>(entry)].shadowedLight = &entry;
}

// Without a cull sphere a single plane decides. With one, a box whose centre is inside is accepted
// at once, and the box test settles the rest.
bool IsInShadowRange(const ShadowCullData& view, const AABB& bounds)
{
    if (!view.useCullSphere)
        return IntersectAABBPlanes(bounds, &view.shadowPlanes[5], 1);
    const Vector3f d = bounds.m_Center - view.cullSphereCentre;
    if (Dot(d, d) < view.cullSphereRadius * view.cullSphereRadius)
        return true;
    return IntersectAABBSphere(bounds, view.cullSphereCentre, view.cullSphereRadius);
}

// Projects the light's volume, a cube for a point light or a pyramid for a spot, to a rectangle in
// 0 to 1 screen units. On false, for another type or empty bounds, rect is left untouched.
bool CalculateLightScreenRect(const ShadowCullData& view, const Light& light, const Matrix4x4f& lightToWorld,
                              Rectf& rect)
{
    Vector3f vertices[24];
    uint8_t counts[6];
    int polygonCount = 0;
    const float range = light.GetRange();
    if (light.GetType() == kLightPoint) {
        const Vector3f c = light.GetWorldPosition();
        Vector3f corners[8];
        AABB(c, Vector3f(range, range, range)).GetCorners(corners);
        // Bit 0 +x, bit 1 +y, bit 2 +z: the six faces as quads.
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (int f = 0; f < 6; ++f) {
            for (int i = 0; i < 4; ++i)
                vertices[4 * f + i] = corners[faces[f][i]];
            counts[f] = 4;
        }
        polygonCount = 6;
    } else if (light.GetType() == kLightSpot) {
        Vector3f p[5];
        GetSpotLightPyramid(lightToWorld, range, light.GetCotanHalfSpotAngle(), p);
        int at = 0;
        for (int i = 1; i <= 4; ++i)
            vertices[at++] = p[i];
        counts[0] = 4;
        // The sides share the apex p[0]; the modulo closes the ring, so i = 3 uses p[4] and p[1].
        for (int i = 0; i < 4; ++i) {
            vertices[at++] = p[0];
            vertices[at++] = p[1 + i];
            vertices[at++] = p[1 + (i + 1) % 4];
            counts[1 + i] = 3;
        }
        polygonCount = 5;
    } else {
        return false;
    }
    const float q = Dot(view.viewDirection, view.cameraPosition + view.viewDirection * view.projNear);
    // Clips slightly beyond the near plane, by a margin that grows with the size of the
    // coordinates: range 10 and q = 90 give 0.01.
    const Plane plane(view.viewDirection, -q - (range + std::fabs(q)) * 1e-4f);
    MinMaxAABB bounds;
    ProjectClippedPolygonsToBounds(vertices, counts, polygonCount, plane, view.worldToClip, bounds);
    // False needs both axes to be empty; bounds flat on one axis still give a rectangle, which
    // CullLights drops by its size threshold.
    if (!(bounds.m_Min.x < bounds.m_Max.x || bounds.m_Min.y < bounds.m_Max.y))
        return false;
    rect = Rectf((bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f,
                 (bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f);
    return true;
}

// True when the renderer's box meets the light's frustum, which the caller reads as lit. The
// matrix runs from the renderer's local space to the light's clip space, so the planes come out in
// local space and the box needs no transforming.
bool IsSpotLightCulledForRenderer(const Light& light, const LightCullRenderer& renderer)
{
    const float range = light.GetRange();
    // A near distance of 0 would make the projection singular, and one equal to the range would
    // divide by zero. The 0.001 minimum range that IsValidToRender asks of spots keeps it below
    // the range.
    const float nearPlane = std::max(range * 1e-5f, 1e-4f);
    const float cot = light.GetCotanHalfSpotAngle();
    Matrix4x4f m;
    m.MakeIdentity();
    m.Get(0, 0) = cot;
    m.Get(1, 1) = cot;
    m.Get(2, 2) = (nearPlane + range) / (nearPlane - range);
    m.Get(2, 3) = 2.0f * nearPlane * range / (nearPlane - range);
    m.Get(3, 2) = -1.0f;
    m.Get(3, 3) = 0.0f;
    // The projection takes w from -z; negating z puts the front of the frustum on the light's +z
    // side.
    m.ScaleAxes(Vector3f(1.0f, 1.0f, -1.0f));
    m *= light.GetWorldToLightMatrix();
    m *= renderer.worldMatrix;
    Plane planes[6];
    ExtractFrustumPlanes(m, planes);
    return IntersectAABBFrustum(renderer.localBounds, planes);
}

// Moves the light into the renderer's local space instead of moving the box. One invScale serves
// the three axes, so the result is exact for uniform scale.
bool IsPointLightCulledForRenderer(const Light& light, const LightCullRenderer& renderer)
{
    if (renderer.rendererType == kRendererSprite)
        return true;
    const Vector3f offset = light.GetWorldPosition() - renderer.worldMatrix.GetPosition();
    // Each column is as long as the scale, hence the square: at scale 2, an offset of 6 along x
    // gives 12 x 0.25 = 3 local units.
    const float s = renderer.invScale * renderer.invScale;
    const Vector3f local(Dot(offset, renderer.worldMatrix.GetColumn3(0)) * s,
                         Dot(offset, renderer.worldMatrix.GetColumn3(1)) * s,
                         Dot(offset, renderer.worldMatrix.GetColumn3(2)) * s);
    return IntersectAABBSphere(renderer.localBounds, local, light.GetRange() * renderer.invScale);
}

// Appends to indices without clearing it, so the caller empties it between renderers. Directional
// lights skip the bounds tests because they reach everywhere.
void CullLightsForRenderer(const ActiveLights& lights, const LightCullRenderer& renderer, LabeledArray<int>& indices)
{
    const int directional = lights.counts[ActiveLights::kDirectional];
    for (int i = 0; i < directional; ++i) {
        const ActiveLight& record = lights.lights[i];
        if ((renderer.layerMask & record.cullingMask) != 0 && !ExcludedAsAuto(record, renderer))
            indices.push_back(i);
    }
    const int end = static_cast<int>(lights.lights.size());
    for (int i = directional; i < end; ++i) {
        const ActiveLight& record = lights.lights[i];
        if (ExcludedAsAuto(record, renderer) || (renderer.layerMask & record.cullingMask) == 0 ||
            !renderer.worldBounds.Overlaps(record.worldBounds))
            continue;
        const bool lit = record.type == kLightSpot ? IsSpotLightCulledForRenderer(*record.light, renderer)
                                                   : IsPointLightCulledForRenderer(*record.light, renderer);
        if (lit)
            indices.push_back(i);
    }
}

// With a viewport 800 wide at x = 100, rect.x = 0.25 becomes pixel 200 when relative and 300
// otherwise.
void SetLightScissorRect(const Rectf& rect, const Rectf& viewport, bool relative, GfxDevice& device)
{
    Rectf pixels(rect.x * viewport.width, rect.y * viewport.height, rect.width * viewport.width,
                 rect.height * viewport.height);
    if (!relative) {
        pixels.x += viewport.x;
        pixels.y += viewport.y;
    }
    int scissor[4];
    RectfToViewport(pixels, scissor);
    device.SetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
}

// rect is read only when enabling, so it may be null when disabling.
void SetScissorEnabled(bool enabled, const int rect[4], GfxDevice& device)
{
    if (enabled)
        device.SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    else
        device.DisableScissor();
}
