/*
 * Draws the casters of one light into a temporary texture and works out the matrices and split
 * values that receivers need to look it up. RenderShadowMap checks the request, picks size, format
 * and texture, collects the casters, then hands a shared ShadowMapContext to the directional,
 * point or spot routine. Each of those sets the light's view, projection and bias on the device
 * first and then calls RenderCasters, which draws the casters whose mask has the asked bit.
 * Results go into ShadowMapOutput, which SetShadowMatrices and SetCascadeShaderParams later copy
 * into the device's shader values.
 */
#include "Runtime/rendering/ShadowMapRender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/core/math/FrustumGeometry.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/BatchRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/rendering/SceneNode.h"
#include "Runtime/rendering/ShadowMaps.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"

namespace {

constexpr int32_t kShadowCubeColorFormat = 0;
constexpr int32_t kShadowDepthColorFormat = 1;
constexpr int32_t kShadowNativeColorFormat = 3;
constexpr int32_t kShadowDepthBuffer24 = 2;
// Index of the first world-to-shadow matrix among the device's built-in matrices. Cascade k goes
// to 5 + k, so the matrices must stay consecutive.
constexpr int kShadowWorld2ShadowMatrix = 5;

// A name the lookup does not find is skipped without a message, so a misspelt name shows up only
// as a shader value that never changes.
void SetShadowBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index))
        device.GetBuiltinParamValues().GetWritableVector(index) = value;
}

void SetShadowProjectionParams(float nearPlane, float farPlane)
{
    // The name is looked up once, on the first call, and the id is kept for later calls.
    static const int32_t id = ShaderPropertyID::FromName("_ShadowProjectionParams");
    Tintscript::GlobalShaderPropertySheet().SetVector(id, Vector4f(0.0f, nearPlane, farPlane, 0.0f));
}

// Clip space to texture space: x, y and z scaled by 0.5 and moved by 0.5.
Matrix4x4f ShadowClipToTexture()
{
    // A clip coordinate of -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
    Matrix4x4f m;
    m.MakeIdentity();
    for (int axis = 0; axis < 3; ++axis) {
        m.Get(axis, axis) = 0.5f;
        m.Get(axis, 3) = 0.5f;
    }
    return m;
}

// Returns a x b, which applies b to a point first and a last. Chains are therefore written from
// the final space back to the world: texture, projection, view.
Matrix4x4f ShadowMatrixProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result *= b;
    return result;
}

// Clears to the farthest depth, in colour as well as in the depth buffer, so a texel no caster
// covers reads as having nothing in front of the receiver.
void ClearShadowMapTarget(GfxDevice& device)
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.Clear(kClearColor | kClearDepth | kClearStencil, white, 1.0f, 0);
}

// Everything one light's map is drawn from, gathered once.
struct ShadowMapContext {
    // Mostly references to objects owned by RenderShadowMap or its caller, so a context must not
    // outlive that call. The casters are not const because their cascade masks are rewritten
    // during drawing.
    const ShadowMapRequest& request;
    const ShadowCullData& view;
    const Light& light;
    GfxDevice& device;
    RenderTexture& texture;
    Matrix4x4f lightToWorld;
    MinMaxAABB casterBounds;
    ShadowCasters& casters;
    ShadowCasterParts& parts;
    ShadowMapOutput& out;
};

// ---- Directional light ----

struct ShadowCascadeLayout {
    int columns = 1;
    int rows = 1;
};

// Columns and rows of equal tiles in the one texture. Cascade c sits at column c % columns and row
// c / columns, so cascade 3 of 4 is at column 1, row 1.
ShadowCascadeLayout ShadowLayoutFor(int cascadeCount)
{
    if (cascadeCount == 2)
        return {2, 1};
    if (cascadeCount == 4)
        return {2, 2};
    return {1, 1};
}

// While valid is false the cascade gets no draw and its receivers an identity matrix.
struct DirectionalCascade {
    bool valid = false;
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f worldToShadow;
    float projNear = 0.0f;
    float projFar = 0.0f;
};

