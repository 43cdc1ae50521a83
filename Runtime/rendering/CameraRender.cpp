// The camera's cull and render: re-entry guards, the culling request, the
// rendering path and HDR choice, the target and viewport set-up, the shader
// values of the camera and the clearing the render loops ask for.
#include <algorithm>
#include <cmath>

#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraRenderLoop.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/CullScene.h"
#include "Runtime/rendering/FlareLayer.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/rendering/LODGroupManager.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/rendering/ReplacementRender.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/rendering/ShadowCasterCulling.h"
#include "Runtime/rendering/Skybox.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/text/GUILayer.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"

namespace {

constexpr const char* kRecursiveCullError = "Recursive culling with the same camera is not possible.";
constexpr const char* kRecursiveRenderWarning =
    "Attempting to render from a camera that is currently rendering. Create a copy of the camera "
    "(Camear.CopyFrom) if you wish to do this.";

// Sets a flag for the life of the scope.
class CameraScopedFlag {
public:
    explicit CameraScopedFlag(bool& flag) : m_Flag(flag) { m_Flag = true; }
    // Clears the flag instead of restoring an earlier value. That suffices because Cull and Render
    // return early when their flag is already up, so two scopes on one flag do not nest.
    ~CameraScopedFlag() { m_Flag = false; }
    CameraScopedFlag(const CameraScopedFlag&) = delete;
    CameraScopedFlag& operator=(const CameraScopedFlag&) = delete;

private:
    bool& m_Flag;
};

// A camera without a game object has no receivers, and the message is dropped.
void SendCameraMessage(Camera& camera, const InternalMessageId& message)
{
    if (GameObject* go = camera.GetGameObjectPtr()) {
        MessagePayload payload;
        go->SendInternalMessage(message, payload);
    }
}

// Gives 0 when no quality settings are loaded, which the callers treat as no multisampling.
int QualityAntiAliasing()
{
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

// The camera looks along the local z axis of its transform. Without a transform the world z axis
// stands in, matching the origin that GetPosition falls back to.
Vector3f CameraForward(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                : Vector3f(0.0f, 0.0f, 1.0f);
}

// Starts from -1 so that a name the lookup does not find can be told from index 0; callers write
// only to indices of 0 and above.
int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

int BuiltinOtherMatrix(const char* name)
{
    int index = -1;
    FindBuiltinOtherMatrixParam(name, &index);
    return index;
}

// A name without a built-in slot is skipped silently, so callers can set values without asking
// first.
void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    const int index = BuiltinVector(name);
    if (index >= 0)
        device.GetBuiltinParamValues().GetWritableVector(index) = value;
}

// Keeps the step within 0.005 to 0.2, so the reciprocal taken in SetTimeShaderValues stays between
// 5 and 200. A step of 0 becomes 0.005 and cannot divide by zero.
float ClampDelta(float dt)
{
    return std::fmin(std::fmax(dt, 0.005f), 0.2f);
}

void FillShadowCullData(const Camera& camera, CullResults& results)
{
    CalculateShadowCullData(camera, camera.GetPosition(), results.shadowCullData);
}

// The lens flares, when the camera's game object has an enabled flare layer.
void RenderFlaresIfLayer(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    auto* layer = go != nullptr ? static_cast<FlareLayer*>(go->QueryComponentExact(ClassIDs::FlareLayer)) : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        FlareManager::Get().RenderFlares();
}

// The screen-space GUI elements, when the camera's game object has an
// enabled GUI layer.
void RenderGUILayerIfEnabled(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    auto* layer = go != nullptr ? static_cast<GUILayer*>(go->QueryComponentExact(ClassIDs::GUILayer)) : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->Render();
}

}  // namespace

// World position of the transform, or the origin when the camera has no game object or transform.
// Culling, LOD, velocity and shader values all start from it.
Vector3f Camera::GetPosition() const
{
    GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- Cull ----

void Camera::Cull(int cullFlags)
{
    // Results left from an earlier cull that was not rendered are freed here. The new ones belong
    // to the camera until Render(int) takes them.
    delete m_CullResults;
    m_CullResults = new CullResults();
    CameraCullingParameters parameters;
    parameters.camera = this;
    parameters.cullFlags = cullFlags;
    Cull(parameters, *m_CullResults);
}

// Makes the same request as the registry's pass but writes into the caller's results, so that
// RenderStereoPair can hold one set per eye at the same time.
void Camera::CullDefault(CullResults& results)
{
    CameraCullingParameters parameters;
    parameters.camera = this;
    parameters.cullFlags = kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusion : 0);
    Cull(parameters, results);
}

// The explicit flag lets Cull go on for a camera that is disabled or on an inactive game object. A
// null or empty tag counts as no tag; hasReplacementTag carries that, since the id alone is then
// just 0.
void Camera::CullExplicit(Shader* replacementShader, const char* replacementTag, CullResults& results)
{
    CameraCullingParameters parameters;
    parameters.camera = this;
    parameters.replacementShader = replacementShader;
    parameters.hasReplacementTag = replacementTag != nullptr && replacementTag[0] != '\0';
    parameters.replacementTagID = parameters.hasReplacementTag ? ShaderTagRegistry::GetID(replacementTag) : 0;
    parameters.cullFlags =
        kCullFlagExplicit | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusion : 0);
    Cull(parameters, results);
}

