// The camera's cull and render: re-entry guards, the culling request, the
// rendering path and HDR choice, the target and viewport set-up, the shader
// values of the camera and the clearing the render loops ask for.
#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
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
#include "Runtime/rendering/Skybox.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/textures/RenderTexture.h"

namespace {

constexpr const char* kRecursiveCullError = "Recursive culling with the same camera is not possible.";
constexpr const char* kRecursiveRenderWarning =
    "Attempting to render from a camera that is currently rendering. Create a copy of the camera "
    "(Camear.CopyFrom) if you wish to do this.";

// Sets a flag for the life of the scope.
class CameraScopedFlag {
public:
    explicit CameraScopedFlag(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~CameraScopedFlag() { m_Flag = false; }
    CameraScopedFlag(const CameraScopedFlag&) = delete;
    CameraScopedFlag& operator=(const CameraScopedFlag&) = delete;

private:
    bool& m_Flag;
};

void SendCameraMessage(Camera& camera, const InternalMessageId& message)
{
    if (GameObject* go = camera.GetGameObjectPtr()) {
        MessagePayload payload;
        go->SendInternalMessage(message, payload);
    }
}

int QualityAntiAliasing()
{
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

Vector3f CameraForward(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                : Vector3f(0.0f, 0.0f, 1.0f);
}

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

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    const int index = BuiltinVector(name);
    if (index >= 0)
        device.GetBuiltinParamValues().GetWritableVector(index) = value;
}

float ClampDelta(float dt)
{
    return std::fmin(std::fmax(dt, 0.005f), 0.2f);
}

void FillShadowCullData(const Camera& camera, CullResults& results)
{
    ShadowCullData& view = results.shadowCullData;
    view.nearClip = camera.GetNear();
    view.farClip = camera.GetFar();
    view.cullingMask = camera.GetCullingMask();
    view.cameraPosition = camera.GetPosition();
    view.viewDirection = CameraForward(camera);
    view.projNear = camera.GetProjectionNear();
    view.worldToClip = camera.WorldToClipMatrix();
    QualitySettings* quality = QualitySettingsIfLoaded();
    view.shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
}

// The lens flares, when the camera's game object has an enabled flare layer.
void RenderFlaresIfLayer(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    auto* layer = go != nullptr ? static_cast<FlareLayer*>(go->QueryComponentExact(ClassIDs::FlareLayer)) : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        FlareManager::Get().RenderFlares();
}

}  // namespace

Vector3f Camera::GetPosition() const
{
    GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- Cull ----

void Camera::Cull(int cullFlags)
{
    delete m_CullResults;
    m_CullResults = new CullResults();
    CameraCullingParameters parameters;
    parameters.camera = this;
    parameters.cullFlags = cullFlags;
    Cull(parameters, *m_CullResults);
}

void Camera::CullDefault(CullResults& results)
{
    CameraCullingParameters parameters;
    parameters.camera = this;
    parameters.cullFlags = kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusion : 0);
    Cull(parameters, results);
}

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
    const bool active = go != nullptr && go->IsActiveInHierarchy() && GetEnabled();
    if (!active && (parameters.cullFlags & kCullFlagExplicit) == 0)
        return;
    CameraScopedFlag culling(m_IsCulling);

    // The scene's dirty bounds, its lists and the visible-index arrays.
    SetupSceneCullLists(results);
    if ((parameters.cullFlags & kCullFlagOcclusion) == 0) {
        results.occlusionData = nullptr;
        results.occlusionQuery = nullptr;
    }
    const int path = ResolveRenderingPath();
    PrepareCullingParameters(parameters, path, results);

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
    results.culled = true;
}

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
    if (m_ImplicitWorldToCameraMatrix) {
        // Rebuilt from the transform: more precise than the extracted ones.
        p.cullingPlanes[4] = Plane(forward, -Dot(eye, forward) - m_NearClip);
        p.cullingPlanes[5] = Plane(-forward, Dot(eye, forward) + m_FarClip);
    }

    if (m_LayerCullSpherical) {
        std::copy_n(m_LayerCullDistances, kLayerCount, p.layerCullDistances);
        p.layerCullMode = kLayerCullSpherical;
    } else {
        const float base =
            m_ImplicitWorldToCameraMatrix ? Dot(eye, forward) : p.cullingPlanes[5].distance - m_FarClip;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const float distance = m_LayerCullDistances[layer];
            p.layerCullDistances[layer] = base + (distance == 0.0f ? m_FarClip : distance);
        }
        p.layerCullMode = kLayerCullPlanar;
    }

    results.useOcclusion = results.occlusionData != nullptr && (request.cullFlags & kCullFlagOcclusion) != 0;
    results.needsLightsAndShadows = (request.cullFlags & kCullFlagNeedsLighting) != 0;
    results.needsPerObjectLights = results.needsLightsAndShadows;
    results.renderingPath = renderingPath;
    CalculateLODMasks(*this, results);
}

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
        results.lodMasks.clear();
        results.lodFades.clear();
    }
}