// How much of the camera's depth range the shadow distance covers.
float ShadowedDepthFraction(const ShadowMapContext& context, bool stableFit)
{
    const float n = context.view.projNear;
    const float f = context.view.projFar;
    const float d = context.view.shadowDistance;
    // An empty depth range would divide by zero below. The 0 returned makes RenderDirectional
    // leave out every cascade.
    if (f <= n)
        return 0.0f;
    // With near 1, far 101 and shadow distance 51 this gives 50 / 100 = 0.5.
    if (!stableFit)
        return (d - n) / (f - n);
    Matrix4x4f clipToCamera;
    Matrix4x4f::InvertGeneral(context.request.camera->ProjectionWithNearFar(n, f), clipToCamera);
    Vector3f corners[8];
    ExtractFrustumCorners(clipToCamera, corners);
    // The squared distance from the camera to a far corner, over the squared far distance. It is 1
    // straight ahead and grows with the field of view.
    const float c = SqrMagnitude(corners[6]) / (f * f);
    if (c <= 0.0f)
        return (d - n) / (f - n);
    // Solves c*s*s - 2*k*s - (1 - 2*k) = 0. That is the depth d*s at which the corner ray leaves a
    // sphere centred k*d ahead of the camera with radius (1 - k)*d, which touches the shadow
    // distance straight ahead. With k = 0.5 and c = 2, s is (0.5 + 0.5) / 2 = 0.5, so shadows are
    // fitted to half the distance.
    const float k = ShadowCullingSphereFactor(*context.request.camera);
    const float s = (k + std::sqrt(k * k + c * (1.0f - 2.0f * k))) / c;
    return (d * s - n) / (f - n);
}

// A rectangle across the light's direction: its centre as offsets from the eye along right and up,
// and its full, not half, sizes.
struct ShadowLightExtent {
    float rightCentre = 0.0f;
    float upCentre = 0.0f;
    float rightSize = 0.0f;
    float upSize = 0.0f;
};

// Cuts the slice down to the receivers' bounds, extrudes it along the light and measures what is
// left on the light's axes. Returns false when nothing is left, which means the cascade has no
// receiver to shadow.
bool CloseFitExtent(const ShadowMapContext& context, const Vector3f slice[8], const Vector3f& eye,
                    const Vector3f& right, const Vector3f& up, const Vector3f& forward, ShadowLightExtent& extent)
{
    std::vector<Vector3f> points;
    ClipFrustumToBoxAndExtrude(slice, forward, context.request.receiverBounds, points);
    if (points.empty())
        return false;
    float minR = INFINITY, maxR = -INFINITY, minU = INFINITY, maxU = -INFINITY;
    for (const Vector3f& p : points) {
        const float r = Dot(p - eye, right);
        const float u = Dot(p - eye, up);
        minR = std::min(minR, r);
        maxR = std::max(maxR, r);
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
    }
    // Points reaching from -2 to 6 along right give a centre of 2 and a size of 8.
    extent = {(minR + maxR) * 0.5f, (minU + maxU) * 0.5f, maxR - minR, maxU - minU};
    return true;
}