// Does the work for the other cull methods: asks the scripts, collects the scene's lists, derives
// planes and distances, picks the replacement shader and culls. Each early return comes before
// results.culled is set, and Render refuses results without it.
void Camera::Cull(const CameraCullingParameters& parameters, CullResults& results)
{
    if (m_IsCulling) {
        ErrorString(kRecursiveCullError, GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    SendCameraMessage(*this, kOnPreCull);
    GameObject* go = GetGameObjectPtr();
    // Read after the pre-cull message, because a script may disable the camera or deactivate its
    // game object in reply. Explicit culls ignore the outcome.
    const bool active = go != nullptr && go->IsActiveInHierarchy() && GetEnabled();
    if (!active && (parameters.cullFlags & kCullFlagExplicit) == 0)
        return;
    CameraScopedFlag culling(m_IsCulling);

    // The scene's dirty bounds, its lists and the visible-index arrays.
    SetupSceneCullLists(results, &m_IntermediateRenderers, GetCullingMask());
    // Has to come before PrepareCullingParameters, which decides useOcclusion from occlusionData.
    if ((parameters.cullFlags & kCullFlagOcclusion) == 0) {
        results.occlusionData = nullptr;
        results.occlusionQuery = nullptr;
    }
    const int path = ResolveRenderingPath();
    PrepareCullingParameters(parameters, path, results);

    // A shader passed with the request outranks the one installed on the camera. With neither, the
    // replacement fields are left alone.
    if (parameters.replacementShader != nullptr) {
        results.replacementShader = parameters.replacementShader;
        results.replacementTagID = parameters.replacementTagID;
        results.hasReplacementTag = parameters.hasReplacementTag;
    } else if (Shader* installed = GetReplacementShader()) {
        results.replacementShader = installed;
        results.hasReplacementTag = !m_ReplacementTag.empty();
        results.replacementTagID = results.hasReplacementTag ? ShaderTagRegistry::GetID(m_ReplacementTag.c_str()) : 0;
    }
    if ((parameters.cullFlags & kCullFlagNeedsLighting) != 0)
        FillShadowCullData(*this, results);

    CullScene(results);
    // Set last, so that it stands for a cull that ran to its end.
    results.culled = true;
}

// Turns the camera's state into the numbers the scene cull works with: six planes, a cull distance
// per layer, the LOD inputs and the switches for occlusion and lights. The request supplies the
// flags; the path is resolved by the caller.
void Camera::PrepareCullingParameters(const CameraCullingParameters& request, int renderingPath,
                                      CullResults& results) const
{
    SceneCullingParameters& p = results.parameters;
    const Vector3f eye = GetPosition();
    const Rectf pixels = ComputePixelRect();
    p.lodPosition = eye;
    p.fieldOfView = m_FieldOfView;
    p.orthoSize = m_OrthographicSize;
    p.cameraPixelHeight = static_cast<int>(pixels.height);
    p.cullingMask = m_CullingMask.m_Bits;
    p.isOrthographic = m_Orthographic;
    p.worldToClipMatrix = WorldToClipMatrix();
    p.position = eye;
    ExtractFrustumPlanes(p.worldToClipMatrix, p.cullingPlanes);
    p.cullingPlaneCount = 6;
    const Vector3f forward = CameraForward(*this);
    // Planes 4 and 5 are near and far. Rebuilding them is right only while the view matrix comes
    // from the transform; an explicitly set matrix may look from elsewhere, so its extracted
    // planes stay.
    if (m_ImplicitWorldToCameraMatrix) {
        // Rebuilt from the transform: more precise than the extracted ones.
        p.cullingPlanes[4] = Plane(forward, -Dot(eye, forward) - m_NearClip);
        // With the eye at z = 10 looking along z, near 0.3 and far 1000, the near plane's distance
        // is -10.3 and the far plane's 1010: z = 10.3 and z = 1010 both evaluate to zero.
        p.cullingPlanes[5] = Plane(-forward, Dot(eye, forward) + m_FarClip);
    }

    // Spherical distances are radii and are copied as they are, zeros included. The planar branch
    // turns them into plane distances and replaces a zero with the far clip.
    if (m_LayerCullSpherical) {
        std::copy_n(m_LayerCullDistances, kLayerCount, p.layerCullDistances);
        p.layerCullMode = kLayerCullSpherical;
    } else {
        // base is the far plane's distance without the far clip. With base 10 and far clip 1000, a
        // layer distance of 50 gives 60, and a layer distance of 0 gives 1010, the far plane
        // itself.
        const float base =
            m_ImplicitWorldToCameraMatrix ? Dot(eye, forward) : p.cullingPlanes[5].distance - m_FarClip;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const float distance = m_LayerCullDistances[layer];
            p.layerCullDistances[layer] = base + (distance == 0.0f ? m_FarClip : distance);
        }
        p.layerCullMode = kLayerCullPlanar;
    }

    // Both are needed: the scene must have occlusion data and the request must ask for occlusion.
    results.useOcclusion = results.occlusionData != nullptr && (request.cullFlags & kCullFlagOcclusion) != 0;
    results.needsLightsAndShadows = (request.cullFlags & kCullFlagNeedsLighting) != 0;
    results.needsPerObjectLights = results.needsLightsAndShadows;
    results.renderingPath = renderingPath;
    CalculateLODMasks(*this, results);
}

// Writes the camera's position and lens values itself, so it does not depend on
// PrepareCullingParameters having filled them for this camera.
void CalculateLODMasks(const Camera& camera, CullResults& results)
{
    SceneCullingParameters& p = results.parameters;
    p.lodPosition = camera.GetPosition();
    p.fieldOfView = camera.GetFieldOfView();
    p.isOrthographic = camera.GetOrthographic();
    p.orthoSize = camera.GetOrthographicSize();
    if (const LODGroupManager* manager = GetLODGroupManagerPtr()) {
        manager->CalculateLODMasks(p, results);
    } else {
        // Without a manager the arrays are emptied, so that masks of an earlier calculation do not
        // linger in reused results.
        results.lodMasks.clear();
        results.lodFades.clear();
    }
}

// ---- Path and HDR ----

int Camera::ResolveRenderingPath() const
{
    // The path actually used can differ from the stored one: the player settings may supply it,
    // and the device's abilities may lower it.
    int path = m_RenderingPath;
    if (path == kRenderingPathUsePlayerSettings) {
        const PlayerSettings* settings = PlayerSettingsIfLoaded();
        path = settings != nullptr ? settings->GetMobileRenderingPath() : kRenderingPathForward;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (path == kRenderingPathDeferred &&
        (!caps.supportsDeferredLighting || m_Orthographic || !caps.hasRenderToTexture))
        path = kRenderingPathForward;
    // Comes after the deferred test so that both steps can apply. An orthographic deferred camera
    // on shader level 10 first becomes forward and then vertex lit.
    if (path == kRenderingPathForward && caps.shaderLevel < 20)
        path = kRenderingPathVertexLit;
    return path;
}

// Wanting HDR is not enough: the device must support the format, and the camera must either have
// antialiasing off or be deferred. With antialiasing at 4, a forward camera gets no HDR while a
// deferred one does.
bool Camera::UsesHDR() const
{
    if (!m_HDR || !GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR])
        return false;
    return QualityAntiAliasing() == 0 || ResolveRenderingPath() == kRenderingPathDeferred;
}

// ---- Render ----

void Camera::Render(int renderFlags)
{
    // The results name renderers that may be gone by the next frame: they
    // serve this render only.
    CullResults* results = m_CullResults;
    // Detached before drawing: a script that culls this camera during the render makes Cull delete
    // m_CullResults, which must not be the results in use. A second Render without a new Cull
    // finds null and draws nothing.
    m_CullResults = nullptr;
    if (results != nullptr)
        Render(*results, renderFlags);
    delete results;
}

// Draws one set of cull results from depth textures to GUI. The stages share the current target
// and the filter chain that SetupRender chooses, so their order is fixed.
void Camera::Render(CullResults& results, int renderFlags)
{
    if (!IsValidToRender() || !results.culled)
        return;
    if (m_IsRendering) {
        WarningString(kRecursiveRenderWarning, GetInstanceID());
        return;
    }
    CameraScopedFlag rendering(m_IsRendering);

    const Vector3f position = GetPosition();
    // Without a time manager the factor stays 1, and the velocity is simply the movement since the
    // last render.
    float invDelta = 1.0f;
    if (HasManagerInSlot(kTimeManagerSlot))
        invDelta = CalcInvDeltaTime(TimeManagerInstance().GetDeltaTime());
    // Uses the previous position, so it must come before m_LastPosition is overwritten.
    m_Velocity = (position - m_LastPosition) * invDelta;
    m_LastPosition = position;

    CameraRegistry* registry = CurrentCameraRegistry();
    if (registry != nullptr)
        registry->SetCurrentCamera(this);
    // Goes first because it binds textures of its own and runs SetupRender for them. The
    // SetupRender that follows then chooses the target for the main drawing and prepares the image
    // filters.
    RenderDepthTextures(results);
    SetupRender(renderFlags | kRenderFlagPrepareImageFilters);

    // Renders flagged as replacement send no pre-render or post-render message and draw no GUI
    // layer.
    const bool replacementRender = (renderFlags & kRenderFlagReplacementShader) != 0;
    if (!replacementRender)
        SendCameraMessage(*this, kOnPreRender);
    m_RenderLoop->Render(results.renderingPath, results, false);
    if (!replacementRender)
        SendCameraMessage(*this, kOnPostRender);
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetUserBackfaceMode(false);

    // GetEnabled is asked again since the messages may have disabled the camera. An explicit
    // render carries on regardless.
    if ((renderFlags & kRenderFlagExplicit) != 0 || GetEnabled()) {
        // Looks at the results and not at the render flag, so a shader installed on the camera
        // also leaves out the flares and the OnRenderObject calls.
        if (results.replacementShader == nullptr) {
            RenderFlaresIfLayer(*this);
            if (registry != nullptr)
                registry->CallOnRenderObject();
        }
        // Runs after the flares and the OnRenderObject drawing, so the filters work on an image
        // that contains them.
        m_RenderLoop->ApplyImageFilters(GetTargetTexture(), false);
    }
    // The GUI layer comes after the filters and belongs in the camera's own target, not in a
    // filter texture.
    m_CurrentTargetTexture = GetTargetTexture();
    if (!replacementRender && ((renderFlags & kRenderFlagExplicit) != 0 || GetEnabled()))
        RenderGUILayerIfEnabled(*this);
    m_RenderLoop->ReleaseTemporaries();
    // RenderStereoPair asks to keep these for its first eye, because the second eye still has to
    // draw them.
    if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
        m_IntermediateRenderers.Clear(0);
}

// ---- Depth textures ----

namespace {

constexpr int kDepthTextureModeDepth = 1;
constexpr int kDepthTextureModeDepthNormals = 2;
constexpr int32_t kRenderTextureFormatARGB32 = 0;
constexpr int32_t kPoolDepthWithStencil = 2;

bool QualitySoftParticles()
{
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr && quality->GetCurrent().softParticles;
}

// Changes the shared keyword set in place through a reference, so the keyword holds for later
// draws until someone switches it.
void SetGlobalKeyword(const char* name, bool on)
{
    const KeywordSet bit = KeywordBit(GetShaderKeywordIndex(name));
    KeywordSet& set = Tintscript::CurrentKeywordSet();
    set = on ? (set | bit) : (set & ~bit);
}

Shader* FindHiddenShader(const char* name)
{
    ScriptMapper* mapper = CurrentScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

}  // namespace

// Draws the depth and depth-normals textures the camera needs, before its main drawing, and
// decides whether soft particles are on. It ends by binding the camera's own target again.
void Camera::RenderDepthTextures(CullResults& results)
{
    const bool deferred = results.renderingPath == kRenderingPathDeferred;
    // Switched off first so that the previous camera's setting does not carry over. It comes back
    // on for a deferred camera or once a depth texture is about to be drawn.
    SetGlobalKeyword("SOFTPARTICLES_ON", false);
    const bool softParticles = QualitySoftParticles();
    if (softParticles && deferred)
        SetGlobalKeyword("SOFTPARTICLES_ON", true);

    const GraphicsCaps& caps = GetGraphicsCaps();
    int mode = m_DepthTextureMode;
    if (deferred) {
        // The light pre-pass draws its own depth-normals, and its depth
        // buffer serves as the depth texture when it is a native one.
        mode &= ~kDepthTextureModeDepthNormals;
        // With mode 3 the line above leaves 1; a native depth texture then gives 0 and nothing is
        // drawn here, otherwise the mode is 1. Without a native one, a deferred camera gets the
        // depth pass even if its mode was 0.
        mode = caps.hasNativeDepthTexture ? mode & ~kDepthTextureModeDepth : mode | kDepthTextureModeDepth;
    }
    // Each of these leaves without touching the textures or the bound target. The depth format is
    // required for the depth-normals texture as well.
    if (mode == 0 || caps.shaderLevel < 20 || !RenderTexturesSupported() ||
        !caps.supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth])
        return;
    if ((mode & kDepthTextureModeDepth) != 0 && softParticles)
        SetGlobalKeyword("SOFTPARTICLES_ON", true);
    if (!IsValidToRender())
        return;

    if ((mode & kDepthTextureModeDepth) != 0)
        RenderDepthTextureWithShader(results, m_DepthTexture, GraphicsCaps::kRenderTextureFormatDepth,
                                     FindHiddenShader("Hidden/Camera-DepthTexture"), ColorRGBA(1, 1, 1, 1),
                                     "_CameraDepthTexture");
    if ((mode & kDepthTextureModeDepthNormals) != 0)
        RenderDepthTextureWithShader(results, m_DepthNormalsTexture, kRenderTextureFormatARGB32,
                                     FindHiddenShader("Hidden/Camera-DepthNormalTexture"),
                                     ColorRGBA(0.5f, 0.5f, 1, 1), "_CameraDepthNormalsTexture");
    // The OpenGL ES devices draw on into the camera's own target.
    BindCurrentTarget(GetTargetTexture());
}

// Draws the culled nodes with one shader into a pooled texture and publishes that texture under a
// global property name. The slot holds it across calls, and the next call releases it.
RenderTexture* Camera::RenderDepthTextureWithShader(CullResults& results, RenderTexture*& slot, int colorFormat,
                                                    Shader* shader, const ColorRGBA& clearColor,
                                                    const char* globalProperty)
{
    GfxDevice* device = CurrentGfxDevice();
    TempRenderTexturePool* pool = CurrentTempRenderTexturePool();
    if (shader == nullptr || !shader->IsSupported() || device == nullptr || pool == nullptr)
        return nullptr;
    // The slot is emptied before the new request, so that a failed one does not leave it pointing
    // at a texture already returned to the pool.
    pool->Release(slot);
    slot = nullptr;
    const Rectf pixels = ComputePixelRect(false);
    // Truncation can turn a very small viewport into 0 pixels, as 0.4 becomes 0, so each side is
    // held to at least 1.
    const int width = std::max(1, static_cast<int>(pixels.width));
    const int height = std::max(1, static_cast<int>(pixels.height));
    RenderTexture* texture = pool->GetTemporary(width, height, kPoolDepthWithStencil, colorFormat, 0, 0, 1);
    if (texture == nullptr)
        return nullptr;
    slot = texture;
    RenderTexture::MakeActive(texture);
    const float clear[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    device->Clear(kClearColor | kClearDepth | kClearStencil, clear, 1.0f, 0);
    // Flag 0 sets matrices and shader values without binding the camera's target or preparing the
    // filters again.
    SetupRender(0);
    // The texture has the size of the camera's rectangle, so drawing starts at its corner and not
    // at the camera's offset within the target.
    device->SetViewport(0, 0, width, height);
    RenderNodesWithShader(results.nodes, *shader, "RenderType");
    device->SetUserBackfaceMode(false);
    Tintscript::GlobalShaderPropertySheet().SetTexture(ShaderPropertyID::FromName(globalProperty), texture);
    return texture;
}

// ---- Explicit renders ----

namespace {

// What an explicit render changes on the device and in the registry, put
// back when it returns: the viewport, the active render texture, the current
// camera and the world, view and projection matrices.
struct SavedDeviceState {
    int viewport[4] = {};
    RenderTexture* activeTexture = nullptr;
    // Kept as an id because the camera may be destroyed during the render; RestoreDeviceState
    // resolves it and accepts null.
    InstanceID currentCamera = 0;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

// Must run before the explicit render names itself the current camera, or the previous one would
// be lost. Of several colour targets just the first texture is recorded; null stands for none.
SavedDeviceState SaveDeviceState(GfxDevice& device)
{
    SavedDeviceState state;
    device.GetViewport(state.viewport);
    state.activeTexture = device.GetActiveRenderTextureCount() > 0 ? device.GetActiveRenderTextures()[0] : nullptr;
    if (CameraRegistry* registry = CurrentCameraRegistry())
        state.currentCamera = registry->GetCurrentCameraID();
    state.world = device.GetWorldMatrix();
    state.view = device.GetViewMatrix();
    state.projection = device.GetProjectionMatrix();
    return state;
}

void RestoreDeviceState(GfxDevice& device, const SavedDeviceState& state)
{
    if (CameraRegistry* registry = CurrentCameraRegistry()) {
        Camera* previous = PPtr<Camera>(state.currentCamera).Resolve();
        registry->SetCurrentCamera(previous);
        // Brings back the previous camera's shader values. It also overwrites the view and
        // projection matrices, which is why the saved ones are set after it.
        if (previous != nullptr)
            previous->SetupRender(0);
    }
    RenderTexture::MakeActive(state.activeTexture);
    device.SetViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
    device.SetWorldMatrix(state.world);
    device.SetViewMatrix(state.view);
    device.SetProjectionMatrix(state.projection);
    // Comes last because the planes follow from the matrices set just above.
    UpdateDeviceFrustumPlanes();
}

// Opens a device frame for an explicit render when none is open, and closes
// only the frame it opened.
class ScopedDeviceFrame {
public:
    explicit ScopedDeviceFrame(GfxDevice& device) : m_Device(device)
    {
        if (!m_Device.IsInsideFrame()) {
            m_Device.BeginFrame();
            m_Began = true;
        }
    }
    // An explicit render started inside an open frame must leave that frame to its owner; m_Began
    // remembers who opened it.
    ~ScopedDeviceFrame()
    {
        if (m_Began)
            m_Device.EndFrame();
    }
    ScopedDeviceFrame(const ScopedDeviceFrame&) = delete;
    ScopedDeviceFrame& operator=(const ScopedDeviceFrame&) = delete;
    // Asked after the constructor has tried to open a frame. Callers skip the drawing when it is
    // false but still restore what they changed.
    bool Usable() const { return m_Device.IsValidState(); }

private:
    GfxDevice& m_Device;
    bool m_Began = false;
};

// The rotation of cube face i: rows right, up and back of the face's view
// (faces are stored top row first, so "up" points down the world axis).
Matrix4x4f CubeFaceRotation(int face)
{
    static const float kRows[6][9] = {
        {0, 0, -1, 0, -1, 0, -1, 0, 0},  // +X
        {0, 0, 1, 0, -1, 0, 1, 0, 0},    // -X
        {1, 0, 0, 0, 0, 1, 0, -1, 0},    // +Y
        {1, 0, 0, 0, 0, -1, 0, 1, 0},    // -Y
        {1, 0, 0, 0, -1, 0, 0, 0, -1},   // +Z
        {-1, 0, 0, 0, -1, 0, 0, 0, 1},   // -Z
    };
    // Only the upper 3 x 3 part is filled and the rest stays identity; RenderToCubemap adds the
    // camera's position. For face 0 the back row is (-1, 0, 0), so the view looks along +X.
    Matrix4x4f rotation;
    rotation.MakeIdentity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation.Get(row, column) = kRows[face][row * 3 + column];
    return rotation;
}

}  // namespace

// Renders the camera at once, outside the registry's passes and even when it is disabled. Unless
// the flags say otherwise, device and current camera are returned to their earlier state.
void Camera::StandaloneRender(int renderFlags, Shader* replacementShader, const char* replacementTag)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    UpdateAllRenderers();
    const bool restoreState = (renderFlags & kRenderFlagDontRestoreState) == 0;
    SavedDeviceState saved;
    // Taken before the current camera changes below, so that the previous one is what gets
    // recorded.
    if (restoreState)
        saved = SaveDeviceState(*device);
    if (CameraRegistry* registry = CurrentCameraRegistry())
        registry->SetCurrentCamera(this);
    // An implicit aspect follows the output's size, which may have changed since it was last
    // computed.
    if (m_ImplicitAspect)
        ResetAspect();

    // As in the frame: camera canvases placed and the scripts' canvas
    // rebuilds, then the canvases this camera draws queued for it.
    CallPlayerLoopHook(GetPlayerLoopHooks().CanvasPlaceCameraSpace);
    CallPlayerLoopHook(GetPlayerLoopHooks().CanvasSendWillRender);
    if (UI::CanvasRegistry* canvases = UI::GetCanvasRegistry())
        canvases->RenderCanvasesForCamera(this);
    CullResults results;
    CullExplicit(replacementShader, replacementTag, results);
    {
        ScopedDeviceFrame frame(*device);
        if (frame.Usable()) {
            // The explicit flag makes Render finish for a disabled camera. The replacement flag is
            // added only for a shader passed in, not for one installed on the camera.
            const int flags = renderFlags | kRenderFlagExplicit |
                              (replacementShader != nullptr ? kRenderFlagReplacementShader : 0);
            Render(results, flags);
        }
        // Done even when the device could not be used, and inside the frame's scope, so an opened
        // frame closes after the restore.
        if (restoreState)
            RestoreDeviceState(*device, saved);
    }
}

// Renders the faces chosen by the mask into a cube render texture, one complete cull and render
// per face, by altering this camera temporarily. Returns false when the target or the device does
// not fit.
bool Camera::RenderToCubemap(Object* cubeRenderTexture, int faceMask)
{
    // Gives null both for a null object and for one of another class; both end in the error below.
    auto* cube = dynamic_cast<RenderTexture*>(cubeRenderTexture);
    constexpr int kCubeDimension = 4;
    if (cube == nullptr || cube->GetDimension() != kCubeDimension) {
        ErrorString("Render texture must be a cubemap");
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || !caps.hasRenderToTexture || !caps.hasRenderToCubemap)
        return false;

    const SavedDeviceState saved = SaveDeviceState(*device);
    if (CameraRegistry* registry = CurrentCameraRegistry())
        registry->SetCurrentCamera(this);
    RenderTexture* savedTarget = GetTargetTexture();
    const int savedPath = m_RenderingPath;
    const float savedFieldOfView = m_FieldOfView;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    SetTargetTexture(cube);
    // Six square views of 90 degrees meet at their edges and together cover all directions.
    SetFieldOfView(90.0f);
    SetAspect(1.0f);
    // The resolved path is tested, so a camera that gets deferred from the player settings is
    // changed to forward too.
    if (ResolveRenderingPath() == kRenderingPathDeferred)
        m_RenderingPath = kRenderingPathForward;

    bool rendered = false;
    {
        ScopedDeviceFrame frame(*device);
        if (frame.Usable()) {
            const Vector3f position = GetPosition();
            for (int face = 0; face < 6; ++face) {
                // Bit i selects face i. A mask of 5 has bits 0 and 2 set and renders +X and +Y.
                if ((faceMask & (1 << face)) == 0)
                    continue;
                // BindCurrentTarget passes this on when it makes the target active, so that
                // binding again in the middle of a render stays on the same face.
                m_CurrentTargetFace = face;
                RenderTexture::MakeActive(cube, 0, face);
                // The face views are upside down, which reverses the winding of triangles. Render
                // lowers this mode at its end, so it is raised anew for each face.
                device->SetUserBackfaceMode(true);
                SetWorldToCameraMatrix(CubeFaceRotation(face).Translate(-position));
                // The planes differ from face to face, so results cannot be shared.
                CullResults results;
                CullExplicit(nullptr, nullptr, results);
                Render(results, kRenderFlagExplicit);
            }
            // Reports that the device was usable: a mask that selects none of the faces also gives
            // true.
            rendered = true;
        }
        m_CurrentTargetFace = -1;
        ResetWorldToCameraMatrix();
        m_RenderingPath = savedPath;
        m_FieldOfView = savedFieldOfView;
        // Setting a number would make the aspect explicit, so an implicit one is reset and follows
        // the output again.
        if (savedImplicitAspect)
            ResetAspect();
        else
            SetAspect(savedAspect);
        SetTargetTexture(savedTarget);
        // The field of view was written straight into its member above, so the projection has to
        // be told that it is out of date.
        MarkProjectionDirty();
        // Comes after the camera's own fields: if this camera was also the current one before,
        // RestoreDeviceState runs its SetupRender, which reads them.
        RestoreDeviceState(*device, saved);
        device->SetUserBackfaceMode(false);
    }
    return rendered;
}

// Horizontal projection offset that makes the two eyes' views meet at the convergence distance.
// With separation 0.06, convergence 10, near 0.3, a 90 degree field of view and aspect 1: -(0.03 *
// 0.3 / 10) / (0.3 * 1 * 1) = -0.003. Convergence, near clip and aspect must not be zero.
float Camera::StereoShift() const
{
    constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
    const float halfSeparation = m_StereoSeparation * 0.5f;
    return -(halfSeparation * m_NearClip / m_StereoConvergence) /
           (m_NearClip * std::tan(m_FieldOfView * 0.5f * kDegreesToRadians) * m_Aspect);
}

// Culls both eyes, then draws both, by giving the camera a shifted view and projection for each.
// The matrices and their implicit flags are saved first, because the setters used on the way
// replace them.
void Camera::RenderStereoPair(int renderFlags)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    const Matrix4x4f view = ViewMatrix();
    const Matrix4x4f projection = ProjectionMatrix();
    const Matrix4x4f savedStandard = m_StandardProjectionMatrix;
    const bool implicitView = m_ImplicitWorldToCameraMatrix;
    const bool implicitProjection = m_ImplicitProjectionMatrix;
    const bool implicitStandard = m_ImplicitStandardProjection;

    const float shift = StereoShift();
    Matrix4x4f eyeView[2] = {view, view};
    Matrix4x4f eyeProjection[2] = {projection, projection};
    CullResults results[2];
    for (int eye = 0; eye < 2; ++eye) {
        // The two eyes move by equal and opposite amounts. With separation 0.06 and shift -0.003,
        // eye 0 gets -0.03 in the view and +0.003 in the projection, and eye 1 the reverse.
        const float sign = eye == 0 ? -1.0f : 1.0f;
        eyeView[eye].Get(0, 3) += sign * m_StereoSeparation * 0.5f;
        eyeProjection[eye].Get(0, 2) += sign * shift;
        SetWorldToCameraMatrix(eyeView[eye]);
        SetProjectionMatrix(eyeProjection[eye]);
        CullDefault(results[eye]);
    }
    // Checked after the culls, whose message may have led a script to disable the camera.
    if (GetEnabled()) {
        for (int eye = 0; eye < 2; ++eye) {
            device->SetStereoTarget(eye);
            // The cull loop ended with eye 1's matrices in the camera, so each eye's own are set
            // again before it is drawn.
            SetWorldToCameraMatrix(eyeView[eye]);
            SetProjectionMatrix(eyeProjection[eye]);
            Render(results[eye], renderFlags | (eye == 0 ? kRenderFlagKeepIntermediateRenderers : 0));
        }
        device->SetStereoTarget(0);
    }

    // Written directly, since the setters would leave the matrices marked as explicitly set.
    m_WorldToCameraMatrix = view;
    m_ProjectionMatrix = projection;
    m_StandardProjectionMatrix = savedStandard;
    m_ImplicitWorldToCameraMatrix = implicitView;
    m_ImplicitProjectionMatrix = implicitProjection;
    m_ImplicitStandardProjection = implicitStandard;
    // An implicit matrix is marked dirty and gets rebuilt; an explicit one is not, which keeps the
    // value just put back. The combined matrix depends on both and is recomputed in either case.
    m_DirtyWorldToCameraMatrix = implicitView;
    m_DirtyProjectionMatrix = implicitProjection;
    m_DirtyWorldToClipMatrix = true;
}

// ---- Set-up ----

Rectf Camera::TargetRectangle() const
{
    // The camera's rectangle applies to its own target and to the back buffer. Another texture,
    // such as one from the filter chain, is used over its full size.
    RenderTexture* current = m_CurrentTargetTexture;
    if (current == nullptr || current == GetTargetTexture())
        return ComputePixelRect(false);
    return Rectf(0.0f, 0.0f, static_cast<float>(current->GetWidth()), static_cast<float>(current->GetHeight()));
}

// Chooses where the camera draws, then gives the device its matrices, shader values and frustum
// planes. The flags decide whether the filter chain is prepared and whether the target is bound;
// with 0 neither happens.
void Camera::SetupRender(int renderFlags)
{
    m_UsingHDR = UsesHDR();
    GfxDevice* device = CurrentGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int path = ResolveRenderingPath();
    const bool multisampled = caps.hasMultisampledRenderToTexture && QualityAntiAliasing() > 1;
    // The deferred path needs a texture to draw into, and so do filters that run after the opaque
    // objects, unless the target is multisampled.
    const bool needsIntermediate =
        path == kRenderingPathDeferred || (!multisampled && m_ImageFilters.HasAfterOpaqueFilters());
    RenderTexture* target = GetTargetTexture();
    // A target with antialiasing 4 gives 4 on the forward path and one with 0 gives 1. A deferred
    // camera or one without a target texture gets 1.
    const int samples = target != nullptr && caps.hasMultisampledRenderToTexture && path != kRenderingPathDeferred
                            ? std::max(target->GetAntiAliasing(), 1)
                            : 1;
    // The depth texture and restore calls leave this flag out, so they do not disturb a chain that
    // is already prepared.
    if ((renderFlags & kRenderFlagPrepareImageFilters) != 0)
        m_ImageFilters.Prepare(*this, needsIntermediate, m_UsingHDR, samples);

    // Straight into the back buffer, or into the filters' texture (or the
    // camera's own target texture).
    const bool backBuffer = m_TargetColorBuffers[0] == nullptr ||
                            (device != nullptr && m_TargetColorBuffers[0] == device->GetBackBufferColorSurface());
    const int clearFlags = GetClearFlags();
    // Without multisampling, a camera that clears its colour goes through the filters' texture if
    // there is one. One that keeps the colour draws directly over what the back buffer holds.
    const bool intoBackBuffer = !needsIntermediate && target == nullptr && backBuffer &&
                                (multisampled || (clearFlags != kClearSkybox && clearFlags != kClearSolidColor));
    const bool firstFilterTarget = (renderFlags & kRenderFlagSecondFilterTarget) == 0;
    // Without a source texture there is no chain, and the camera falls back to its own target,
    // where null means the back buffer.
    RenderTexture* chainTarget =
        m_ImageFilters.GetSourceTexture() != nullptr ? m_ImageFilters.TargetTexture(false, firstFilterTarget) : nullptr;
    // The image is then in the back buffer and not in a texture, so the filters have to fetch it
    // from there.
    m_ImageFiltersGrabScreen = intoBackBuffer && m_ImageFilters.HasFilters();
    if (intoBackBuffer) {
        m_CurrentTargetTexture = nullptr;
    } else if (chainTarget != nullptr) {
        m_CurrentTargetTexture = chainTarget;
        // The camera draws over what its target already holds.
        if (target != nullptr && (clearFlags == kClearDepthOnly || clearFlags == kClearNothing))
            BlitCopy(target, chainTarget);
    } else {
        m_CurrentTargetTexture = target;
    }

    int viewport[4];
    RectfToViewport(ComputePixelRect(false), viewport);
    CameraRegistry* registry = CurrentCameraRegistry();
    // Recorded even without a device, and before the binding below, because BindCurrentTarget
    // reads it back for the back buffer.
    if (registry != nullptr)
        registry->SetCurrentViewport(viewport);

    if (device == nullptr)
        return;
    if ((renderFlags & kRenderFlagSetRenderTarget) != 0)
        BindCurrentTarget(m_CurrentTargetTexture);
    device->SetProjectionMatrix(ProjectionMatrix());
    device->SetViewMatrix(ViewMatrix());
    // Follows the binding, since _ProjectionParams depends on whether the device's current target
    // is flipped.
    SetCameraShaderProps();
    UpdateDeviceFrustumPlanes();
}

// Makes the texture, or the camera's colour and depth surfaces when it is null, the device's
// target and sets the matching viewport. A surface the camera does not name is taken from the back
// buffer.
void Camera::BindCurrentTarget(RenderTexture* texture)
{
    m_CurrentTargetTexture = texture;
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    CameraRegistry* registry = CurrentCameraRegistry();
    if (m_CurrentTargetTexture != nullptr) {
        RenderTexture::MakeActive(m_CurrentTargetTexture, 0, m_CurrentTargetFace);
    } else {
        RenderSurfaceHandle colors[kMaxColorTargets];
        for (int i = 0; i < m_TargetColorBufferCount; ++i)
            colors[i] =
                m_TargetColorBuffers[i] != nullptr ? m_TargetColorBuffers[i] : device->GetBackBufferColorSurface();
        RenderSurfaceHandle depth =
            m_TargetDepthBuffer != nullptr ? m_TargetDepthBuffer : device->GetBackBufferDepthSurface();
        // Through the render textures' binding, so that no texture drawn
        // into before (a shadow map) stays on record as the active one.
        RenderTexture* const none[kMaxColorTargets] = {};
        if (colors[0] != nullptr)
            SetRenderTargets(m_TargetColorBufferCount, colors, depth, none, 0, -1, 0);
    }
    if (m_TargetDisplay == 0) {
        // Asks the device what is bound instead of relying on the texture being null, because the
        // camera's own surfaces may lie outside the back buffer.
        const bool backBuffer = device->GetActiveRenderColorSurface(0) == device->GetBackBufferColorSurface();
        int target[4];
        if (backBuffer && registry != nullptr)
            std::copy_n(registry->GetCurrentViewport(), 4, target);
        else
            RectfToViewport(TargetRectangle(), target);
        // Turned in the local copy, so the registry's viewport keeps its unflipped form.
        FlipViewportForDevice(target);
        device->SetViewport(target[0], target[1], target[2], target[3]);
    }
}

// Prepares the device for drawing done by the caller: there is no cull and no render loop, and the
// filter chain is not prepared again. The previous current camera is not restored.
void Camera::SetupExternalRender()
{
    if (CameraRegistry* registry = CurrentCameraRegistry())
        registry->SetCurrentCamera(this);
    SetupRender(kRenderFlagExplicit | kRenderFlagSetRenderTarget);
}

void SetTimeShaderValues(GfxDevice& device, float t, float dt, float smoothDt)
{
    constexpr float kPi = 3.1415927f;
    dt = ClampDelta(dt);
    smoothDt = ClampDelta(smoothDt);
    // At t = 20 this is (1, 20, 40, 60).
    SetBuiltinVector(device, "_Time", Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t));
    SetBuiltinVector(device, "_SinTime",
                     Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    SetBuiltinVector(device, "_CosTime",
                     Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    // Wrapped at pi, so the values stay small however long the level has been running.
    SetBuiltinVector(device, "_PiTime",
                     Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi),
                              std::fmod(4.0f * t, kPi)));
    // Both steps have been clamped above, so neither division can meet a zero.
    SetBuiltinVector(device, "orvane_DeltaTime", Vector4f(dt, 1.0f / dt, smoothDt, 1.0f / smoothDt));
}