// ---- Path and HDR ----

int Camera::ResolveRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderingPathUsePlayerSettings) {
        const PlayerSettings* settings = PlayerSettingsIfLoaded();
        path = settings != nullptr ? settings->GetMobileRenderingPath() : kRenderingPathForward;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (path == kRenderingPathDeferred &&
        (!caps.supportsDeferredLighting || m_Orthographic || !caps.hasRenderToTexture))
        path = kRenderingPathForward;
    if (path == kRenderingPathForward && caps.shaderLevel < 20)
        path = kRenderingPathVertexLit;
    return path;
}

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
    m_CullResults = nullptr;
    if (results != nullptr)
        Render(*results, renderFlags);
    delete results;
}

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
    float invDelta = 1.0f;
    if (HasManagerInSlot(kTimeManagerSlot))
        invDelta = CalcInvDeltaTime(TimeManagerInstance().GetDeltaTime());
    m_Velocity = (position - m_LastPosition) * invDelta;
    m_LastPosition = position;

    CameraRegistry* registry = CurrentCameraRegistry();
    if (registry != nullptr)
        registry->SetCurrentCamera(this);
    // Depth textures need shadow support, which no device has yet.
    SetupRender(renderFlags | kRenderFlagPrepareImageFilters);

    const bool replacementRender = (renderFlags & kRenderFlagReplacementShader) != 0;
    if (!replacementRender)
        SendCameraMessage(*this, kOnPreRender);
    m_RenderLoop->Render(results.renderingPath, results, false);
    if (!replacementRender)
        SendCameraMessage(*this, kOnPostRender);
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetUserBackfaceMode(false);

    if ((renderFlags & kRenderFlagExplicit) != 0 || GetEnabled()) {
        if (results.replacementShader == nullptr) {
            RenderFlaresIfLayer(*this);
            if (registry != nullptr)
                registry->CallOnRenderObject();
        }
        m_RenderLoop->ApplyImageFilters(GetTargetTexture(), false);
    }
    m_CurrentTargetTexture = GetTargetTexture();
    m_RenderLoop->ReleaseTemporaries();
}

void Camera::StandaloneRender(int /*mode*/, Shader* replacementShader, const char* replacementTag)
{
    CullResults results;
    CullExplicit(replacementShader, replacementTag, results);
    int flags = kRenderFlagExplicit | kRenderFlagSetRenderTarget;
    if (replacementShader != nullptr)
        flags |= kRenderFlagReplacementShader;
    Render(results, flags);
}

// ---- Set-up ----

Rectf Camera::TargetRectangle() const
{
    RenderTexture* current = m_CurrentTargetTexture;
    if (current == nullptr || current == GetTargetTexture())
        return ComputePixelRect(false);
    return Rectf(0.0f, 0.0f, static_cast<float>(current->GetWidth()), static_cast<float>(current->GetHeight()));
}