// Fits an orthographic light camera around one depth slice of the view. Across the light, the
// slice sets the size; along it, the casters and receivers together set the depth. The tile's
// place in the texture is not part of worldToShadow; RenderDirectional adds it.
DirectionalCascade ComputeCascade(ShadowMapContext& context, int c, float fraction, const float fractions[5],
                                  const ShadowCascadeLayout& layout, bool stableFit, ShadowCascadeInfo& info)
{
    DirectionalCascade cascade;
    const ShadowCullData& view = context.view;
    const float n = view.projNear;
    const float f = view.projFar;
    // With near 1, far 101, fraction 0.5 and split fractions 0 and 0.5, the slice runs from 1 to
    // 26.
    info.splitNear = n + (f - n) * fraction * fractions[c];
    info.splitFar = n + (f - n) * fraction * fractions[c + 1];
    // Close fit keeps this value, a squared radius so large that a scene of ordinary size lies
    // inside it. Stable fit replaces it below.
    context.out.splitSpheres[c] = Vector4f(0.0f, 0.0f, 0.0f, 1e18f);

    Vector3f corners[8];
    Vector3f slice[8];
    // Stable fit takes the corners in camera space, so turning or moving the camera does not
    // change the slice's shape or its sphere's radius. Close fit takes them in world space, where
    // CloseFitExtent compares them with the receivers' bounds.
    if (stableFit) {
        Matrix4x4f clipToCamera;
        Matrix4x4f::InvertGeneral(context.request.camera->ProjectionWithNearFar(n, f), clipToCamera);
        ExtractFrustumCorners(clipToCamera, corners);
    } else {
        Matrix4x4f clipToWorld;
        Matrix4x4f::InvertGeneral(view.cullWorldToClip, clipToWorld);
        ExtractFrustumCorners(clipToWorld, corners);
    }
    InterpolateFrustumCorners(corners, fraction * fractions[c], fraction * fractions[c + 1], slice);

    const Vector3f right = Normalize(context.lightToWorld.GetColumn3(0));
    const Vector3f up = Normalize(context.lightToWorld.GetColumn3(1));
    const Vector3f forward = Normalize(context.lightToWorld.GetColumn3(2));
    const MinMaxAABB& casters = context.casterBounds;
    const Vector3f boxCentre = (casters.m_Min + casters.m_Max) * 0.5f;
    const float halfDiagonal = Magnitude(casters.m_Max - casters.m_Min) * 0.5f;
    // No point of the caster box is farther from its centre than the half diagonal, so stepping
    // back 1.2 times that puts the whole box in front of the eye.
    Vector3f eye = boxCentre - forward * (halfDiagonal * 1.2f);

    Vector3f both[8];
    // Receivers count towards the depth range too; otherwise one beyond the last caster would fall
    // outside the light's far plane.
    MinMaxAABB::Encapsulate(casters, context.request.receiverBounds).GetCorners(both);
    float minDepth = INFINITY, maxDepth = -INFINITY;
    for (const Vector3f& p : both) {
        const float depth = Dot(p - eye, forward);
        minDepth = std::min(minDepth, depth);
        maxDepth = std::max(maxDepth, depth);
    }
    const float middle = (minDepth + maxDepth) * 0.5f;
    const float halfDepth = (maxDepth - minDepth) * 0.5f;

    ShadowLightExtent extent;
    if (stableFit) {
        Vector3f centre;
        float radius = 0.0f;
        CalculateFrustumBoundingSphere(slice, centre, radius);
        // The sphere can reach past the slice, so the split ends where the sphere does, but never
        // beyond the shadow distance. A centre 20 deep with radius 12 and a shadow distance of 30
        // gives 30, not 32.
        info.splitFar = std::min(view.shadowDistance, std::fabs(centre.z) + radius);
        const Vector3f worldCentre = context.request.camera->CameraToWorldMatrix().MultiplyPoint3(centre);
        info.splitCentre = worldCentre;
        info.splitRadius = radius;
        context.out.splitSpheres[c] = Vector4f(worldCentre.x, worldCentre.y, worldCentre.z, radius * radius);
        // A square as wide as the sphere covers the slice from whatever direction the light
        // shines, so the map's texel size does not depend on how camera and light are turned.
        extent = {Dot(worldCentre - eye, right), Dot(worldCentre - eye, up), 2.0f * radius, 2.0f * radius};
    } else if (!CloseFitExtent(context, slice, eye, right, up, forward, extent)) {
        // Plain usable matrices for a cascade without receivers. It returns with valid still
        // false, and the matching info is not marked valid either.
        cascade.view.MakeIdentity();
        cascade.projection.MakeOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
        return cascade;
    }

    // Moves the eye to the centre of the slice across the light and to the middle of the depth
    // range along it.
    eye = eye + right * extent.rightCentre + up * extent.upCentre + forward * middle;
    const int tileWidth = context.texture.GetWidth() / layout.columns;
    const int tileHeight = context.texture.GetHeight() / layout.rows;
    // Moves the eye back to a whole multiple of the texel size along right and up, so that texels
    // keep their world positions while the camera moves and shadow edges do not crawl. With texels
    // of 0.5, a position of 10.3 becomes 10.0. The remainder is taken in doubles to keep precision
    // far from the origin, and a zero size is skipped because fmod by zero gives NaN.
    const double texelX = double(extent.rightSize) / tileWidth;
    const double texelY = double(extent.upSize) / tileHeight;
    if (texelX > 0.0)
        eye = eye - right * float(std::fmod(double(Dot(right, eye)), texelX));
    if (texelY > 0.0)
        eye = eye - up * float(std::fmod(double(Dot(up, eye)), texelY));
    // With a half depth of 50 the eye goes 55 behind the middle, so the scene lies 5 to 105 ahead,
    // between a near plane of 5 and a far plane of 110.
    eye = eye - forward * (halfDepth * 1.1f);

    cascade.projNear = halfDepth * 0.1f;
    cascade.projFar = halfDepth * 2.2f;
    cascade.projection.MakeOrtho(-extent.rightSize * 0.5f, extent.rightSize * 0.5f, -extent.upSize * 0.5f,
                                 extent.upSize * 0.5f, cascade.projNear, cascade.projFar);
    Matrix4x4f cameraToWorld;
    // View space looks down its negative z axis, so the third axis is the reverse of the light's
    // direction.
    cameraToWorld.SetBasisAndPosition(eye, right, up, -forward);
    Matrix4x4f::InvertAffine(cameraToWorld, cascade.view);
    cascade.worldToShadow = ShadowMatrixProduct(ShadowMatrixProduct(ShadowClipToTexture(), cascade.projection), cascade.view);
    cascade.valid = true;
    info.isValid = true;
    return cascade;
}