// Fills the built-in values that depend on the camera, the target or the time. The two camera
// matrices come from the transform, so a view matrix set by hand for an eye or a cube face does
// not show in them.
void Camera::SetCameraShaderProps()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    const Vector3f position = GetPosition();
    SetBuiltinVector(*device, "_WorldSpaceCameraPos", Vector4f(position.x, position.y, position.z, 0.0f));
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    // Identity stands for a camera without a transform, which agrees with its position at the
    // origin.
    worldToCamera.MakeIdentity();
    cameraToWorld.MakeIdentity();
    if (transform != nullptr) {
        worldToCamera = transform->GetWorldToLocalMatrixNoScale();
        cameraToWorld = transform->GetLocalToWorldMatrixNoScale();
    }
    BuiltinShaderParamValues& params = device->GetBuiltinParamValues();
    if (const int index = BuiltinOtherMatrix("_WorldToCamera"); index >= 0)
        params.GetWritableMatrix(index) = worldToCamera;
    if (const int index = BuiltinOtherMatrix("_CameraToWorld"); index >= 0)
        params.GetWritableMatrix(index) = cameraToWorld;
    // The rotation of camera-to-world, mirrored in y.
    Matrix4x4f reflection = cameraToWorld;
    // Dropping the translation leaves a pure rotation, since the source matrix is already without
    // scale. Multiplying by the mirror then negates its second column.
    reflection.Get(0, 3) = reflection.Get(1, 3) = reflection.Get(2, 3) = 0.0f;
    Matrix4x4f mirror;
    mirror.MakeScale(Vector3f(1.0f, -1.0f, 1.0f));
    reflection *= mirror;
    Tintscript::GlobalShaderPropertySheet().SetMatrix(ShaderPropertyID::FromName("_Reflection"), reflection);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    const float projectionSign = device->TargetFlippedY() ? -1.0f : 1.0f;
    // For near 0.5 and far 100 on a target that is not flipped this is (1, 0.5, 100, 0.01). The
    // sign in x lets shaders allow for a flipped target.
    SetBuiltinVector(*device, "_ProjectionParams", Vector4f(projectionSign, nearPlane, farPlane, 1.0f / farPlane));
    const Rectf pixels = ComputePixelRect(true);
    const float w = pixels.width;
    const float h = pixels.height;
    // A rectangle of 100 by 50 pixels gives (100, 50, 1.01, 1.02).
    SetBuiltinVector(*device, "_ScreenParams", Vector4f(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h));
    const float ratio = farPlane / nearPlane;
    // Lets shaders undo the perspective depth d. With near 1 and far 100 it is (-99, 100, -0.99,
    // 1): 1 / (z * d + w) gives 1 at d = 0 and 100 at d = 1, the two clip distances.
    SetBuiltinVector(*device, "_ZBufferParams",
                     Vector4f(1.0f - ratio, ratio, (1.0f - ratio) / farPlane, ratio / farPlane));

    float t = 0.0f;
    float dt = 0.0f;
    float smoothDt = 0.0f;
    if (HasManagerInSlot(kTimeManagerSlot)) {
        const TimeManager& time = TimeManagerInstance();
        t = static_cast<float>(time.GetTimeSinceLevelLoad());
        dt = time.GetDeltaTime();
        smoothDt = time.GetSmoothDeltaTime();
    }
    // Without a time manager the time is 0 and both steps are raised to 0.005 by the clamp.
    SetTimeShaderValues(*device, t, dt, smoothDt);
    // About 0.214 in colour space 1 and 0.5 otherwise; the fourth component stays 0.5 in both.
    const float grey = GetActiveColorSpace() == 1 ? std::pow(0.52606636f, 2.4f) : 0.5f;
    SetBuiltinVector(*device, "orvane_ColorSpaceGrey", Vector4f(grey, grey, grey, 0.5f));
}

