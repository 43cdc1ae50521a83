/*
 * Draws opaque objects by deferred lighting in three steps: a base pass writes normals, depth and
 * a stencil value per surface, RenderPrePassLights gathers the light from these, and a final pass
 * draws the objects again with that light. RunPrePassLoop holds the order and hands PrePassContext
 * from step to step; the base pass fills in its receiver bounds, which the shadow maps need later.
 * PrePassSubShader decides who takes part, and since each step asks it, an object is in both
 * passes or goes to the leftovers. Sorting comes first, so that objects with equal state follow
 * one another and can be batched.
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

using Tintscript::CompiledShader;
using Tintscript::Pass;
using Tintscript::SubShader;

namespace prepass_detail {

// One set for the whole program, made at the first call and shared with the light drawing. The
// entries are references that may stop resolving, so users resolve them each time instead of
// keeping a pointer.
PrePassResources& KeptResources()
{
    static PrePassResources resources;
    return resources;
}

// The kept material of a hidden shader, made again when it is gone.
Material* HiddenMaterial(PPtr<Material>& kept, const char* shaderName)
{
    if (Material* material = kept.Resolve())
        return material;
    ScriptMapper* mapper = CurrentScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    Material* material = nullptr;
    // A shader that is missing or not supported leaves the result null. The null is stored too,
    // but since it doesn't resolve, the next call searches again.
    if (shader != nullptr && shader->IsSupported())
        material = Material::NewFromShader(shader, kHideAndDontSave);
    kept = PPtr<Material>(material);
    return material;
}

// Returns -1 for a name that isn't known. SetBuiltinVector ignores negative indices, so the two
// can be chained without a check in between.
int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

void SetBuiltinVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0)
        device.GetBuiltinParamValues().GetWritableVector(index) = value;
}

// A pass of the material's active sub-shader.
const ChannelAssigns* ApplyMaterialPass(Material& material, int pass)
{
    // Null means nothing was applied, and callers must not draw then.
    const Shader* shader = material.ShaderOrDefault();
    return shader != nullptr ? material.ApplyPass(pass, shader->GetActiveSubShaderIndex()) : nullptr;
}

// Without loaded settings the answer is 0, which PrepareLightShadows takes as shadows off.
int QualityShadowSetting()
{
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().shadows : 0;
}

bool DualLightmaps()
{
    const LightmapSettings* lightmaps = CurrentLightmapSettings();
    return lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDual;
}

// Fractions are cut off, 480.7 becomes 480, and the result is at least 1, since a texture can't be
// made with a side of 0.
void CameraPixelSize(const Camera& camera, int& width, int& height)
{
    const Rectf pixels = camera.ComputePixelRect(false);
    width = std::max(1, static_cast<int>(pixels.width));
    height = std::max(1, static_cast<int>(pixels.height));
}

// The order matters: a target texture brings its own depth, then comes a depth buffer set on the
// camera, and the back buffer's is the last resort. Base pass, lights and depth copies must all
// get the same surface here, as they build on each other's contents.
RenderSurfaceHandle CameraDepthSurface(const Camera& camera, GfxDevice& device)
{
    if (RenderTexture* target = camera.GetCurrentTargetTexture())
        return target->GetDepthSurface();
    if (RenderSurfaceHandle depth = camera.GetTargetDepthBuffer())
        return depth;
    return device.GetBackBufferDepthSurface();
}

RenderTexture* Temporary(CameraRenderLoop& loop, int width, int height, int32_t depthFormat, int32_t colorFormat,
                         uint32_t flags)
{
    // The texture belongs to the loop after this call, which gives it back later; callers must not
    // release it. Null, without a pool or when the pool has none, is passed on for the caller to
    // handle.
    TempRenderTexturePool* pool = CurrentTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->GetTemporary(width, height, depthFormat, colorFormat, flags, kLinearReadWrite, 1);
    if (texture == nullptr)
        return nullptr;
    // A texture from the pool may not exist on the device yet, and callers ask for its surfaces
    // right away.
    if (!texture->IsCreated())
        texture->Create();
    loop.AddTemporary(texture);
    return texture;
}

// Binds a colour texture with another target's depth surface.
void BindWithDepth(RenderTexture* color, RenderSurfaceHandle depth, uint32_t flags)
{
    // The depth handle is shared, not copied: what is drawn changes the other target's depth and
    // stencil as well. The flags say whether their contents are kept.
    RenderSurfaceHandle surface = color->GetColorSurface();
    SetRenderTargets(1, &surface, depth, &color, 0, -1, flags);
}

// Depth 1 and stencil 0 are always handed over; the mask decides which of the three is really
// cleared.
void ClearColor(GfxDevice& device, const ColorRGBA& color, uint32_t mask)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    device.Clear(mask, values, 1.0f, 0);
}

// Inverse scale and backface mode are left from the last object drawn. Screen quads and light
// shapes bring no such state themselves, so it has to be neutral before them.
void ResetTransformState(GfxDevice& device)
{
    device.SetInverseScale(1.0f);
    device.SetUserBackfaceMode(false);
}

const DeviceStencilState* DisabledStencil(GfxDevice& device)
{
    StencilSetup setup;
    setup.stencilEnable = 0;
    return device.CreateStencilState(setup);
}

namespace {

constexpr int kPrePassPath = 3;  // index of the deferred path in the compiled shader's path table
constexpr uint32_t kTargetFresh = 12;
constexpr int kDepthTextureModeDepth = 1;
constexpr int kDepthTextureModeDepthNormals = 2;
// The square root of 4 pi. The constant spherical harmonic is 1 / 3.5449 = 0.2821, so a colour
// multiplied by this factor comes out of the evaluation unchanged.
constexpr float kSqrtFourPi = 3.5449078f;

// Changes the current keyword set in place, so the keyword holds for passes applied afterwards
// until it is switched again.
void SetGlobalKeyword(const char* name, bool on)
{
    const KeywordSet bit = KeywordBit(GetShaderKeywordIndex(name));
    KeywordSet& set = Tintscript::CurrentKeywordSet();
    set = on ? (set | bit) : (set & ~bit);
}

bool ProbesInScene()
{
    const LightProbes* probes = CurrentLightProbes();
    return probes != nullptr && probes->GetCellCount() > 0;
}

// Intermediate renderers aren't scene components and never use probes. A true answer also proves
// that the cast to Renderer works, which the final pass relies on.
bool UsesLightProbes(const BaseRenderer& renderer)
{
    if (renderer.GetRendererType() == kRendererIntermediate)
        return false;
    const auto* component = dynamic_cast<const Renderer*>(&renderer);
    return component != nullptr && component->GetUseLightProbes();
}

// The pre-pass sub-shader of an object: its own, else the shader's; -1
// without one.
int PrePassSubShader(const RenderObject& object)
{
    // A result of 0 or more guarantees that shader, compiled shader and sub-shader exist, so
    // callers use them without further checks.
    const CompiledShader* compiled = object.shader != nullptr ? object.shader->GetCompiledShader() : nullptr;
    if (compiled == nullptr)
        return -1;
    // An index set on the object goes before the shader's own table. Both may be out of range for
    // this shader, hence the check that follows.
    const int index = object.subShader != -1 ? object.subShader : compiled->pathSubShader[kPrePassPath];
    if (index < 0 || index >= compiled->GetSubShaderCount())
        return -1;
    // The index alone isn't enough: a sub-shader without the deferred lighting flag has no place
    // in this path, and the object is left to be drawn in another way.
    return (compiled->GetSubShader(index).renderPathFlags & Tintscript::kRenderPathDeferredLighting) != 0 ? index
                                                                                                         : -1;
}

// ---- Base pass ----

struct PrePassBatchKey {
    uint32_t transformType = 0;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    // The default of -1 never equals a real object's index, as objects without a sub-shader are
    // sorted out before. So the first object always starts a new run.
    int subShader = -1;
    uint32_t customPropertiesHash = 0;
    float invScale = 1.0f;
    float lodFade = 0.0f;
    int lightmapIndex = 0;
    Vector4f lightmapST;
};

// Tells whether b can join the batch that a began. Only statically batched meshes qualify. The
// base pass ignores lightmaps and accepts a fade difference of 1/16; the final pass, which binds
// the lightmap, compares both and accepts next to no difference.
bool ContinuesRun(const PrePassBatchKey& a, const PrePassBatchKey& b, bool statically, float lodTolerance,
                  bool compareLightmaps)
{
    if (!statically)
        return false;
    if (a.transformType != b.transformType || a.material != b.material || a.shader != b.shader ||
        a.subShader != b.subShader || a.customPropertiesHash != b.customPropertiesHash ||
        std::fabs(a.invScale - b.invScale) > 1e-6f || std::fabs(a.lodFade - b.lodFade) > lodTolerance)
        return false;
    // The scale and offset are compared bit by bit, so values that differ only in rounding begin a
    // new run.
    return !compareLightmaps ||
           (a.lightmapIndex == b.lightmapIndex && std::memcmp(&a.lightmapST, &b.lightmapST, sizeof(Vector4f)) == 0);
}

PrePassBatchKey MakeBatchKey(const RenderObject& object, int subShader)
{
    const VisibleNode& node = *object.node;
    const BaseRenderer& renderer = *node.renderer;
    PrePassBatchKey key;
    key.transformType = node.transformInfo.transformType;
    key.material = object.material;
    key.shader = object.shader;
    key.subShader = subShader;
    key.customPropertiesHash = renderer.GetCustomPropertiesHash();
    key.invScale = node.transformInfo.invScale;
    key.lodFade = node.lodFade;
    key.lightmapIndex = object.lightmapIndex;
    // Members of a static batch take scale 1 and offset 0 in place of their renderer's own values.
    // They therefore compare equal and can stay in one run, and the final pass binds the lightmap
    // with this same value.
    key.lightmapST = object.staticBatchKey != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapST();
    return key;
}

// Must come after the batch was flushed for a new run: this state goes straight to the device, and
// objects still waiting would be drawn with it.
void ApplyObjectState(GfxDevice& device, const RenderObject& object)
{
    const VisibleNode& node = *object.node;
    SetObjectLODFade(device, node.lodFade, node.transformInfo.invScale);
    if (const PropertyBlock* block = node.renderer->GetCustomProperties())
        device.SetMaterialProperties(*block);
}

RenderTexture* RenderPrePassBase(PrePassContext& context, RenderObjectList& leftovers)
{
    GfxDevice& device = *CurrentGfxDevice();
    CameraRenderLoop& loop = context.loop;
    Camera& camera = loop.GetCamera();
    ResetTransformState(device);
    StencilSetup stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = 0xFF;
    // Bit 16 is left out of the writes, as it belongs to the marking of light volumes. The value
    // replaces the old one just where the surface passes the depth test, so in the end each pixel
    // describes its nearest surface.
    stencil.writeMask = 0xEF;
    stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpReplace;
    const DeviceStencilState* stencilState = device.CreateStencilState(stencil);

    int width = 0;
    int height = 0;
    CameraPixelSize(camera, width, height);
    RenderTexture* normals = Temporary(loop, width, height, 0, kColorFormatARGB32, 0);
    if (normals == nullptr)
        return nullptr;
    normals->SetFilterMode(kFilterPoint);
    // A camera that clears nothing keeps the depth already there, and only the normals are
    // cleared. Otherwise stencil goes to 0 too: background pixels then lack bit 128, and no
    // lighting pass matches them.
    const bool keepDepth = camera.GetClearFlags() == Camera::kClearNothing;
    BindWithDepth(normals, CameraDepthSurface(camera, device), keepDepth ? kTargetKeepDepth : kTargetFresh);
    ClearColor(device, ColorRGBA(0, 0, 0, 0), keepDepth ? kClearColor : (kClearColor | kClearDepth | kClearStencil));
    device.SetViewMatrix(loop.GetViewMatrix());

    // Without dual lightmaps, objects lit by probes are treated in the stencil like lightmapped
    // ones.
    const bool probeLitApart = ProbesInScene() && !DualLightmaps();
    const ShadowCullData* view = loop.GetCullResults() != nullptr ? &loop.GetCullResults()->shadowCullData : nullptr;
    // Without cull results the distance is 0, which puts an object beyond it as soon as its whole
    // box lies in front of the camera.
    const float shadowDistance = view != nullptr ? view->shadowDistance : 0.0f;
    const Matrix4x4f& viewMatrix = loop.GetViewMatrix();
    // The third row of the view matrix turns a world-space vector into its part along the view
    // axis.
    const float viewRow[3] = {viewMatrix.Get(2, 0), viewMatrix.Get(2, 1), viewMatrix.Get(2, 2)};

    BatchRenderer& batch = loop.GetBatch();
    PrePassBatchKey last;
    int runCount = 0;
    int lastPass = -1;
    int lastStencil = -1;
    const ChannelAssigns* channels = nullptr;
    // Expects node, renderer and material to be set on each object that has a pre-pass sub-shader.
    // The list is sorted already, so neighbours tend to share their state.
    for (const RenderObject& object : context.objects) {
        const VisibleNode& node = *object.node;
        BaseRenderer& renderer = *node.renderer;
        const AABB& bounds = node.transformInfo.worldAABB;
        const bool beyond =
            IsBeyondShadowDistance(object.viewDepth, shadowDistance, viewRow, bounds.m_Extent);
        const bool receives = !beyond && renderer.GetReceiveShadows();
        const int subShader = PrePassSubShader(object);
        // Leftovers are drawn elsewhere but still count as receivers, so the shadow maps made for
        // this loop cover them too.
        if (subShader < 0) {
            if (receives)
                context.receivers = MinMaxAABB::Encapsulate(context.receivers, MinMaxAABB(bounds));
            leftovers.push_back(object);
            continue;
        }
        const PrePassBatchKey key = MakeBatchKey(object, subShader);
        // A new run flushes what is waiting and sets the count to 0. The zero matters: it forces
        // the pass to be applied again below, even if pass index and stencil value are those of
        // the object before.
        if (ContinuesRun(last, key, renderer.GetStaticBatchMeshID() != 0, 0.0625f, false)) {
            ++runCount;
        } else {
            batch.Flush();
            runCount = 0;
            last = key;
        }
        ApplyObjectState(device, object);
        const int stencilValue = PrePassBaseStencilValue(renderer.IsLightmapped(), probeLitApart,
                                                         UsesLightProbes(renderer), beyond,
                                                         context.slots.SlotOf(renderer.GetLayer()));
        const SubShader& passes = object.shader->GetCompiledShader()->GetSubShader(subShader);
        for (int p = 0; p < passes.GetPassCount(); ++p) {
            if (passes.GetPass(p)->GetLightMode() != Tintscript::kLightModePrePassBase)
                continue;
            // Pass and stencil value hold for a whole batch, so a change of either ends it.
            // Objects with the same material but on different layers, say 200 and 192, can't be
            // drawn together.
            if (p != lastPass || stencilValue != lastStencil) {
                batch.Flush();
                runCount = 0;
                device.SetStencilState(stencilState, stencilValue);
                channels = object.material->ApplyPassWithShader(p, object.shader, subShader);
                lastPass = p;
                lastStencil = stencilValue;
            } else if (runCount <= 1) {
                // The first two objects of a run apply the pass again; from the third on the
                // channels found before are used as they are.
                device.SetStencilState(stencilState, stencilValue);
                channels = object.material->ApplyPassWithShader(p, object.shader, subShader);
            }
            // The bounds grow with the objects that can show a shadow: those that receive one and
            // aren't beyond the shadow distance. If none does, the box stays empty and the lights
            // skip their shadow maps.
            if (receives)
                context.receivers = MinMaxAABB::Encapsulate(context.receivers, MinMaxAABB(bounds));
            if (channels != nullptr)
                batch.Add(&renderer, object.subMesh, channels, node.transformInfo.worldMatrix,
                          node.transformInfo.transformType);
        }
    }
    // The last run is still waiting in the batch and must be drawn before the target changes.
    batch.Flush();
    return normals;
}

// ---- Final pass ----

void RenderPrePassFinal(PrePassContext& context, RenderTexture* lightBuffer, bool hdr, bool linearLighting)
{
    GfxDevice& device = *CurrentGfxDevice();
    CameraRenderLoop& loop = context.loop;
    Camera& camera = loop.GetCamera();
    ResetTransformState(device);
    // The light pass left its own buffer bound; from here on colour goes to the camera's target.
    camera.BindCurrentTarget(camera.GetCurrentTargetTexture());
    const RenderTexture* target = camera.GetCurrentTargetTexture();
    // The device converts to sRGB on writing when lighting is linear and the target isn't HDR; a
    // target texture must be an sRGB one as well. It is switched off again at the end of the
    // function, so that later drawing isn't converted.
    device.SetSRGBWrite(!hdr && linearLighting && (target == nullptr || target->GetSRGBReadWrite()));
    // Just colour is cleared: the depth of the base pass is still needed to keep hidden surfaces
    // out.
    camera.ClearColorOnly();
    device.SetViewMatrix(loop.GetViewMatrix());

    Texture* buffer = lightBuffer;
    // Black in HDR and white otherwise are the values for no light, the same that the light buffer
    // is cleared with.
    if (buffer == nullptr)
        buffer = hdr ? static_cast<Texture*>(BuiltinBlackTexture()) : static_cast<Texture*>(BuiltinWhiteTexture());
    const int32_t bufferID = ShaderPropertyID::FromName("_LightBuffer");
    Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
    globals.SetTextureWithScaleOffset(bufferID, buffer, 1, 1, 0, 0);
    // The light buffer is looked up by screen position, so its texture matrix is fixed to identity
    // and cut loose from any matrix property. The entry is changed directly, hence the sync
    // afterwards to bring the sheet's record up to date.
    if (Tintscript::TextureEnvironment* environment = globals.FindTexEnv(bufferID)) {
        Matrix4x4f identity;
        identity.MakeIdentity();
        std::memcpy(environment->matrix, identity.GetPtr(), sizeof(environment->matrix));
        environment->matrixProperty = -1;
        environment->identityMatrix = true;
        globals.SyncTextureRecord(bufferID);
    }
    // The shaders must read the buffer the way it was filled, so the keyword follows the same flag
    // that chose its format and clear colour.
    SetGlobalKeyword("HDR_LIGHT_PREPASS_ON", hdr);
    const ColorRGBA ambient = SceneAmbientLight(linearLighting);
    const bool probes = ProbesInScene();
    const LightProbes* lightProbes = CurrentLightProbes();
    const LightmapSettings* lightmaps = CurrentLightmapSettings();

    BatchRenderer& batch = loop.GetBatch();
    PrePassBatchKey last;
    int runCount = 0;
    int lastPass = -1;
    const ChannelAssigns* channels = nullptr;
    // The same objects as in the base pass, in the same order; leftovers are recognised by the
    // same test and passed over.
    for (const RenderObject& object : context.objects) {
        const int subShader = PrePassSubShader(object);
        if (subShader < 0)
            continue;
        const VisibleNode& node = *object.node;
        BaseRenderer& renderer = *node.renderer;
        const PrePassBatchKey key = MakeBatchKey(object, subShader);
        if (ContinuesRun(last, key, renderer.GetStaticBatchMeshID() != 0, 1e-6f, true)) {
            ++runCount;
        } else {
            batch.Flush();
            runCount = 0;
            last = key;
        }
        ApplyObjectState(device, object);
        const SubShader& passes = object.shader->GetCompiledShader()->GetSubShader(subShader);
        for (int p = 0; p < passes.GetPassCount(); ++p) {
            if (passes.GetPass(p)->GetLightMode() != Tintscript::kLightModePrePassFinal)
                continue;
            if (p != lastPass) {
                batch.Flush();
                runCount = 0;
            }
            // The lightmap, the probe light and the pass are set for the first two objects of a
            // run; later members use what is there. All of it comes before ApplyPassWithShader, so
            // the pass is applied with the values in place.
            if (p != lastPass || runCount < 2) {
                if (lightmaps != nullptr)
                    lightmaps->SetupLightmap(object.lightmapIndex, key.lightmapST, false);
                // Nine coefficients for each of three colours. They start at zero, so an object
                // without probes is left with the ambient light alone.
                float sh[27] = {};
                if (probes && UsesLightProbes(renderer)) {
                    // Can't be null here, since UsesLightProbes has made the same cast with
                    // success.
                    auto* component = dynamic_cast<Renderer*>(&renderer);
                    int cell = -1;
                    float weights[4];
                    float t = 0.0f;
                    lightProbes->Interpolate(
                        component->GetLightProbeSamplePosition(node.transformInfo.worldAABB.m_Center), component,
                        sh, cell, weights, t);
                }
                // Ambient light has no direction, so it goes into the constant terms, the first
                // three entries. Ambient 0.2 adds 0.709, which the evaluation multiplies by 0.2821
                // and so returns to 0.2.
                sh[0] += ambient.r * kSqrtFourPi;
                sh[1] += ambient.g * kSqrtFourPi;
                sh[2] += ambient.b * kSqrtFourPi;
                SetSHConstants(sh, device);
                channels = object.material->ApplyPassWithShader(p, object.shader, subShader);
                lastPass = p;
            }
            if (channels != nullptr)
                batch.Add(&renderer, object.subMesh, channels, node.transformInfo.worldMatrix,
                          node.transformInfo.transformType);
        }
    }
    // Before the sRGB switch goes off, or the last run would be written without conversion.
    batch.Flush();
    device.SetSRGBWrite(false);
}

// ES 2.0: the depth of the pre-pass objects in a texture of its own, each
// drawn at once with its base passes.
RenderTexture* RenderSeparateDepthTexture(PrePassContext& context)
{
    // Runs over the same objects as the base pass but without batching or stencil, and takes the
    // depth texture as its target. If the texture can't be had it returns null, and the caller
    // keeps using the normals texture as depth source.
    GfxDevice& device = *CurrentGfxDevice();
    CameraRenderLoop& loop = context.loop;
    int width = 0;
    int height = 0;
    CameraPixelSize(loop.GetCamera(), width, height);
    RenderTexture* depth = Temporary(loop, width, height, 2, kColorFormatDepth, 0);
    if (depth == nullptr)
        return nullptr;
    depth->SetFilterMode(kFilterPoint);
    RenderTexture::MakeActive(depth);
    ClearColor(device, ColorRGBA(0, 0, 0, 0), kClearColor | kClearDepth | kClearStencil);
    device.SetViewMatrix(loop.GetViewMatrix());
    for (const RenderObject& object : context.objects) {
        const int subShader = PrePassSubShader(object);
        if (subShader < 0)
            continue;
        const VisibleNode& node = *object.node;
        ApplyObjectState(device, object);
        const SubShader& passes = object.shader->GetCompiledShader()->GetSubShader(subShader);
        for (int p = 0; p < passes.GetPassCount(); ++p) {
            if (passes.GetPass(p)->GetLightMode() != Tintscript::kLightModePrePassBase)
                continue;
            const ChannelAssigns* channels = object.material->ApplyPassWithShader(p, object.shader, subShader);
            if (channels == nullptr)
                continue;
            // Draw doesn't go through the batch here, so the object's matrix has to be set by hand
            // before it.
            device.SetWorldMatrixAndType(node.transformInfo.worldMatrix,
                                         static_cast<TransformType>(node.transformInfo.transformType));
            node.renderer->Draw(object.subMesh, *channels);
        }
    }
    return depth;
}

bool ReceivesWithForwardSubShader(const RenderObject& object)
{
    // Entry 2 of the path table is the forward sub-shader; -1 there means the shader has none.
    // Such an object is lit in the forward path and reads the main light's shadow.
    if (!object.node->renderer->GetReceiveShadows())
        return false;
    const CompiledShader* compiled = object.shader != nullptr ? object.shader->GetCompiledShader() : nullptr;
    return compiled != nullptr && compiled->pathSubShader[2] != -1;
}

// The objects the pre-pass hands back add their depth to the depth source
// when the depth texture is wanted (for the main light's shadows or by the
// camera), so that texture holds the whole opaque scene.
void AddLeftoversToDepth(PrePassContext& context, const RenderObjectList& leftovers, const ActiveLights& lights,
                         RenderTexture* depthSource)
{
    const Camera& camera = context.loop.GetCamera();
    const bool cameraWantsDepth = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    const ActiveLight* main = lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    // The main light, when there is one, is the first entry of the list; it counts here if its
    // shadow type isn't 0.
    const bool mainShadows =
        main != nullptr && main->light != nullptr && main->light->GetShadows().m_Type != 0;
    if (!GetGraphicsCaps().hasNativeDepthTexture || !(mainShadows || cameraWantsDepth) || leftovers.empty() ||
        depthSource == nullptr)
        return;
    ScriptMapper* mapper = CurrentScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthTexture") : nullptr;
    if (shader == nullptr || !shader->IsSupported())
        return;
    // If the camera asks for the depth texture, all leftovers go in. If only the main light's
    // shadows need it, those that will receive them in the forward path are enough.
    RenderObjectList chosen{LabelAllocator<RenderObject>(MemoryLabel::TempAlloc)};
    for (const RenderObject& object : leftovers)
        if (cameraWantsDepth || ReceivesWithForwardSubShader(object))
            chosen.push_back(object);
    if (chosen.empty())
        return;
    GfxDevice& device = *CurrentGfxDevice();
    // The camera's depth surface is bound with its contents kept, so the leftovers are added to
    // the depth of the pre-pass objects and hidden ones drop out.
    BindWithDepth(depthSource, CameraDepthSurface(camera, device), kTargetKeepDepth);
    RenderObjectsWithShader(chosen.data(), chosen.size(), *shader, "RenderType");
}

// Orders by what the scene prescribes first (sorting layer, order, queue), then by what makes runs
// longer (lightmap, static batch, material), and last by distance. Equal objects must give false
// both ways, as std::sort needs a strict order.
bool PrePassOrderLess(const RenderObject& a, const RenderObject& b)
{
    // The key packs two signed 16-bit numbers: the layer in the low half, the order in the high
    // half. The casts bring the sign back: 0x0001FFFF is layer -1, order 1.
    const auto layer = [](const RenderObject& o) { return static_cast<int16_t>(o.sortingKey & 0xFFFF); };
    const auto order = [](const RenderObject& o) { return static_cast<int16_t>(o.sortingKey >> 16); };
    if (layer(a) != layer(b))
        return layer(a) < layer(b);
    if (order(a) != order(b))
        return order(a) < order(b);
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    // Descending, so statically batched objects come before those with key 0.
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey;
    if (a.material != b.material && a.materialID != b.materialID)
        return a.materialID < b.materialID;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return a.distanceSortingOrder > b.distanceSortingOrder;
}

// The depth-normals texture from the normals and the depth.
RenderTexture* CombineDepthNormals(CameraRenderLoop& loop)
{
    // Without the hidden shader there's no such texture, and the output stays null.
    Material* combine = HiddenMaterial(KeptResources().combine, "Hidden/Internal-CombineDepthNormals");
    if (combine == nullptr)
        return nullptr;
    GfxDevice& device = *CurrentGfxDevice();
    Camera& camera = loop.GetCamera();
    int width = 0;
    int height = 0;
    CameraPixelSize(camera, width, height);
    RenderTexture* texture = Temporary(loop, width, height, 0, kColorFormatARGB32, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(kFilterPoint);
    RenderTexture::MakeActive(texture);
    ClearColor(device, ColorRGBA(0.5f, 0.5f, 1.0f, 1.0f));
    // The last object's placement would move the screen quad out of view.
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetWorldMatrix(identity);
    // The blit has no source texture: the material takes its input from global textures, so this
    // step has to come after RenderPrePassLights has set them.
    Blit(nullptr, texture, combine, 0, false);
    SetGlobalRenderTexture(texture, "_CameraDepthNormalsTexture");
    // The blit moved the render target; what is drawn after the loop expects the camera's.
    camera.BindCurrentTarget(camera.GetCurrentTargetTexture());
    return texture;
}

// ---- The loop ----

void RunPrePassLoop(CameraRenderLoop& loop, RenderObjectList& objects, RenderObjectList& leftovers,
                    PrePassOutputs& outputs, const ActiveLights& lights, bool linearLighting)
{
    // Reset before the first return, so the caller never sees textures of an earlier frame.
    outputs = PrePassOutputs();
    GfxDevice* devicePointer = CurrentGfxDevice();
    if (devicePointer == nullptr)
        return;
    // Sorts the caller's list in place; context refers to that same list, not to a copy.
    SortPrePassObjects(objects.data(), objects.size());
    GfxDevice& device = *devicePointer;
    Camera& camera = loop.GetCamera();
    // The receiver box starts empty and the slots unbuilt. The slots must be filled before the
    // base pass, which writes them to the stencil, and the box is ready for the lights once that
    // pass is done.
    PrePassContext context{loop, objects, MinMaxAABB(), LightLayerSlots()};

    const CullResults* results = loop.GetCullResults();
    LightShadowFade fade;
    if (results != nullptr) {
        fade = CalculateLightShadowFade(results->shadowCullData, 1.0f);
        SetLightShadowFadeParams(fade, device);
    }
    const ColorRGBA ambient = SceneAmbientLight(linearLighting);
    const float deviceAmbient[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    device.SetAmbient(deviceAmbient);
    // The target must exist on the device before its depth surface is asked for below.
    if (RenderTexture* target = camera.GetCurrentTargetTexture(); target != nullptr && !target->IsCreated())
        target->Create();

    // Collects the layers that every light with a non-zero mask lights; the rest need a stencil
    // bit. If one light leaves out layer 9, the inverse is 0x200 and layer 9 alone gets a slot.
    // Without lights no layer does.
    uint32_t litByAll = 0xFFFFFFFFu;
    for (const ActiveLight& active : lights.lights)
        if (active.cullingMask != 0)
            litByAll &= active.cullingMask;
    context.slots.Build(~litByAll);

    // Stencil settings in the objects' own passes would overwrite the values written here and read
    // by the lights. They're allowed again after the lights, when the stencil values are no longer
    // needed.
    Tintscript::SetPassStencilEnabled(false);
    RenderTexture* normals = RenderPrePassBase(context, leftovers);
    outputs.depthTexture = normals;
    RenderTexture* depthSource = normals;
    const GfxRenderer renderer = device.GetRenderer();
    // If the separate texture can't be made, outputs and depth source stay with the normals
    // texture.
    if (normals != nullptr && renderer == GfxRenderer::OpenGLES20) {
        if (RenderTexture* depth = RenderSeparateDepthTexture(context)) {
            outputs.depthTexture = depth;
            outputs.depthTextureIsSeparate = true;
            depthSource = depth;
        }
    }
    // Before the copy below is taken, so that the copy holds the leftovers' depth as well.
    AddLeftoversToDepth(context, leftovers, lights, depthSource);
    if (normals != nullptr && renderer == GfxRenderer::OpenGLES30) {
        // The resolve reads from the bound target, and the step before may have bound something
        // else or drawn nothing at all.
        BindWithDepth(normals, CameraDepthSurface(camera, device), kTargetKeepDepth);
        int width = 0;
        int height = 0;
        CameraPixelSize(camera, width, height);
        const RenderTexture* target = camera.GetCurrentTargetTexture();
        // The copy takes the depth format of the camera's target, so that source and destination
        // of the resolve agree.
        const int32_t depthFormat = target != nullptr ? target->GetDepthFormat() : 2;
        if (RenderTexture* copy = Temporary(loop, width, height, depthFormat, kColorFormatDepth, 0)) {
            device.ResolveDepthIntoTexture(copy->GetColorSurface(), copy->GetDepthSurface());
            outputs.depthTexture = copy;
            outputs.depthTextureIsSeparate = true;
            depthSource = copy;
        }
    }

    LightBufferState state;
    state.hdr = camera.GetUsingHDRForFrame();
    // Asked for again after the base pass; it is the surface that pass wrote, and the lights test
    // against its depth and stencil.
    state.depth = CameraDepthSurface(camera, device);
    outputs.mainLightShadowTexture = RenderPrePassLights(context, lights, normals, depthSource, state, fade);
    Tintscript::SetPassStencilEnabled(true);

    // Runs even when no light buffer could be made; the pass then substitutes a built-in texture.
    RenderPrePassFinal(context, state.buffer, state.hdr, linearLighting);

    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        outputs.depthNormalsTexture = CombineDepthNormals(loop);

    // The steps above changed the view and the per-object state; what is drawn after the loop
    // starts from the loop's own view again.
    device.SetViewMatrix(loop.GetViewMatrix());
    ResetTransformState(device);
}

}  // namespace
}  // namespace prepass_detail

// ---- Rules ----

void SortPrePassObjects(RenderObject* objects, size_t count)
{
    // Objects that compare equal may end up in any order, as std::sort isn't stable. A count of 0
    // does nothing.
    std::sort(objects, objects + count, prepass_detail::PrePassOrderLess);
}

// Gives the first four excluded layers, counted from 0 up, the slots 3, 2, 1 and 0, that is the
// stencil bits 8, 4, 2 and 1. With layers 9 and 12 excluded, 9 gets bit 8 and 12 gets bit 4.
void LightLayerSlots::Build(uint32_t excludedLayers)
{
    mask = excludedLayers;
    count = 0;
    // Slot 3 is the highest, since slot 4 would be bit 16, which the light volumes use.
    int next = 3;
    for (int layer = 0; layer < 32; ++layer) {
        slots[layer] = -1;
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        // Counts the excluded layers, including those that get no slot because the four are used
        // up.
        ++count;
        if (next >= 0)
            slots[layer] = static_cast<int8_t>(next--);
    }
}

// The value that marks a surface for the lights. Bit 128 says it was drawn by the pre-pass, 64
// that it isn't lightmapped, 32 that it lies beyond the shadow distance, and 8 to 1 name its
// layer's slot. A near surface without lightmap in slot 3 gets 200, a lightmapped one beyond the
// distance 160. Bit 16 is never part of it, as the highest value is 232.
int PrePassBaseStencilValue(bool lightmapped, bool probeLitApart, bool usesLightProbes, bool beyondShadowDistance,
                            int layerSlot)
{
    int value = 192;
    if (lightmapped || (probeLitApart && usesLightProbes))
        value = 128;
    if (beyondShadowDistance)
        value += 32;
    if (layerSlot >= 0)
        value += 1 << layerSlot;
    return value;
}

// True when the whole box lies beyond the distance. The radius is the box's half size along the
// view axis: at distance 40 and depth 50, a radius of 5 leaves the nearest point at 45 and the
// answer is true; with 12 it is at 38 and the answer is false.
bool IsBeyondShadowDistance(float viewDepth, float shadowDistance, const float viewRow[3], const Vector3f& extent)
{
    const float radius = std::fabs(viewRow[0]) * extent.x + std::fabs(viewRow[1]) * extent.y +
                         std::fabs(viewRow[2]) * extent.z;
    // The first comparison settles the common near case; the second alone decides for the rest. An
    // object exactly at the distance still counts as within it.
    return shadowDistance < viewDepth && shadowDistance < viewDepth - radius;
}

void DoPrePassLoop(CameraRenderLoop& loop, RenderObjectList& objects, RenderObjectList& leftovers,
                   PrePassOutputs& outputs, const ActiveLights& lights, bool linearLighting)
{
    prepass_detail::RunPrePassLoop(loop, objects, leftovers, outputs, lights, linearLighting);
}