// Works in two passes: every cascade is fitted first, then the casters are assigned to cascades,
// and only then are the tiles drawn one after another.
void RenderDirectional(ShadowMapContext& context)
{
    const ShadowCullData& view = context.view;
    QualitySettings* quality = QualitySettingsIfLoaded();
    // Without loaded quality settings the fit is close.
    const bool stableFit = quality != nullptr && quality->GetCurrent().shadowProjection == 1;
    const int count = context.out.cascadeCount;
    float distances[5] = {};
    float fractions[5] = {};
    if (count == 1) {
        distances[0] = view.nearClip;
        distances[1] = view.shadowDistance;
        fractions[1] = 1.0f;
    } else {
        CalculateCascadeSplits(count, distances, fractions, view.nearClip, view.shadowDistance);
    }
    // Fills the entries past the count with steps of 10 percent, so the published distances keep
    // rising. One cascade ending at 40 is followed by 44, 48.4 and 53.24.
    for (int k = count; k < 4; ++k) {
        distances[k + 1] = distances[k] * 1.1f;
        fractions[k + 1] = fractions[k] * 1.1f;
    }
    std::copy(distances, distances + 5, context.out.splitDistances);

    RenderTexture::MakeActive(&context.texture, 0, -1);
    // All tiles share this texture, so it is cleared once, before the first tile; a full clear
    // between cascades would wipe those already drawn.
    ClearShadowMapTarget(context.device);
    const ShadowCascadeLayout layout = ShadowLayoutFor(count);
    const float fraction = ShadowedDepthFraction(context, stableFit);
    DirectionalCascade cascades[kMaxShadowCascades];
    ShadowCascadeInfo infos[kMaxShadowCascades];
    for (int c = 0; c < count; ++c) {
        // With almost no depth to shadow, the cascades keep their default, invalid state.
        if (fraction > 1e-5f)
            cascades[c] = ComputeCascade(context, c, fraction, fractions, layout, stableFit, infos[c]);
    }
    // Needs the infos of all cascades filled in, and must come before RenderCasters, which picks
    // casters by the cascade masks.
    AssignCasterCascades(context.casters, infos, count, context.lightToWorld, view, stableFit);

    const int tileWidth = context.texture.GetWidth() / layout.columns;
    const int tileHeight = context.texture.GetHeight() / layout.rows;
    const float bias = context.light.GetShadows().m_Bias;
    for (int c = 0; c < count; ++c) {
        if (!cascades[c].valid) {
            // A cascade within the count but not drawn gets identity; those above the count keep
            // the zeros RenderShadowMap wrote.
            context.out.matrices[c].MakeIdentity();
            continue;
        }
        const int column = c % layout.columns;
        const int row = c / layout.columns;
        context.device.SetProjectionMatrix(cascades[c].projection);
        context.device.SetViewMatrix(cascades[c].view);
        // Read back after SetProjectionMatrix, since the device's own form of the projection is
        // what matters. This entry is the depth scale of an orthographic projection, so the
        // product turns the bias from a world distance into depth units, whatever the cascade's
        // depth range.
        const float p22 = context.device.GetDeviceProjectionMatrix().Get(2, 2);
        SetShadowBuiltinVector(context.device, "orvane_LightShadowBias", Vector4f(-bias * p22, 1.0f, 0.0f, 0.0f));
        SetShadowProjectionParams(cascades[c].projNear, cascades[c].projFar);
        // Shrinks 0..1 texture coordinates into the cascade's tile. For cascade 3 of 4, x and y
        // are halved and moved by 0.5, giving 0.5..1.
        Matrix4x4f tile;
        tile.MakeIdentity();
        tile.Get(0, 0) = 1.0f / float(layout.columns);
        tile.Get(1, 1) = 1.0f / float(layout.rows);
        tile.Get(0, 3) = float(column) / float(layout.columns);
        tile.Get(1, 3) = float(row) / float(layout.rows);
        context.out.matrices[c] = ShadowMatrixProduct(tile, cascades[c].worldToShadow);
        // A single cascade leaves a border of one texel at the cleared depth, so lookups clamped
        // to the texture's edge find no caster. Tiles of several cascades use their full area.
        const int inset = count == 1 ? 1 : 0;
        context.device.SetViewport(column * tileWidth + inset, row * tileHeight + inset, tileWidth - 2 * inset,
                                   tileHeight - 2 * inset);
        RenderCasters(c, context.casters, context.parts, view.cullWorldToClip, context.device);
    }
}