void Camera::SetupRender(int renderFlags)
{
    m_UsingHDR = UsesHDR();
    GfxDevice* device = CurrentGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int path = ResolveRenderingPath();
    const bool multisampled = caps.hasMultisampledRenderToTexture && QualityAntiAliasing() > 1;
    const bool needsIntermediate =
        path == kRenderingPathDeferred || (!multisampled && m_ImageFilters.HasAfterOpaqueFilters());
    RenderTexture* target = GetTargetTexture();
    const int samples = target != nullptr && caps.hasMultisampledRenderToTexture && path != kRenderingPathDeferred
                            ? std::max(target->GetAntiAliasing(), 1)
                            : 1;
    if ((renderFlags & kRenderFlagPrepareImageFilters) != 0)
        m_ImageFilters.Prepare(*this, needsIntermediate, m_UsingHDR, samples);

    // Straight into the back buffer, or into the filters' texture (or the
    // camera's own target texture).
    const bool backBuffer = m_TargetColorBuffers[0] == nullptr ||
                            (device != nullptr && m_TargetColorBuffers[0] == device->GetBackBufferColorSurface());
    const int clearFlags = GetClearFlags();
    const bool intoBackBuffer = !needsIntermediate && target == nullptr && backBuffer &&
                                (multisampled || (clearFlags != kClearSkybox && clearFlags != kClearSolidColor));
    const bool firstFilterTarget = (renderFlags & kRenderFlagSecondFilterTarget) == 0;
    RenderTexture* chainTarget =
        m_ImageFilters.GetSourceTexture() != nullptr ? m_ImageFilters.TargetTexture(false, firstFilterTarget) : nullptr;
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
    if (registry != nullptr)
        registry->SetCurrentViewport(viewport);

    if (device == nullptr)
        return;
    if ((renderFlags & kRenderFlagSetRenderTarget) != 0)
        BindCurrentTarget(m_CurrentTargetTexture);
    device->SetProjectionMatrix(ProjectionMatrix());
    device->SetViewMatrix(ViewMatrix());
    SetCameraShaderProps();
    UpdateDeviceFrustumPlanes();
}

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
        if (colors[0] != nullptr)
            device->SetRenderTargets(m_TargetColorBufferCount, colors, depth, 0, -1);
    }
    if (m_TargetDisplay == 0) {
        const bool backBuffer = device->GetActiveRenderColorSurface(0) == device->GetBackBufferColorSurface();
        int target[4];
        if (backBuffer && registry != nullptr)
            std::copy_n(registry->GetCurrentViewport(), 4, target);
        else
            RectfToViewport(TargetRectangle(), target);
        FlipViewportForDevice(target);
        device->SetViewport(target[0], target[1], target[2], target[3]);
    }
}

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
    SetBuiltinVector(device, "_Time", Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t));
    SetBuiltinVector(device, "_SinTime",
                     Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    SetBuiltinVector(device, "_CosTime",
                     Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    SetBuiltinVector(device, "_PiTime",
                     Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi),
                              std::fmod(4.0f * t, kPi)));
    SetBuiltinVector(device, "orvane_DeltaTime", Vector4f(dt, 1.0f / dt, smoothDt, 1.0f / smoothDt));
}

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
    reflection.Get(0, 3) = reflection.Get(1, 3) = reflection.Get(2, 3) = 0.0f;
    Matrix4x4f mirror;
    mirror.MakeScale(Vector3f(1.0f, -1.0f, 1.0f));
    reflection *= mirror;
    Tintscript::GlobalShaderPropertySheet().SetMatrix(ShaderPropertyID::FromName("_Reflection"), reflection);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    const float projectionSign = device->TargetFlippedY() ? -1.0f : 1.0f;
    SetBuiltinVector(*device, "_ProjectionParams", Vector4f(projectionSign, nearPlane, farPlane, 1.0f / farPlane));
    const Rectf pixels = ComputePixelRect(true);
    const float w = pixels.width;
    const float h = pixels.height;
    SetBuiltinVector(*device, "_ScreenParams", Vector4f(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h));
    const float ratio = farPlane / nearPlane;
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
    SetTimeShaderValues(*device, t, dt, smoothDt);
    const float grey = GetActiveColorSpace() == 1 ? std::pow(0.52606636f, 2.4f) : 0.5f;
    SetBuiltinVector(*device, "orvane_ColorSpaceGrey", Vector4f(grey, grey, grey, 0.5f));
}

// ---- Clearing and the skybox ----

void Camera::Clear()
{
    const int flags = GetClearFlags();
    uint32_t mask = kClearColor | kClearDepth | kClearStencil;
    if (flags == kClearDepthOnly)
        mask = kClearDepth | kClearStencil;
    else if (flags == kClearNothing)
        mask = 0;
    ClearWithMask(mask);
}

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
    if (GetActiveColorSpace() == 1) {
        color.r = SRGBToLinearChannel(color.r);
        color.g = SRGBToLinearChannel(color.g);
        color.b = SRGBToLinearChannel(color.b);
    }
    int rect[4];
    RectfToViewport(TargetRectangle(), rect);
    FlipViewportForDevice(rect);
    device->SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    const float values[4] = {color.r, color.g, color.b, color.a};
    device->Clear(mask, values, 1.0f, 0);
    device->DisableScissor();
}

Material* Camera::SkyboxMaterial() const
{
    return SkyboxMaterialForCamera(*this);
}

void Camera::DrawSkyboxIfNeeded()
{
    if (GetClearFlags() != kClearSkybox)
        return;
    if (Material* material = SkyboxMaterial())
        RenderSkybox(material, *this);
}

void ClearWithSkybox(bool clearDepth, Camera* camera)
{
    GfxDevice* device = CurrentGfxDevice();
    Material* material = camera != nullptr ? camera->SkyboxMaterial() : nullptr;
    if (material == nullptr || device == nullptr)
        return;
    device->SetProjectionMatrix(camera->ProjectionWithNear(camera->GetNear()));
    device->SetViewMatrix(camera->ViewMatrix());
    UpdateDeviceFrustumPlanes();
    if (clearDepth) {
        const float black[4] = {};
        device->Clear(kClearDepth | kClearStencil, black, 1.0f, 0);
    }
    RenderSkybox(material, *camera);
}
