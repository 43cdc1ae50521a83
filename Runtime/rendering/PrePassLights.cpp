/*
 * Fills the pre-pass light buffer by drawing lights as spheres, pyramids or screen quads over the
 * depth and stencil that the base pass left. For one light the order is fixed: buffer, keyword and
 * shape, then the shadow map, which changes render target and matrices, then the buffer bound
 * again and the lighting passes. The stencil is the link to the base pass: bits 128, 64, 32 and 8
 * to 1 choose the pixels a light may touch, and bit 16 marks a light volume for the time of one
 * light. LightBufferState carries the buffer from light to light and on to the final pass.
 */
#include "Runtime/rendering/PrePassRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRenderLoop.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/ForwardLights.h"
#include "Runtime/rendering/ImageFilters.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/LightProbes.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/rendering/PrePassShared.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/rendering/ReplacementRender.h"
#include "Runtime/rendering/ShadowCasterCulling.h"
#include "Runtime/rendering/ShadowKeywords.h"
#include "Runtime/rendering/ShadowMapRender.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PassState.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/Texture2D.h"

namespace prepass_detail {
namespace {

// Looks the mesh up once and keeps the reference in the caller's slot. While the built-in table
// isn't filled it returns null and leaves the slot as it is, so a later light tries again; until
// then the light is drawn as a quad.
Mesh* LightMesh(PPtr<Mesh>& kept, const char* name)
{
    if (Mesh* mesh = kept.Resolve())
        return mesh;
    BuiltinResourceTable& table = BuiltinResourcesInstance();
    if (!table.IsFilled())
        return nullptr;
    kept = PPtr<Mesh>(static_cast<Mesh*>(table.Get(ClassIDs::Mesh, name)));
    return kept.Resolve();
}

// World position to cookie coordinates, stored as _LightMatrix0. The factors are multiplied onto
// the right, so a point goes through them from last to first, beginning with the world-to-light
// matrix.
Matrix4x4f PrePassLightMatrix(const Light& light)
{
    const Matrix4x4f& world = light.GetWorldToLightMatrix();
    Matrix4x4f out;
    switch (light.GetType()) {
    case kLightDirectional: {
        // One cookie covers GetCookieSize() units around the light's axis. With size 10,
        // light-space x of -5, 0 and 5 gives 0, 0.5 and 1. The zero scale on z drops the distance
        // along the light.
        const float scale = 1.0f / light.GetCookieSize();
        out.MakeTranslation(Vector3f(0.5f, 0.5f, 0.0f));
        out.ScaleAxes(Vector3f(scale, scale, 0.0f));
        out *= world;
        return out;
    }
    case kLightSpot: {
        Matrix4x4f perspective;
        perspective.MakePerspectiveFromCotangent(light.GetCotanHalfSpotAngle(), 0.0f, light.GetRange());
        Matrix4x4f scale;
        scale.MakeScale(Vector3f(-0.5f, -0.5f, 1.0f));
        // Half scale and half shift together bring the projected -1..1 to 0..1. The shift stands
        // to the left of the perspective, so it is multiplied by w and comes out as a plain 0.5
        // after the divide.
        out.MakeTranslation(Vector3f(0.5f, 0.5f, 0.0f));
        out *= perspective;
        out *= scale;
        out *= world;
        return out;
    }
    // The other types use light space unchanged.
    default: return world;
    }
}

// Writes the light's values into the property sheet of the one shared lighting material, so it
// must run again for each light before a pass is applied; values of the light before would
// otherwise remain.
void SetLightProperties(Material& material, const ActiveLight& active, bool asQuad, bool linear)
{
    const Light& light = *active.light;
    Matrix4x4f lightToWorld;
    Matrix4x4f::InvertAffine(light.GetWorldToLightMatrix(), lightToWorld);
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    // The third column of light-to-world is the light's z axis in world space, the direction it
    // shines in.
    const Vector3f forward(lightToWorld.Get(0, 2), lightToWorld.Get(1, 2), lightToWorld.Get(2, 2));
    ColorRGBA color = light.GetColor();
    // The conversion to linear comes before the intensity is multiplied in, since the curve isn't
    // linear: converting the product would give another colour. Alpha isn't converted.
    if (linear) {
        color.r = SRGBToLinearChannel(color.r);
        color.g = SRGBToLinearChannel(color.g);
        color.b = SRGBToLinearChannel(color.b);
    }
    // Intensity 0.5 gives a scale of 1 and leaves the colour as it is; intensity 1 doubles it.
    // Alpha is scaled too.
    const float scale = light.GetIntensity() * 2.0f;
    Tintscript::PropertySheet* sheet = material.GetPropertySheet();
    // A material without a sheet gets one through setting a property; the value 0 is a placeholder
    // that the real _LightAsQuad replaces below.
    if (sheet == nullptr) {
        material.SetFloatProperty(ShaderPropertyID::FromName("_LightAsQuad"), 0.0f);
        sheet = material.GetPropertySheet();
    }
    // w holds one over the squared range, for example 0.01 at range 10, so that squared distance
    // times w reaches 1 at the edge of the light without a square root.
    sheet->SetVector(ShaderPropertyID::FromName("_LightPos"),
                     Vector4f(position.x, position.y, position.z, 1.0f / (range * range)));
    sheet->SetVector(ShaderPropertyID::FromName("_LightDir"), Vector4f(forward.x, forward.y, forward.z, 0.0f));
    sheet->SetVector(ShaderPropertyID::FromName("_LightColor"),
                     Vector4f(color.r * scale, color.g * scale, color.b * scale, color.a * scale));
    sheet->SetFloat(ShaderPropertyID::FromName("_LightAsQuad"), asQuad ? 1.0f : 0.0f);
    Texture* cookie = light.GetUsableCookie();
    if (cookie == nullptr && light.GetType() == kLightSpot) {
        if (const RenderSettings* settings = CurrentRenderSettings())
            cookie = settings->GetSpotCookie();
        // The spot shader always samples its cookie: without one (no
        // render settings or built-in resources) it takes plain white.
        if (cookie == nullptr)
            cookie = BuiltinWhiteTexture();
    }
    if (cookie != nullptr)
        sheet->SetTexture(ShaderPropertyID::FromName("_LightTexture0"), cookie);
    if (Texture2D* attenuation = BuiltinAttenuationTexture())
        sheet->SetTexture(ShaderPropertyID::FromName("_LightTextureB0"), attenuation);
}

// Draws the light's rectangle in viewport units, 0 to 1 in both directions. Each vertex carries in
// its normal the camera-space point under that corner; interpolated over the quad this gives every
// pixel its view ray.
void DrawLightQuad(const CameraRenderLoop& loop, const ActiveLight& active)
{
    GfxDevice& device = *CurrentGfxDevice();
    const Camera& camera = loop.GetCamera();
    const Rectf rect = active.type == kLightDirectional ? Rectf(0, 0, 1, 1) : active.screenRect;
    // Slightly behind the near plane; the corner points lie at this camera depth.
    const float depth = camera.GetNear() * 1.001f;
    const float corners[4][2] = {{rect.x, rect.y},
                                 {rect.x, rect.y + rect.height},
                                 {rect.x + rect.width, rect.y + rect.height},
                                 {rect.x + rect.width, rect.y}};
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
        rays[i] = camera.ViewportToCameraPoint(Vector3f(corners[i][0], corners[i][1], depth));
    // The unit projection set next is for this quad alone: the saver puts the view and projection
    // matrices back on return, as later shapes need the camera's.
    DeviceViewProjMatricesSaver saver;
    SetupUnitOrtho(true, 0.0f, camera.GetFar());
    device.ImmediateBegin(GfxPrimitiveType::Quads);
    for (int i = 0; i < 4; ++i) {
        device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEnd();
}

// The mesh a light draws with and its matrix; null for the screen quad:
// directional lights, lights across both clip planes, and shapes whose mesh
// is missing (the light then still lights every pixel of its rectangle).
Mesh* LightShapeMesh(const ActiveLight& active, Matrix4x4f& matrix)
{
    // The matrix means something only together with a non-null mesh: for a quad shape it isn't
    // written at all.
    const Light& light = *active.light;
    PrePassResources& resources = KeptResources();
    const PrePassLightShape shape = ChoosePrePassLightShape(active);
    const float range = light.GetRange();
    if (shape == PrePassLightShape::kFineSphere || shape == PrePassLightShape::kCoarseSphere) {
        matrix.MakeTranslation(light.GetWorldPosition());
        // Set after MakeTranslation, which writes the whole matrix. The sphere mesh is scaled by
        // the light's range around the light's position.
        matrix.Get(0, 0) = matrix.Get(1, 1) = matrix.Get(2, 2) = range;
        return shape == PrePassLightShape::kFineSphere ? LightMesh(resources.fineSphere, "icosphere.fbx")
                                                       : LightMesh(resources.coarseSphere, "icosahedron.fbx");
    }
    if (shape == PrePassLightShape::kPyramid) {
        Matrix4x4f::InvertAffine(light.GetWorldToLightMatrix(), matrix);
        // Range over the cotangent is the half width of the cone at its far end: range 10 with a
        // half angle of 45 degrees has cotangent 1 and gives 10. The pyramid is stretched by this
        // across and by the range along the light's axis.
        const float side = range / light.GetCotanHalfSpotAngle();
        matrix.ScaleAxes(Vector3f(side, side, range));
        return LightMesh(resources.pyramid, "pyramid.fbx");
    }
    return nullptr;
}

void DrawLightShape(const CameraRenderLoop& loop, const ActiveLight& active, Mesh* mesh, const Matrix4x4f& matrix,
                    const ChannelAssigns* channels)
{
    // Null channels mean the material pass couldn't be applied; drawing would then use whatever
    // shader state was set before.
    if (channels == nullptr)
        return;
    if (mesh == nullptr) {
        DrawLightQuad(loop, active);
        return;
    }
    // The draw gets a copy, so the const assignments, which a second pass or the marking step may
    // share, can't be changed through it.
    ChannelAssigns positions = *channels;
    DrawMeshImmediate(positions, *mesh, matrix, -1);
}

// Front faces are culled when the camera is inside the volume: the near plane cuts them away
// there, and the back faces still cover the lit pixels.
const DeviceRasterState* LightRaster(GfxDevice& device, bool front)
{
    RasterSetup setup;
    setup.cullMode = front ? kCullFront : kCullBack;
    return device.CreateRasterState(setup);
}

// Goes together with LightRaster. Outside the volume, front faces pass where the scene lies behind
// them; inside, back faces pass where the scene lies in front of them. Depth is never written, as
// the buffer is the scene's own and the following lights and the final pass still test against it.
const DeviceDepthState* LightDepth(GfxDevice& device, bool greater)
{
    DepthSetup setup;
    setup.depthWrite = 0;
    setup.depthFunc = greater ? kFuncGreater : kFuncLEqual;
    return device.CreateDepthState(setup);
}

// Sets stencil bit 16 on pixels whose surface lies inside the light's shape. Faces behind the
// surface fail the depth test and invert the bit. A surface between front and back face gets one
// inversion and ends set; one in front of both gets two and one behind both gets none, so either
// ends clear. This needs the bit to be clear at the start, which GetPrePassLightStencil restores.
void MarkLightVolume(const CameraRenderLoop& loop, const ActiveLight& active, Mesh* mesh, const Matrix4x4f& matrix,
                     uint32_t layerBits)
{
    GfxDevice& device = *CurrentGfxDevice();
    Material* fallback = Material::GetDefault();
    // The default material serves only to have a shader that transforms the mesh; its colour is
    // masked out.
    const ChannelAssigns* channels = fallback != nullptr ? ApplyMaterialPass(*fallback, 0) : nullptr;
    BlendSetup blend;
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    RasterSetup raster;
    // Both sides must be drawn in the one call, since the result depends on front and back faces
    // inverting the same bit.
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    DepthSetup depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncLEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    StencilSetup stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = 0xFF;
    // Just the mark may change; the other bits hold what the base pass recorded about the surface.
    stencil.writeMask = 0x10;
    // With excluded layers the test skips pixels whose value equals the reference, for example 200
    // (192 + 8) for a single excluded bit of 8. Other excluded pixels may still be marked, and the
    // read mask of the light's own pass rejects them afterwards.
    stencil.stencilFuncFront = stencil.stencilFuncBack = layerBits != 0 ? kFuncNotEqual : kFuncAlways;
    stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpInvert;
    device.SetStencilState(device.CreateStencilState(stencil), static_cast<int>(layerBits | 0xC0));
    DrawLightShape(loop, active, mesh, matrix, channels);
    // Colour writes come back here, because the lighting passes that follow don't set this blend
    // state themselves.
    blend.renderTargetWriteMask = 15;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
}

// Makes the light buffer when the first light needs it. If the allocation fails the buffer stays
// null, RenderPrePassLight gives up on that light, and the next one tries again.
void EnsureLightBuffer(CameraRenderLoop& loop, LightBufferState& state)
{
    if (state.buffer != nullptr)
        return;
    GfxDevice& device = *CurrentGfxDevice();
    int width = 0;
    int height = 0;
    CameraPixelSize(loop.GetCamera(), width, height);
    const int32_t format = state.hdr ? GraphicsCaps::kRenderTextureFormatDefaultHDR : kColorFormatARGB32;
    state.buffer = Temporary(loop, width, height, 0, format, 0);
    if (state.buffer == nullptr)
        return;
    state.buffer->SetFilterMode(kFilterPoint);
    // The buffer has no depth of its own; it shares the scene's, whose depth and stencil contents
    // must be kept because the light shapes are tested against them.
    BindWithDepth(state.buffer, state.depth, kTargetKeepDepth);
    // The clear value stands for no light: black in HDR, white otherwise. RenderPrePassFinal uses
    // the same two colours in place of a missing buffer.
    ClearColor(device, state.hdr ? ColorRGBA(0, 0, 0, 0) : ColorRGBA(1, 1, 1, 1));
}

// The main directional light's shadow gathered into a screen-sized texture:
// each pixel's world position (from the depth texture along the ray of the
// quad's corners) looked up in the map, faded out towards the shadow
// distance. The map goes back to the pool.
// A soft shadow is then blurred in screen space, where the device allows it.
RenderTexture* CollectScreenShadows(CameraRenderLoop& loop, const Light& light, RenderTexture* map, int shadowType)
{
    TempRenderTexturePool* pool = CurrentTempRenderTexturePool();
    Material* collect = HiddenMaterial(KeptResources().collect, "Hidden/Internal-PrePassCollectShadows");
    // Without the material or the pool the light goes on with the map itself. The caller owns
    // whatever comes back, the map or the collected texture, so it has one texture to release in
    // either case.
    if (collect == nullptr || pool == nullptr)
        return map;
    GfxDevice& device = *CurrentGfxDevice();
    const Camera& camera = loop.GetCamera();
    // The collect pass reads the shadow map itself, so the third argument is false here; it
    // becomes true below, once the light is to read the screen-space result.
    SetShadowKeywords(kLightDirectional, shadowType, false, false);
    int width = 0;
    int height = 0;
    CameraPixelSize(camera, width, height);
    RenderTexture* collected = pool->GetTemporary(width, height, 0, kColorFormatARGB32, 0, kLinearReadWrite, 1);
    if (collected == nullptr)
        return map;
    RenderTexture::MakeActive(collected);
    ClearColor(device, ColorRGBA(1, 0, 1, 0));
    // Replaces the device's projection without restoring it; the matrix saver in
    // RenderPrePassLight around the shadow step takes care of that.
    SetupUnitOrtho(false, -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetWorldMatrix(identity);
    collect->SetTextureProperty(ShaderPropertyID::FromName("_ShadowMapTexture"), map);
    // The fade the forward loop gives its receivers, so that the shadow fades
    // out over the last fifth of the shadow distance instead of ending there.
    if (const CullResults* results = loop.GetCullResults())
        SetLightShadowFadeParams(CalculateLightShadowFade(results->shadowCullData, light.GetShadows().m_Strength),
                                 device);
    const ChannelAssigns* channels = ApplyMaterialPass(*collect, 0);
    GameObject* go = camera.GetGameObjectPtr();
    Matrix4x4f worldToLocal;
    // The identity stands in when the camera has no game object or transform; world and camera
    // space are then taken as the same.
    worldToLocal.MakeIdentity();
    if (go != nullptr && go->GetTransform() != nullptr)
        worldToLocal = go->GetTransform()->GetWorldToLocalMatrixNoScale();
    if (channels != nullptr) {
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        device.ImmediateBegin(GfxPrimitiveType::Quads);
        for (const auto& corner : corners) {
            // The far-plane corner is taken to the camera's local space without scale and handed
            // over as the normal, so a pixel's ray times its relative depth gives its position.
            const Vector3f far = camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], camera.GetFar()));
            const Vector3f ray = worldToLocal.MultiplyPoint3(far);
            device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
            device.ImmediateNormal(ray.x, ray.y, ray.z);
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    // The map isn't needed once the quad is drawn; from here on the collected texture is the one
    // the caller has to release.
    pool->Release(map);
    const bool softAllowed = SoftShadowsAllowed();
    SetShadowKeywords(kLightDirectional, shadowType, true, softAllowed);
    // Type 2 is the soft one. The blur's result takes the place of the collected texture.
    if (shadowType == 2 && softAllowed)
        collected = BlurScreenSpaceShadows(collected, camera.GetFar(), light.GetShadows().m_Softness,
                                           light.GetShadows().m_SoftnessFade);
    return collected;
}

// Renders the light's shadow map (collected into screen space for a
// directional light) and gives it to the lighting material; null, with the
// shadow keywords off, when the light draws unshadowed. The caller returns
// the texture to the pool or keeps it.
RenderTexture* PrepareLightShadows(PrePassContext& context, const ActiveLight& active, Material& lighting,
                                   LightBufferState& state)
{
    // Must run inside a matrix saver, and with state.buffer already made: it changes view,
    // projection and render target, and at the end binds the buffer again.
    const Light& light = *active.light;
    const int quality = QualityShadowSetting();
    const CullResults* results = context.loop.GetCullResults();
    // With no receivers in reach a map would cost time and change no pixel. The keywords must be
    // cleared explicitly, as they're global and the light before may have left them on.
    if (active.shadowedLight == nullptr || context.receivers.IsEmpty() || quality == 0 || results == nullptr) {
        SetNoShadowsKeywords();
        return nullptr;
    }
    const int type = PrePassShadowType(light.GetShadows().m_Type, quality);
    SetShadowKeywords(light.GetType(), type, false, SoftShadowsAllowed());
    GfxDevice& device = *CurrentGfxDevice();
    device.SetViewMatrix(context.loop.GetViewMatrix());
    // Casters go into another target, so the stencil test the previous light set mustn't apply to
    // them.
    device.SetStencilState(DisabledStencil(device), 0);
    RenderTexture* shadows = RenderPrePassShadowMap(context.loop.GetCamera(), *results, active, context.receivers);
    if (shadows == nullptr) {
        SetNoShadowsKeywords();
        return nullptr;
    }
    // Strength 0.8 gives 0.2, the light that remains in full shadow. It is in place before the
    // collect pass draws; RenderPrePassLight writes the vector again, with the fade, for each of
    // its passes.
    SetBuiltinVector(device, BuiltinVector("_LightShadowData"),
                     Vector4f(1.0f - light.GetShadows().m_Strength, 0, 0, 0));
    // A point light's map takes no bias when drawn: the lighting pass brings
    // its compared distance nearer by the light's bias instead.
    if (light.GetType() == kLightPoint)
        SetBuiltinVector(device, BuiltinVector("orvane_LightShadowBias"),
                         Vector4f(light.GetShadows().m_Bias, 0, 0, 0));
    if (light.GetType() == kLightDirectional)
        shadows = CollectScreenShadows(context.loop, light, shadows, type);
    // The size is read after the collect step, since the texture may by then be the screen-sized
    // one. The four offsets are half a texel in each diagonal direction, for example 0.5 / 1024 =
    // 0.00049 for a width of 1024.
    const float w = static_cast<float>(shadows->GetWidth());
    const float h = static_cast<float>(shadows->GetHeight());
    const char* offsets[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
    const float signs[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVector(device, BuiltinVector(offsets[i]), Vector4f(signs[i][0] / w, signs[i][1] / h, 0, 0));
    lighting.SetTextureProperty(ShaderPropertyID::FromName("_ShadowMapTexture"), shadows);
    // Drawing the map and collecting it moved the render target away. Without this the light would
    // be drawn into its own shadow texture.
    BindWithDepth(state.buffer, state.depth, kTargetKeepDepth);
    return shadows;
}

// Draws one light; the main light's shadow texture is returned, any other's
// goes back to the pool.
RenderTexture* RenderPrePassLight(PrePassContext& context, const ActiveLight& active, LightBufferState& state,
                                  const LightShadowFade& fade, bool mainLight)
{
    // Expects the lighting material to resolve and active.light to be set; RenderPrePassLights
    // checks both before the call.
    GfxDevice& device = *CurrentGfxDevice();
    Material* lighting = KeptResources().lighting.Resolve();
    const Light& light = *active.light;
    // An area light counts as mode 2 whatever its own setting, and so gets two passes.
    const int mode = light.GetType() == kLightArea ? 2 : active.lightmappingMode;
    EnsureLightBuffer(context.loop, state);
    if (state.buffer == nullptr)
        return nullptr;
    light.SetLightKeyword();
    Matrix4x4f shapeMatrix;
    Mesh* shape = LightShapeMesh(active, shapeMatrix);
    // No mesh means a quad, and the shader must know it, since the vertices then carry the view
    // ray in their normal.
    const bool asQuad = shape == nullptr;
    SetLightProperties(*lighting, active, asQuad, GetActiveColorSpace() == 1);
    if (light.GetType() != kLightArea) {
        // The index is looked up once, on the first light, and kept for the life of the program;
        // it stays -1 when the name is unknown and the matrix is then not written.
        static const int kLightMatrix = [] {
            int index = -1;
            FindBuiltinOtherMatrixParam("_LightMatrix0", &index);
            return index;
        }();
        if (kLightMatrix >= 0)
            device.GetBuiltinParamValues().GetWritableMatrix(kLightMatrix) = PrePassLightMatrix(light);
    }
    RenderTexture* shadows = nullptr;
    {
        DeviceMatrixSaver saver;
        shadows = PrepareLightShadows(context, active, *lighting, state);
    }
    // The shapes need the loop's view again after the shadow step. The frustum planes are updated
    // from it, and inverse scale and backface mode go back to neutral, as shadow casters may have
    // changed them.
    device.SetViewMatrix(context.loop.GetViewMatrix());
    UpdateDeviceFrustumPlanes();
    ResetTransformState(device);

    const bool dual = DualLightmaps();
    const PrePassLightPasses passes = GetPrePassLightPasses(mode, dual);
    const bool local = light.GetType() == kLightSpot || light.GetType() == kLightPoint;
    // The count of inversions needs both sides of the volume unclipped, hence neither plane may
    // cut it. It is also limited to mode 0 with its single pass: a marked pass zeroes the mark, so
    // a second one would find nothing.
    const bool marking = !asQuad && !active.intersectsNear && !active.intersectsFar && mode == 0 && local;
    const uint32_t layerBits = LightExcludedLayerBits(light.GetCullingMask(), context.slots);
    if (marking)
        MarkLightVolume(context.loop, active, shape, shapeMatrix, layerBits);
    // A volume cut by the near plane alone is drawn by its back faces. One cut by the far plane
    // alone keeps the front faces, as its back may be clipped, and one cut by both has already
    // become a quad.
    const bool insideVolume = !asQuad && local && active.intersectsNear && !active.intersectsFar;
    const int lightmapFade = BuiltinVector("orvane_LightmapFade");
    const int shadowData = BuiltinVector("_LightShadowData");
    const float strength = 1.0f - light.GetShadows().m_Strength;
    for (int i = 0; i < passes.count; ++i) {
        // For modes other than 0 the first pass lights surfaces without lightmaps and the second
        // the lightmapped ones. The first gets z and w of the fade in the shadow data, the second
        // in the lightmap fade; mode 0 has zeros in both places.
        const bool firstOfLightmapped = mode != 0 && i == 0;
        if (firstOfLightmapped || mode == 0) {
            SetBuiltinVector(device, lightmapFade, Vector4f(fade.fade.x, fade.fade.y, 0, 0));
        } else {
            SetBuiltinVector(device, lightmapFade, Vector4f(fade.fade.x, fade.fade.y, fade.fade.z, fade.fade.w));
        }
        SetBuiltinVector(device, shadowData,
                         firstOfLightmapped ? Vector4f(strength, fade.fade.y, fade.fade.z, fade.fade.w)
                                            : Vector4f(strength, fade.fade.y, 0, 0));
        if (Tintscript::PropertySheet* sheet = lighting->GetPropertySheet())
            if (Tintscript::TextureEnvironment* cookie = sheet->FindTexEnv(ShaderPropertyID::FromName("_LightTexture0")))
                cookie->SetMipBias(-8.0f);
        // HDR takes the material's second pass when there is one, otherwise the first.
        const int pass = lighting->PassCount() > 1 && state.hdr ? 1 : 0;
        const ChannelAssigns* channels = ApplyMaterialPass(*lighting, pass);
        const PrePassLightStencil stencil = GetPrePassLightStencil(i, mode, passes.bases[i], layerBits, marking);
        device.SetStencilState(device.CreateStencilState(stencil.state), stencil.reference);
        // Culling and depth function must be switched together: back faces with LEqual, or front
        // faces with Greater, would select the wrong pixels.
        device.SetRasterState(LightRaster(device, insideVolume));
        device.SetDepthState(LightDepth(device, insideVolume));
        DrawLightShape(context.loop, active, shape, shapeMatrix, channels);
    }
    // A shadow texture other than the main light's is used up at this point; releasing it at once
    // lets the next light take it from the pool.
    if (shadows != nullptr && !mainLight) {
        if (TempRenderTexturePool* pool = CurrentTempRenderTexturePool())
            pool->Release(shadows);
        return nullptr;
    }
    return shadows;
}

}  // namespace

RenderTexture* RenderPrePassLights(PrePassContext& context, const ActiveLights& lights, RenderTexture* normals,
                                   RenderTexture* depthSource, LightBufferState& state, const LightShadowFade& fade)
{
    RenderTexture* mainShadows = nullptr;
    GfxDevice& device = *CurrentGfxDevice();
    PrePassResources& resources = KeptResources();
    // Also creates the material if needed. Without it no light is drawn, but the buffer below is
    // still made, so the final pass finds one cleared to no light.
    const bool lightingFound = HiddenMaterial(resources.lighting, "Hidden/Internal-PrePassLighting") != nullptr;
    Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
    if (GetGraphicsCaps().hasNativeDepthTexture && depthSource != nullptr && normals != nullptr) {
        const Camera& camera = context.loop.GetCamera();
        const RenderTexture* target = camera.GetCurrentTargetTexture();
        // The size given is that of the normals texture. Texel size and UV scale come from the
        // camera's target; without one they are one over that size and 1.
        globals.SetTextureExplicitSize(ShaderPropertyID::FromName("_CameraDepthTexture"), depthSource,
                                       normals->GetWidth(), normals->GetHeight(),
                                       target != nullptr ? target->GetTexelSizeX() : 1.0f / normals->GetWidth(),
                                       target != nullptr ? target->GetTexelSizeY() : 1.0f / normals->GetHeight(),
                                       target != nullptr ? target->GetUVScaleX() : 1.0f,
                                       target != nullptr ? target->GetUVScaleY() : 1.0f);
    }
    if (normals != nullptr)
        globals.SetTexture(ShaderPropertyID::FromName("_CameraNormalsTexture"), normals);

    // Light volumes and quads must fill their pixels even when the scene is drawn as wireframe;
    // the setting is put back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    ResetTransformState(device);
    const DeviceStencilState* disabled = DisabledStencil(device);
    {
        DeviceMatrixSaver saver;
        Matrix4x4f identity;
        identity.MakeIdentity();
        device.SetWorldMatrix(identity);
        if (lightingFound) {
            // The main light goes last.
            const ActiveLight* main = nullptr;
            for (size_t i = 0; i < lights.lights.size(); ++i) {
                const ActiveLight& active = lights.lights[i];
                if (lights.hasMainLight && i == 0) {
                    main = &active;
                    continue;
                }
                // Lights that don't reach the screen are skipped. The main light is drawn without
                // this test.
                if (active.onScreen && active.light != nullptr)
                    RenderPrePassLight(context, active, state, fade, false);
            }
            if (main != nullptr && main->light != nullptr) {
                mainShadows = RenderPrePassLight(context, *main, state, fade, true);
                // The main light's texture outlives this function as an output, so the loop takes
                // over releasing it.
                context.loop.AddTemporary(mainShadows);
            }
        }
        SetNoShadowsKeywords();
        const bool dual = DualLightmaps();
        // The loop above left this vector at the values of the last light's last pass. Without
        // dual lightmaps z and w are 1 instead of the distance fade.
        SetBuiltinVector(device, BuiltinVector("orvane_LightmapFade"),
                         Vector4f(fade.fade.x, fade.fade.y, dual ? fade.fade.z : 1.0f, dual ? fade.fade.w : 1.0f));
        device.SetStencilState(disabled, 0);
        // No light made a buffer, so a small one of fixed size, cleared to no light, takes its
        // place. It needs no depth, as nothing is drawn into it.
        if (state.buffer == nullptr) {
            state.buffer = Temporary(context.loop, kPrePassFallbackLightBufferSize, kPrePassFallbackLightBufferSize,
                                     0, kColorFormatARGB32, 0);
            if (state.buffer != nullptr) {
                RenderTexture::MakeActive(state.buffer);
                ClearColor(device, state.hdr ? ColorRGBA(0, 0, 0, 0) : ColorRGBA(1, 1, 1, 1));
            }
        }
        device.SetWireframe(wireframe);
    }
    return mainShadows;
}

}  // namespace prepass_detail

// ---- Rules ----

uint32_t LightExcludedLayerBits(uint32_t cullingMask, const LightLayerSlots& slots)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && slots.slots[layer] >= 0)
            bits |= 1u << slots.slots[layer];
    return bits;
}

// Chooses the passes by the value of stencil bit 64, which the base pass sets on surfaces without
// lightmaps. Mode 0 takes one pass over both kinds. Mode 1 without dual lightmaps lights just the
// surfaces with the bit. What remains takes two passes, first those with the bit and then those
// without.
PrePassLightPasses GetPrePassLightPasses(int lightmappingMode, bool dualLightmaps)
{
    PrePassLightPasses passes;
    if (lightmappingMode == 0) {
        passes.count = 1;
        passes.bases[0] = 0;
    } else if (lightmappingMode == 1 && !dualLightmaps) {
        passes.count = 1;
        passes.bases[0] = 64;
    } else {
        passes.count = 2;
        passes.bases[0] = 64;
        passes.bases[1] = 0;
    }
    return passes;
}

// Builds the test against the base pass's stencil value. Mode 0 reads bit 128, so any pre-pass
// surface matches. Otherwise the first pass reads 192 and wants 192, and the second reads 224 and
// wants 128: a lightmapped surface within the shadow distance (128) passes, one beyond it (160)
// doesn't.
PrePassLightStencil GetPrePassLightStencil(int passIndex, int lightmappingMode, int base, uint32_t layerBits,
                                           bool marking)
{
    PrePassLightStencil out;
    StencilSetup& s = out.state;
    s.stencilEnable = 1;
    uint32_t read = passIndex == 0 ? (lightmappingMode == 0 ? 128u : 192u) : 224u;
    // The excluded layers are read but never put into the reference, so a surface with one of
    // these bits fails: with bit 8 read, 200 isn't equal to 192.
    read |= layerBits;
    s.readMask = static_cast<int32_t>(read);
    s.writeMask = 0;
    s.stencilFuncFront = s.stencilFuncBack = kFuncEqual;
    out.reference = 128 + base;
    // A marked light also asks for bit 16 and zeroes it whether a test passes or fails, so the
    // next light starts with the bit clear. The write mask keeps the other bits as they are.
    if (marking) {
        s.readMask |= 0x10;
        out.reference |= 0x10;
        s.writeMask = 0x10;
        s.stencilPassOpFront = s.stencilFailOpFront = s.stencilZFailOpFront = kStencilOpZero;
        s.stencilPassOpBack = s.stencilFailOpBack = s.stencilZFailOpBack = kStencilOpZero;
    }
    return out;
}

// The height is a fraction of the screen. A point light more than a quarter of it high gets the
// fine sphere; at exactly 0.25 it is still the coarse one.
PrePassLightShape ChoosePrePassLightShape(const ActiveLight& light)
{
    const bool crossesBoth = light.intersectsNear && light.intersectsFar;
    if (light.type == kLightDirectional || light.type == kLightArea || crossesBoth)
        return PrePassLightShape::kQuad;
    if (light.type == kLightSpot)
        return PrePassLightShape::kPyramid;
    return light.screenRect.height > 0.25f ? PrePassLightShape::kFineSphere : PrePassLightShape::kCoarseSphere;
}

// Quality 1 turns a soft shadow (2) into a hard one (1) and leaves 0 at 0. Other quality values
// pass the light's type through; the caller has dealt with 0 before.
int PrePassShadowType(int lightShadowType, int qualityShadows)
{
    return qualityShadows == 1 && lightShadowType != 0 ? 1 : lightShadowType;
}

// Renders the map and sets the matrices its readers need. When no map comes back, null is returned
// before any of these constants is written. The request points at the arguments, so it mustn't
// outlive the call.
RenderTexture* RenderPrePassShadowMap(const Camera& camera, const CullResults& scene, const ActiveLight& light,
                                      const MinMaxAABB& receivers)
{
    const LightmapSettings* lightmaps = CurrentLightmapSettings();
    ShadowMapRequest request;
    request.camera = &camera;
    request.scene = &scene;
    request.view = &scene.shadowCullData;
    request.light = &light;
    request.receiverBounds = receivers;
    // With dual lightmaps lightmapped casters are kept, since lightmapped surfaces near the camera
    // are lit and shadowed in real time too; in the other modes, or without settings, they're left
    // out.
    request.excludeLightmapped =
        lightmaps == nullptr || lightmaps->GetLightmapsMode() != LightmapSettings::kDual;
    ShadowMapOutput output;
    RenderTexture* map = RenderShadowMap(request, output);
    if (map == nullptr)
        return nullptr;
    GfxDevice& device = *CurrentGfxDevice();
    // Must come before the collect step and the lighting passes, which look positions up in the
    // map through these matrices.
    SetShadowMatrices(output, device);
    if (light.type == kLightDirectional)
        SetCascadeShaderParams(output, device);
    return map;
}