// ---- Point and spot lights ----

// Per cube face: the rows of the face's rotation (right, up, back).
constexpr float kCubeFaceBases[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Draws the scene six times, once per cube face. The output matrices stay zero here; what is
// published for receivers is the light's position with the inverse of its range, or 0 for a range
// of 0.
void RenderPoint(ShadowMapContext& context)
{
    const float range = context.light.GetRange();
    const Vector3f position = context.lightToWorld.GetPosition();
    SetShadowBuiltinVector(context.device, "_LightPositionRange",
                     Vector4f(position.x, position.y, position.z, range > 0.0f ? 1.0f / range : 0.0f));
    // The near plane is at most 0.01: a range of 10 gives 0.01, a range of 0.5 gives 0.005. The
    // far plane lies 1 percent beyond the range, so casters right at the range are not clipped.
    const float nearPlane = std::min(range * 0.01f, 0.01f);
    const float farPlane = range * 1.01f;
    Matrix4x4f projection;
    // A square view of 90 degrees per face lets the six faces cover every direction without gaps
    // or overlap.
    projection.MakePerspective(90.0f, 1.0f, nearPlane, farPlane);
    for (int face = 0; face < 6; ++face) {
        RenderTexture::MakeActive(&context.texture, 0, face);
        ClearShadowMapTarget(context.device);
        const auto& basis = kCubeFaceBases[face];
        Matrix4x4f faceView;
        faceView.SetRows(Vector3f(basis[0][0], basis[0][1], basis[0][2]), Vector3f(basis[1][0], basis[1][1], basis[1][2]),
                         Vector3f(basis[2][0], basis[2][1], basis[2][2]));
        // The light's position must land on the origin before the face's rotation applies, so that
        // all six faces share one viewpoint.
        faceView.Translate(-position);
        context.device.SetProjectionMatrix(projection);
        context.device.SetViewMatrix(faceView);
        SetShadowProjectionParams(nearPlane, farPlane);
        Plane planes[6];
        ExtractFrustumPlanes(ShadowMatrixProduct(projection, faceView), planes);
        // Bit 0 is rewritten for each face and drawn as cascade 0, so this has to run before that
        // face's RenderCasters. A caster reaching across an edge of the cube is drawn into more
        // than one face.
        for (ShadowCasterData& caster : context.casters)
            caster.cascadeMask = IntersectAABBPlanes(*caster.worldBounds, planes, 4) ? 1u : 0u;
        RenderCasters(0, context.casters, context.parts, context.view.cullWorldToClip, context.device);
    }
}

void RenderSpot(ShadowMapContext& context)
{
    RenderTexture::MakeActive(&context.texture, 0, -1);
    ClearShadowMapTarget(context.device);
    const float range = context.light.GetRange();
    Matrix4x4f worldToLight;
    Matrix4x4f::InvertAffine(context.lightToWorld, worldToLight);
    Matrix4x4f spotView;
    // The light shines along its positive z while view space looks down negative z, so z is
    // flipped after the move into light space: a point 5 ahead ends up at -5.
    spotView.MakeScale(Vector3f(1.0f, 1.0f, -1.0f));
    spotView *= worldToLight;
    Matrix4x4f projection;
    // The near plane scales with the range: a range of 10 gives depths from 0.4 to 10.
    // SetShadowProjectionParams below must be given the same two planes.
    projection.MakePerspective(context.light.GetSpotAngle(), 1.0f, range * 0.04f, range);
    context.device.SetProjectionMatrix(projection);
    context.device.SetViewMatrix(spotView);
    // Unlike for a directional light, the bias is passed on as it is, not scaled by the
    // projection.
    SetShadowBuiltinVector(context.device, "orvane_LightShadowBias",
                     Vector4f(context.light.GetShadows().m_Bias, 0.0f, 0.0f, 0.0f));
    // The same chain as for a cascade, but without a tile step, as the spot light has the whole
    // texture to itself.
    context.out.matrices[0] = ShadowMatrixProduct(ShadowMatrixProduct(ShadowClipToTexture(), projection), spotView);
    SetShadowProjectionParams(range * 0.04f, range);
    RenderCasters(0, context.casters, context.parts, context.view.cullWorldToClip, context.device);
}

// Callback through which FitShadowMapToMemoryBudget prices a size. The context must point to two
// int32_t values, the colour format and then 4 for a cube map or 2 for a flat one.
int64_t EstimateShadowMapBytes(int width, int height, void* context)
{
    const auto* shape = static_cast<const int32_t*>(context);
    return RenderTextureMemorySize(width, height, 1, shape[0], kShadowDepthBuffer24, shape[1], false);
}

// More than one cascade needs a directional light, a perspective camera, a device with the
// collector pass and loaded quality settings that ask for 2 or 4.
int EffectiveCascadeCount(const ShadowMapRequest& request, const Light& light)
{
    if (light.GetType() != kLightDirectional || request.camera->GetOrthographic() ||
        !GetGraphicsCaps().hasShadowCollectorPass)
        return 1;
    QualitySettings* quality = QualitySettingsIfLoaded();
    const int count = quality != nullptr ? quality->GetCurrent().shadowCascades : 1;
    // Three cascades have no split fractions: drawn as one.
    return count == 2 || count == 4 ? count : 1;
}

}  // namespace