// ---- Clearing and the skybox ----

void Camera::Clear()
{
    const int flags = GetClearFlags();
    // Holds for a solid colour and also for a skybox, whose colour is cleared here and painted
    // over by DrawSkyboxIfNeeded.
    uint32_t mask = kClearColor | kClearDepth | kClearStencil;
    if (flags == kClearDepthOnly)
        mask = kClearDepth | kClearStencil;
    else if (flags == kClearNothing)
        mask = 0;
    ClearWithMask(mask);
}

// Leaves depth and stencil alone. Clear flags that keep the colour give a mask of 0, which
// ClearWithMask ignores.
void Camera::ClearColorOnly()
{
    const int flags = GetClearFlags();
    ClearWithMask(flags == kClearDepthOnly || flags == kClearNothing ? 0u : static_cast<uint32_t>(kClearColor));
}

void Camera::ClearWithMask(uint32_t mask)
{
    GfxDevice* device = CurrentGfxDevice();
    if (mask == 0 || device == nullptr)
        return;
    ColorRGBA color = m_BackGroundColor;
    // The background colour is stored as sRGB and converted for colour space 1. Alpha is not a
    // colour channel and passes unchanged.
    if (GetActiveColorSpace() == 1) {
        color.r = SRGBToLinearChannel(color.r);
        color.g = SRGBToLinearChannel(color.g);
        color.b = SRGBToLinearChannel(color.b);
    }
    int rect[4];
    RectfToViewport(TargetRectangle(), rect);
    FlipViewportForDevice(rect);
    // The scissor confines the clear to the camera's rectangle, so that other cameras' areas of
    // the same target survive. It is switched off afterwards, or it would cut later draws.
    device->SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    const float values[4] = {color.r, color.g, color.b, color.a};
    device->Clear(mask, values, 1.0f, 0);
    device->DisableScissor();
}

Material* Camera::SkyboxMaterial() const
{
    return SkyboxMaterialForCamera(*this);
}

// Without a skybox material the background stays as Clear left it.
void Camera::DrawSkyboxIfNeeded()
{
    if (GetClearFlags() != kClearSkybox)
        return;
    if (Material* material = SkyboxMaterial())
        RenderSkybox(material, *this);
}

// A null camera, a missing material or a missing device returns before anything is cleared, depth
// included. The camera's matrices stay on the device afterwards.
void ClearWithSkybox(bool clearDepth, Camera* camera)
{
    GfxDevice* device = CurrentGfxDevice();
    Material* material = camera != nullptr ? camera->SkyboxMaterial() : nullptr;
    if (material == nullptr || device == nullptr)
        return;
    device->SetProjectionMatrix(camera->ProjectionWithNear(camera->GetNear()));
    device->SetViewMatrix(camera->ViewMatrix());
    UpdateDeviceFrustumPlanes();
    // Depth is cleared before the sky is drawn. The colour array only fills the parameter, as the
    // mask leaves colour out.
    if (clearDepth) {
        const float black[4] = {};
        device->Clear(kClearDepth | kClearStencil, black, 1.0f, 0);
    }
    RenderSkybox(material, *camera);
}