// Every failure after the texture is taken must release it to the pool before returning null. On
// success the device's wireframe mode is put back, but its active target, viewport, view and
// projection are not, so the caller has to set its own before drawing on.
RenderTexture* RenderShadowMap(const ShadowMapRequest& request, ShadowMapOutput& out)
{
    for (Matrix4x4f& matrix : out.matrices)
        std::fill(matrix.GetPtr(), matrix.GetPtr() + 16, 0.0f);
    // No squared distance is below minus infinity, so an unused sphere contains no point. Matrices
    // and spheres are reset before the first early return, so they hold these values even when no
    // map is drawn.
    for (Vector4f& sphere : out.splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -INFINITY);
    GfxDevice* device = CurrentGfxDevice();
    TempRenderTexturePool* pool = CurrentTempRenderTexturePool();
    if (request.receiverBounds.IsEmpty() || device == nullptr || pool == nullptr || request.camera == nullptr ||
        request.scene == nullptr || request.view == nullptr || request.light == nullptr ||
        request.light->light == nullptr)
        return nullptr;
    const Light& light = *request.light->light;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int type = light.GetType();
    // Decided before the size, because the size calculation takes the cascade count into account.
    out.cascadeCount = EffectiveCascadeCount(request, light);

    ShadowMapSizeRequest sizeRequest;
    sizeRequest.lightType = type;
    const Rectf pixels = request.camera->ComputePixelRect(false);
    sizeRequest.viewportWidth = pixels.width;
    sizeRequest.viewportHeight = pixels.height;
    sizeRequest.rectWidth = request.light->screenRect.width;
    sizeRequest.rectHeight = request.light->screenRect.height;
    sizeRequest.resolution = light.GetShadowResolution();
    sizeRequest.cascadeCount = out.cascadeCount;
    sizeRequest.videoMemoryMB = caps.videoMemoryMB;
    sizeRequest.maxRenderBufferSize = caps.maxRenderTextureSize;
    sizeRequest.maxCubeMapSize = caps.maxCubeMapSize;
    ShadowMapSize size = CalculateShadowMapSize(sizeRequest);

    const bool point = type == kLightPoint;
    if (point && !caps.hasRenderToCubemap)
        return nullptr;
    int32_t format = kShadowCubeColorFormat;
    // Follows the same rule as the "SHADOWS_NATIVE" keyword; if the two differed, receivers would
    // sample the texture in the wrong way.
    if (!point)
        format = caps.hasNativeShadowMap && !(type == kLightSpot && caps.noNativeSpotShadowMaps) ? kShadowNativeColorFormat
                                                                                                 : kShadowDepthColorFormat;
    int32_t shape[2] = {format, point ? 4 : 2};
    // May shrink the size, so it has to run before the texture is requested.
    if (!FitShadowMapToMemoryBudget(size, caps.videoMemoryMB, device->GetFrameStats().renderTextureBytes,
                                    EstimateShadowMapBytes, shape))
        return nullptr;

    RenderTexture* texture = pool->GetTemporary(size.width, size.height, kShadowDepthBuffer24, format,
                                                point ? kTempRenderTextureCube : 0u, 0, 1);
    if (texture == nullptr)
        return nullptr;
    // Bilinear filtering blends comparison results when the device compares depths while sampling.
    // With the other formats it would blend the depths themselves and give false ones at edges, so
    // those stay on point filtering.
    const bool bilinear =
        format == kShadowNativeColorFormat && (caps.hasShadowCollectorPass || light.GetShadows().m_Type == 2);
    texture->SetFilterMode(bilinear ? 1 : 0);
    texture->ApplySettings();
    // A texture from the pool may not exist on the device yet. If it cannot be created it still
    // goes back to the pool.
    if (!texture->IsCreated() && !texture->Create()) {
        pool->Release(texture);
        return nullptr;
    }

    ShadowCasterLight casterLight;
    casterLight.type = type;
    Matrix4x4f::InvertAffine(light.GetWorldToLightMatrix(), casterLight.lightToWorld);
    casterLight.range = light.GetRange();
    casterLight.spotAngle = light.GetSpotAngle();
    casterLight.cullingMask = light.GetCullingMask();
    ShadowCasters casters{LabelAllocator<ShadowCasterData>(MemoryLabel::TempAlloc)};
    ShadowCasterParts parts{LabelAllocator<ShadowCasterPartData>(MemoryLabel::TempAlloc)};
    MinMaxAABB casterBounds;
    {
        // The index lists are needed only until the parts are collected, so their scope ends
        // before drawing.
        VisibleIndexList lists[kRendererListCount];
        CullShadowCasters(casterLight, *request.view, *request.scene, request.excludeLightmapped, lists);
        // Casters can lie outside the camera's view, so the scene is told here that they are in
        // use.
        if (RendererScene* scene = CurrentRendererScene())
            scene->NotifyVisible(lists);
        casters.reserve(64);
        parts.reserve(64);
        CollectShadowCasterParts(type == kLightDirectional, *request.view, *request.scene, lists, casterBounds,
                                 casters, parts);
    }
    if (casters.empty()) {
        pool->Release(texture);
        return nullptr;
    }
    // ComputeCascade places its eye by this box, so the receivers' bounds stand in when the
    // casters supply none.
    if (casterBounds.IsEmpty())
        casterBounds = request.receiverBounds;

    // In wireframe only the edges of the casters would reach the map and their shadows would have
    // holes, so it is off for the drawing and restored afterwards.
    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);
    ShadowMapContext context{request, *request.view, light,        *device, *texture, casterLight.lightToWorld,
                             casterBounds, casters,  parts, out};
    if (type == kLightDirectional)
        RenderDirectional(context);
    else if (point)
        RenderPoint(context);
    else
        RenderSpot(context);
    device->SetWireframe(wireframe);
    return texture;
}

// Sorts the chosen parts into records and batches neighbours that share state. The projection,
// viewport and target are used as the caller set them.
void RenderCasters(int cascadeIndex, const ShadowCasters& casters, const ShadowCasterParts& parts,
                   const Matrix4x4f& cullWorldToClip, GfxDevice& device)
{
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetInverseScale(1.0f);
    ShadowCasterSortRecords records{LabelAllocator<ShadowCasterSortRecord>(MemoryLabel::TempAlloc)};
    BuildShadowCasterSortRecords(cascadeIndex, casters, parts, cullWorldToClip, records);
    // Counted per call, so a part drawn into two cascades or cube faces adds 2.
    device.GetFrameStats().shadowCasters += static_cast<int32_t>(records.size());

    // The meshes as the camera draws them: a caster under a non-uniform scale
    // is drawn from its scaled copy, its matrix holding no scale.
    BatchRenderer batch(&MeshForRendering);
    // The low 14 bits of a key only order parts by depth. Masking them off lets parts that differ
    // in nothing else share a batch.
    constexpr uint64_t kWithoutDepth = ~uint64_t(0x3FFF);
    uint64_t lastKey = 0;
    uint32_t lastPropertiesHash = 0;
    bool first = true;
    const ChannelAssigns* channels = nullptr;
    for (const ShadowCasterSortRecord& record : records) {
        const ShadowCasterData& caster = casters[size_t(record.caster)];
        const ShadowCasterPartData& part = parts[size_t(record.part)];
        BaseRenderer& renderer = *caster.node->renderer;
        const TransformInfo& info = renderer.GetTransformInfo();
        if (const PropertyBlock* block = renderer.GetCustomProperties())
            device.SetMaterialProperties(*block);
        const uint64_t key = record.key & kWithoutDepth;
        // The property hash is compared besides the key, since renderers with one material can
        // still carry different property values.
        if (first || key != lastKey || renderer.GetCustomPropertiesHash() != lastPropertiesHash) {
            // Queued draws belong to the previous state, so they must go out before the next pass
            // is applied.
            batch.Flush();
            // Null, from a missing material or a pass that could not be applied, makes the loop
            // skip the parts that follow until the state changes again.
            channels = part.material != nullptr ? part.material->ApplyShadowCasterPass(part.shader, part.subShader)
                                                : nullptr;
            lastKey = key;
            lastPropertiesHash = renderer.GetCustomPropertiesHash();
            first = false;
        }
        if (channels != nullptr)
            batch.Add(&renderer, uint32_t(part.subMeshIndex), channels, info.worldMatrix, info.transformType);
    }
    // The last batch is still queued here and needs the light's view, so it is flushed before the
    // saved matrices return.
    batch.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void SetShadowMatrices(const ShadowMapOutput& output, GfxDevice& device)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Writes the entries above the cascade count as well, so no matrix from an earlier light stays
    // behind.
    for (int k = 0; k < kMaxShadowCascades; ++k)
        values.GetWritableMatrix(kShadowWorld2ShadowMatrix + k) = output.matrices[k];
}

void SetCascadeShaderParams(const ShadowMapOutput& output, GfxDevice& device)
{
    const float* d = output.splitDistances;
    // Cascade k reaches from d[k] to d[k + 1], so both vectors come from the same five distances,
    // the second moved on by one.
    SetShadowBuiltinVector(device, "_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    SetShadowBuiltinVector(device, "_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    const char* names[kMaxShadowCascades] = {"orvane_ShadowSplitSpheres0", "orvane_ShadowSplitSpheres1",
                                             "orvane_ShadowSplitSpheres2", "orvane_ShadowSplitSpheres3"};
    Vector4f radii;
    // Treats the vector's x, y, z and w as an array, which relies on four adjacent floats and on
    // at most four cascades.
    float* r = &radii.x;
    for (int k = 0; k < kMaxShadowCascades; ++k) {
        SetShadowBuiltinVector(device, names[k], output.splitSpheres[k]);
        // The squared radii go out a second time, gathered in one vector, so a shader can compare
        // all four distances at once.
        r[k] = output.splitSpheres[k].w;
    }
    SetShadowBuiltinVector(device, "orvane_ShadowSplitSqRadii", radii);
}
