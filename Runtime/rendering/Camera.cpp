/*
 * Implements the camera component: its serialized settings, its registration, its render target,
 * the matrices derived from these, and the conversions between world, screen and viewport space.
 * Setters store a value and raise dirty flags; the const matrix getters rebuild the cached
 * matrices when next asked, unless a caller supplied its own. The conversions combine those
 * matrices with the pixel rect, which follows from the target and the viewport rect. A change of
 * depth or target also takes a registered camera out of the registry and adds it again.
 */
#include "Runtime/rendering/Camera.h"
#include "Runtime/textures/TempRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraRenderLoop.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/RenderTexture.h"

namespace {

constexpr int32_t kCameraTypeVersion = 2;
// Meta flags of the clear settings and the field of view.
constexpr int32_t kSettingMetaFlags = 0x800;
constexpr int32_t kCullingMaskBitsMetaFlags = 0x400001;

// CheckConsistency raises a perspective near plane to this value; an orthographic camera may keep
// a near plane at or below zero.
constexpr float kMinPerspectiveNear = 0.01f;
constexpr float kMinClipRange = 0.01f;
constexpr float kProjectionEpsilon = 1e-6f;
constexpr float kViewportEpsilon = 1e-5f;
constexpr float kHomogeneousEpsilon = 1e-7f;
// The depth at which screen points are unprojected before being moved to
// their distance.
constexpr float kUnprojectDepth = 0.95f;
// How far beyond near the second point of a perspective ray is taken.
constexpr float kRayProbeDistance = 1000.0f;

const char* const kHDRWithMSAAWarning =
    "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without "
    "HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.";
const char* const kHDRFormatWarning =
    "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.";

// The matrix is stored column by column, so m[4] is row 0 of column 1 and the translation sits in
// m[12] to m[14]. The result keeps its w; callers divide by it themselves or through Project.
Vector4f Multiply(const Matrix4x4f& m, const Vector4f& v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// The homogeneous point divided by w; false (and the zero point) when w
// vanishes.
bool Project(const Vector4f& v, Vector3f& point)
{
    if (std::fabs(v.w) <= kHomogeneousEpsilon) {
        point = Vector3f();
        return false;
    }
    point = Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
    return true;
}

// Whole pixel values kept as floats, so the conversions can divide by width and height without
// integer division.
struct PixelViewport {
    float x, y, width, height;
};

// The point conversions all take their pixel rect through here, so that going to the screen and
// back uses the same rounded origin and size.
PixelViewport RoundedPixelRect(const Rectf& rect)
{
    int viewport[4];
    RectfToViewport(rect, viewport);
    return {float(viewport[0]), float(viewport[1]), float(viewport[2]), float(viewport[3])};
}

// For an orthographic camera, size is half the height of the view and aspect widens it: size 5
// with aspect 2 spans -10 to 10 in x and -5 to 5 in y. The field of view is ignored then, just as
// size is ignored for a perspective camera.
Matrix4x4f MakeProjection(bool orthographic, float size, float fieldOfView, float aspect, float nearPlane,
                          float farPlane)
{
    Matrix4x4f projection;
    if (orthographic)
        projection.MakeOrtho(-size * aspect, size * aspect, -size, size, nearPlane, farPlane);
    else
        projection.MakePerspective(fieldOfView, aspect, nearPlane, farPlane);
    return projection;
}

// Registered by InitializeCameraClass for the transform-changed message. It is the link that makes
// a moved object invalidate its camera's view matrix; a receiver that is not a Camera is ignored.
void HandleCameraTransformChanged(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* camera = dynamic_cast<Camera*>(receiver))
        camera->OnTransformChanged();
}

// Null when the camera has no game object, so callers need a fallback; they use the origin or an
// unmoved view.
Transform* TransformOf(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

}  // namespace

Camera::Camera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_WorldToCameraMatrix.MakeIdentity();
    m_ProjectionMatrix.MakeIdentity();
    m_WorldToClipMatrix.MakeIdentity();
    m_StandardProjectionMatrix.MakeIdentity();
    m_RenderLoop = CameraRenderLoop::Create(*this);
}

Camera::~Camera()
{
    // The depth textures go back to the pool if one still exists. The pool can be absent, so it is
    // looked up here and not assumed.
    if (TempRenderTexturePool* pool = CurrentTempRenderTexturePool()) {
        pool->Release(m_DepthTexture);
        pool->Release(m_DepthNormalsTexture);
    }
    // The camera owns its cull results, and delete needs the complete type, so the CullResults
    // header must stay included here. The render loop was made by CameraRenderLoop::Create in the
    // constructor and has to go back through its matching Destroy.
    delete m_CullResults;
    CameraRenderLoop::Destroy(m_RenderLoop);
}

ClassID Camera::GetClassID() const { return ClassIDs::Camera; }

// ---- Object operations ----

void Camera::Reset()
{
    Behaviour::Reset();
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = ColorRGBA(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_RenderingPath = kRenderingPathUsePlayerSettings;
    m_TargetDisplay = 0;
    m_HDR = false;
    m_Aspect = 1.0f;
    m_TransparencySortMode = 0;
    // The defaults above were written directly, without the setters, so the cached matrices have
    // to be marked stale by hand.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // A stored rendering path outside the known range is pulled to the nearest end instead of
    // being rejected.
    m_RenderingPath = std::clamp(m_RenderingPath, static_cast<int>(kRenderingPathUsePlayerSettings),
                                 static_cast<int>(kRenderingPathDeferred));
    // Near is settled before far, because the far limit is derived from it. A perspective camera
    // loaded with near 0 and far 0 ends with near 0.01 and far 0.02.
    if (!m_Orthographic && m_NearClip < kMinPerspectiveNear)
        m_NearClip = kMinPerspectiveNear;
    if (m_FarClip < m_NearClip + kMinClipRange)
        m_FarClip = m_NearClip + kMinClipRange;
}

void Camera::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    if ((mode & 1) == 0 && IsAddedToManager())
        ReRegister();
    // Loaded values bypass the setters, so all three caches are marked stale. The aspect is then
    // derived again from the target, unless SetAspect fixed it.
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = m_DirtyProjectionMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        CheckHDRSupport();
}

// Only warns: m_HDR and the rendering path keep their values. Both conditions are tested
// independently, so one call can log two warnings.
void Camera::CheckHDRSupport()
{
    int path = m_RenderingPath;
    // A camera that defers to the player settings is judged by the path they name, or as forward
    // when they are not loaded, because the antialiasing warning concerns forward rendering alone.
    if (path == kRenderingPathUsePlayerSettings) {
        const PlayerSettings* settings = PlayerSettingsIfLoaded();
        path = settings != nullptr ? settings->GetMobileRenderingPath() : kRenderingPathForward;
    }
    QualitySettings* quality = QualitySettingsIfLoaded();
    if (quality != nullptr && quality->GetCurrent().antiAliasing > 0 && path == kRenderingPathForward)
        WarningString(kHDRWithMSAAWarning, GetInstanceID());
    if (!GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR])
        WarningString(kHDRFormatWarning, GetInstanceID());
}

// One template serves writing, reading and the type tree, so the three agree on names and order.
// Moving, renaming or adding a field here changes the serialized layout for all of them; the names
// with spaces are part of that layout and need not match the member names.
template <class TransferT>
void Camera::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kSettingMetaFlags);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kSettingMetaFlags);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kSettingMetaFlags);
    transfer.Transfer(m_Orthographic, "orthographic");
    // Pads after the single bool so that the following float starts on a four-byte boundary. The
    // same is done after the two bools further down; a bool added elsewhere would need its own
    // padding.
    transfer.AlignTo4();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    // Only the type tree needs the mask opened up by hand, to give the inner bits flags of their
    // own. The node declared here must keep describing what the plain Transfer in the other branch
    // reads and writes.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>) {
        // The mask's bits carry their own meta flags.
        transfer.OpenNode("m_CullingMask", BitField::GetTypeString(), &m_CullingMask, 0);
        transfer.SetNodeVersion(BitField::kTypeVersion);
        transfer.DeclareLeaf("m_Bits", "unsigned int", &m_CullingMask.m_Bits, kCullingMaskBitsMetaFlags, 4);
        transfer.CloseNode();
    } else {
        transfer.Transfer(m_CullingMask, "m_CullingMask");
    }
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.AlignTo4();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

void Camera::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Camera::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

// Visits just the object reference among the serialized fields, under the same name as in
// TransferFields. A new reference field has to be added in both places.
void Camera::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
}

void Camera::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kCameraTypeVersion);
    TransferFields(transfer);
}

void Camera::AddToManager()
{
    if (CameraRegistry* registry = CurrentCameraRegistry())
        registry->AddCamera(*this);
    if (m_ImplicitAspect)
        ResetAspect();
    const Transform* transform = TransformOf(*this);
    // Motion starts from the present position at zero velocity, so a position remembered from an
    // earlier registration does not count as movement.
    m_LastPosition = transform != nullptr ? transform->GetPosition() : Vector3f();
    m_Velocity = Vector3f();
}

void Camera::RemoveFromManager()
{
    if (CameraRegistry* registry = CurrentCameraRegistry())
        registry->RemoveCamera(*this);
}

// Removes and adds the camera so that the registry takes in a changed depth or target. Does
// nothing for a camera that is not registered, which lets setters call it unconditionally.
void Camera::ReRegister()
{
    CameraRegistry* registry = CurrentCameraRegistry();
    if (registry == nullptr || !IsAddedToManager())
        return;
    registry->RemoveCamera(*this);
    registry->AddCamera(*this);
}

// The projection does not depend on the transform, so only the view and the combined matrix become
// stale. With a caller-supplied view the flag has no effect on ViewMatrix, which then returns the
// supplied matrix.
void Camera::OnTransformChanged() { m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true; }

// ---- Projection ----

void Camera::MarkProjectionDirty() { m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true; }

// Like the other projection setters, stores the value unchecked. Limits are applied in
// CheckConsistency, and IsValidToRender turns away settings that cannot be drawn.
void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

void Camera::SetNear(float distance)
{
    m_NearClip = distance;
    MarkProjectionDirty();
}

void Camera::SetFar(float distance)
{
    m_FarClip = distance;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float halfHeight)
{
    m_OrthographicSize = halfHeight;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

// Derives the aspect from the pixels actually covered, after clipping: 1920 by 1080 gives about
// 1.78, and an empty height gives 1 instead of a division by zero. It also switches back to
// automatic mode, in which later viewport and target changes call this again.
void Camera::ResetAspect()
{
    const Rectf pixels = ComputePixelRect(true);
    m_Aspect = pixels.height != 0.0f ? pixels.width / pixels.height : 1.0f;
    MarkProjectionDirty();
    m_ImplicitAspect = true;
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty();
    // Ends automatic mode: from here on a new viewport rect or target leaves the aspect alone
    // until ResetAspect is called.
    m_ImplicitAspect = false;
}

// ---- Ordering and settings ----

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    ReRegister();
}

void Camera::SetLayerCullDistances(const float* distances)
{
    // Copies the whole member array, so the caller must supply a distance for every layer.
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

Shader* Camera::GetReplacementShader() const { return m_ReplacementShader.Resolve(); }

// ---- Target ----

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

RenderTexture* Camera::GetTargetTexture() const { return m_TargetTexture.Resolve(); }

void Camera::SetTargetTexture(RenderTexture* texture)
{
    // Null surfaces stand for the device's back buffer.
    RenderSurfaceHandle color = texture != nullptr ? texture->GetColorSurface() : nullptr;
    RenderSurfaceHandle depth = texture != nullptr ? texture->GetDepthSurface() : nullptr;
    // A single texture is passed as a list of one, so its surface and the texture itself land in
    // the first slot together. With a null texture that slot holds null for both.
    SetTargetBuffers(texture, 1, &color, depth, &texture);
}

void Camera::SetTargetBuffers(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    SetTargetBuffers(nullptr, 1, &color, depth, nullptr);
}

// The common end of the target setters: stores the target, updates an automatic aspect, then
// registers the camera again. The count is raised to at least 1, so colors must always have one
// readable entry; colorTextures may be null.
void Camera::SetTargetBuffers(RenderTexture* texture, int colorCount, const RenderSurfaceHandle* colors,
                              RenderSurfaceHandle depth, RenderTexture* const* colorTextures)
{
    colorCount = std::clamp(colorCount, 1, kMaxColorTargets);
    const InstanceID textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    const bool sameTexture = textureID == m_TargetTexture.GetInstanceID();
    const bool sameBuffers = colorCount == m_TargetColorBufferCount && depth == m_TargetDepthBuffer &&
                             std::equal(colors, colors + colorCount, m_TargetColorBuffers);
    // For a texture, the same instance ID is enough to return early. Without a texture the ID is 0
    // on both sides, so the count, depth and each color surface must match as well.
    if (sameTexture && (texture != nullptr || sameBuffers))
        return;

    // Read before the target is overwritten below, since the test at the end needs to know what
    // the camera drew into until now.
    const bool drewIntoTexture = GetTargetTexture() != nullptr;
    m_TargetTexture.SetInstanceID(textureID);
    // Clears the slots past colorCount as well, so that going from several targets to one leaves
    // no old surfaces behind.
    for (int i = 0; i < kMaxColorTargets; ++i) {
        m_TargetColorBuffers[i] = i < colorCount ? colors[i] : nullptr;
        m_TargetColorTextures[i] = i < colorCount && colorTextures != nullptr ? colorTextures[i] : nullptr;
    }
    m_TargetColorBufferCount = colorCount;
    m_TargetDepthBuffer = depth;
    // Has to follow the stores above, because ComputePixelRect takes its size from the new texture
    // or first color buffer.
    if (m_ImplicitAspect)
        ResetAspect();

    CameraRegistry* registry = CurrentCameraRegistry();
    if (registry == nullptr || !IsAddedToManager())
        return;
    // Whether this is the current camera is noted before ReRegister takes it out of the registry.
    // It is made current again only when moving from one texture to another, not when either side
    // is without a texture.
    const bool wasCurrent = registry->GetCurrentCameraID() == GetInstanceID();
    ReRegister();
    if (wasCurrent && drewIntoTexture && texture != nullptr)
        registry->SetCurrentCamera(this);
}

// The base area is the target texture, else the first color buffer, else the registry's window,
// else 128 by 128. The viewport rect is scaled to that base and clipped to it. With
// relativeToWindow the window's own offset is dropped, so results start at its corner.
Rectf Camera::ComputePixelRect(bool relativeToWindow) const
{
    Rectf base;
    const RenderSurfaceHandle color = m_TargetColorBuffers[0];
    if (const RenderTexture* texture = GetTargetTexture()) {
        base = Rectf(0.0f, 0.0f, float(texture->GetWidth()), float(texture->GetHeight()));
    } else if (color != nullptr) {
        base = Rectf(0.0f, 0.0f, float(color->width), float(color->height));
    } else {
        const CameraRegistry* registry = CurrentCameraRegistry();
        base = registry != nullptr ? registry->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
        if (relativeToWindow)
            base.x = base.y = 0.0f;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    const float x = base.x + v.x * base.width;
    const float y = base.y + v.y * base.height;
    const float width = v.width * base.width;
    const float height = v.height * base.height;
    Rectf clipped;
    clipped.x = std::max(x, base.x);
    clipped.y = std::max(y, base.y);
    // Clipping works on the right edge, not the width. On an 800 wide base, a viewport with x 0.5
    // and width 1 runs from 400 to 1200; the edge is cut to 800 and the width becomes 400. A
    // viewport wholly outside gives 0, never a negative size.
    clipped.width = std::max(0.0f, std::min(x + width, base.x + base.width) - clipped.x);
    clipped.height = std::max(0.0f, std::min(y + height, base.y + base.height) - clipped.y);
    return clipped;
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= kViewportEpsilon || v.height <= kViewportEpsilon)
        return false;
    // Rejects a viewport that lies entirely beside the target, such as one starting at x 1 or
    // ending at x 0. A partial overlap passes, and ComputePixelRect clips it.
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    // Only the magnitude of the orthographic size or field of view is tested, so negative values
    // pass. The near plane must be positive for perspective alone.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= kProjectionEpsilon;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= kProjectionEpsilon;
}

// ---- Matrices ----

const Matrix4x4f& Camera::ViewMatrix() const
{
    // Rebuilt only when stale and not supplied by a caller. The scale of -1 in z turns the
    // object's forward axis into the negative z axis that the camera looks along in view space,
    // which is why forward is taken as the negated third column elsewhere.
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix) {
        m_WorldToCameraMatrix.MakeScale(Vector3f(1.0f, 1.0f, -1.0f));
        // Object scale is left out, so scaling the camera's object does not distort the view.
        // Without a transform the view is the bare z flip.
        if (const Transform* transform = TransformOf(*this))
            m_WorldToCameraMatrix *= transform->GetWorldToLocalMatrixNoScale();
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

const Matrix4x4f& Camera::ProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix) {
        m_ProjectionMatrix =
            MakeProjection(m_Orthographic, m_OrthographicSize, m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::WorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix) {
        // The getters refresh their own caches first. The product is projection times view, so a
        // point is taken to camera space before it is projected.
        const Matrix4x4f& view = ViewMatrix();
        m_WorldToClipMatrix = ProjectionMatrix();
        m_WorldToClipMatrix *= view;
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

// Inverts on each call and caches nothing, so keep the result when using it more than once. The
// general inverse is used because a matrix from SetWorldToCameraMatrix need not be a plain
// rotation and translation.
Matrix4x4f Camera::CameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertGeneral(ViewMatrix(), inverse);
    return inverse;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // Without a shear into z it is a standard projection, kept for the
    // projections with another near plane.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f) {
        // A matrix with shear into z skips this, and ProjectionWithNear goes on using the last
        // standard projection, or the camera's settings if there was none.
        m_StandardProjectionMatrix = matrix;
        m_ImplicitStandardProjection = false;
    }
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

// Both implicit flags go back together, so ProjectionMatrix and ProjectionWithNear return to the
// camera's settings at the same time.
void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_ImplicitStandardProjection = true;
    MarkProjectionDirty();
}

// Recovers the near distance from a supplied matrix, and falls back to m_NearClip when the matrix
// is off-center or sheared.
float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    if (m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f ||
        m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f)
        return m_NearClip;
    // The near plane is row 3 plus row 2 of the matrix. For near 1 and far 3, row 2 ends in -2 and
    // -3 and row 3 in -1 and 0, so the normal has length 3 and the result is 3 / 3 = 1.
    const Vector3f normal(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    if (m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f ||
        m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f)
        return m_FarClip;
    // The far plane is row 3 minus row 2. With the same near 1 and far 3 the normal has length 1
    // and the offset is 3, which gives 3.
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

// Keeps the shape of the view while moving the near plane. Far always comes from m_FarClip, even
// when a supplied projection is in use.
Matrix4x4f Camera::ProjectionWithNear(float nearPlane) const
{
    if (m_ImplicitStandardProjection)
        return MakeProjection(m_Orthographic, m_OrthographicSize, m_FieldOfView, m_Aspect, nearPlane, m_FarClip);
    const Matrix4x4f& p = m_StandardProjectionMatrix;
    // c and d are the width and height of the frustum at the old near plane, and the offsets in
    // column 2 split them into edges. Multiplying by k carries the edges to the new plane:
    // doubling near doubles all four, so the viewing angles stay the same.
    const float k = nearPlane / m_NearClip;
    const float c = 2.0f * m_NearClip / p.Get(0, 0);
    const float d = 2.0f * m_NearClip / p.Get(1, 1);
    const float left = k * c * ((p.Get(0, 2) + 1.0f) * 0.5f - 1.0f);
    const float right = k * c * (p.Get(0, 2) + 1.0f) * 0.5f;
    const float bottom = k * d * ((p.Get(1, 2) + 1.0f) * 0.5f - 1.0f);
    const float top = k * d * (p.Get(1, 2) + 1.0f) * 0.5f;
    Matrix4x4f projection;
    projection.MakeFrustum(left, right, top, bottom, nearPlane, m_FarClip);
    return projection;
}

// Built from the camera's settings alone; a matrix from SetProjectionMatrix has no influence here.
Matrix4x4f Camera::ProjectionWithNearFar(float nearPlane, float farPlane) const
{
    return MakeProjection(m_Orthographic, m_OrthographicSize, m_FieldOfView, m_Aspect, nearPlane, farPlane);
}

// ---- Conversions ----

Vector3f Camera::WorldToScreenPoint(const Vector3f& world, bool* visible) const
{
    const PixelViewport pixels = RoundedPixelRect(ComputePixelRect(true));
    Vector3f ndc;
    // Fails only when w vanishes, and visible reports just that. A point behind a perspective
    // camera or outside the view still counts as projected; its distance or coordinates show where
    // it lies.
    const bool projected = Project(Multiply(WorldToClipMatrix(), Vector4f(world, 1.0f)), ndc);
    if (visible != nullptr)
        *visible = projected;
    if (!projected)
        return Vector3f();
    const Matrix4x4f cameraToWorld = CameraToWorldMatrix();
    // The distance is measured along the view direction, not from eye to point, and is in world
    // units. ScreenToWorld expects the same measure in z. In x and y, -1 to 1 maps onto the pixel
    // rect: 0.5 on an 800 wide view starting at 0 gives 600.
    const float distance = -Dot(world - cameraToWorld.GetPosition(), cameraToWorld.GetColumn3(2));
    return {pixels.x + (ndc.x + 1.0f) * pixels.width * 0.5f, pixels.y + (ndc.y + 1.0f) * pixels.height * 0.5f,
            distance};
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& world) const
{
    const PixelViewport pixels = RoundedPixelRect(ComputePixelRect(true));
    const Vector3f screen = WorldToScreenPoint(world);
    return {(screen.x - pixels.x) / pixels.width, (screen.y - pixels.y) / pixels.height, screen.z};
}

// Unprojects the pixel at a fixed depth, then slides that point to the distance asked for in
// screen.z. On failure it returns false and leaves world at the zero point.
bool Camera::ScreenToWorld(const Vector3f& screen, Vector3f& world) const
{
    world = Vector3f();
    const PixelViewport pixels = RoundedPixelRect(ComputePixelRect(true));
    const Vector4f ndc(2.0f * (screen.x - pixels.x) / pixels.width - 1.0f,
                       2.0f * (screen.y - pixels.y) / pixels.height - 1.0f, kUnprojectDepth, 1.0f);
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertGeneral(WorldToClipMatrix(), clipToWorld);
    Vector3f unprojected;
    if (!Project(Multiply(clipToWorld, ndc), unprojected))
        return false;
    const Matrix4x4f cameraToWorld = CameraToWorldMatrix();
    const Vector3f eye = cameraToWorld.GetPosition();
    const Vector3f forward = -cameraToWorld.GetColumn3(2);
    const float w = Dot(unprojected - eye, forward);
    // The perspective branch divides by w, so a point level with the eye cannot be used.
    if (std::fabs(w) < kProjectionEpsilon)
        return false;
    const Matrix4x4f& projection = ProjectionMatrix();
    // The kind is read from the matrix and not from m_Orthographic, so a supplied projection is
    // treated as what it is: a last row of 0, 0, 0, 1 leaves w unchanged.
    const bool orthographic = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                              projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    // Orthographic rays are parallel, so the point moves along forward; perspective rays meet at
    // the eye, so the offset from it is scaled. With w 20 and a distance of 5, the first moves
    // back by 15 and the second keeps a quarter of the offset.
    if (orthographic)
        world = unprojected - forward * (w - screen.z);
    else
        world = eye + (unprojected - eye) * (screen.z / w);
    return true;
}

// Drops the success flag, so a failed conversion cannot be told from a true result at the origin;
// use ScreenToWorld where that matters.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen) const
{
    Vector3f world;
    ScreenToWorld(screen, world);
    return world;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport) const
{
    const PixelViewport pixels = RoundedPixelRect(ComputePixelRect(true));
    return ScreenToWorldPoint(
        Vector3f(pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const PixelViewport pixels = RoundedPixelRect(ComputePixelRect(true));
    return {(screen.x - pixels.x) / pixels.width, (screen.y - pixels.y) / pixels.height, screen.z};
}

// The ray starts on the near plane, not at the eye. An orthographic camera skips the second
// unprojection, as its direction is the same for every pixel.
Camera::Ray Camera::ScreenPointToRay(const Vector3f& screen) const
{
    Ray ray;
    Vector3f further;
    if (!ScreenToWorld(Vector3f(screen.x, screen.y, m_NearClip), ray.origin) ||
        (!m_Orthographic && !ScreenToWorld(Vector3f(screen.x, screen.y, m_NearClip + kRayProbeDistance), further))) {
        // When the screen point cannot be unprojected, the ray starts at the object's position, or
        // the origin without a transform, and points along world z.
        const Transform* transform = TransformOf(*this);
        return {transform != nullptr ? transform->GetPosition() : Vector3f(), Vector3f(0.0f, 0.0f, 1.0f)};
    }
    if (m_Orthographic)
        ray.direction = Normalize(-CameraToWorldMatrix().GetColumn3(2));
    else
        ray.direction = Normalize(further - ray.origin);
    return ray;
}

// Stays in camera space, so the view matrix plays no part. Only x and y come from the inverse
// projection; the z passed in is returned unchanged.
Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewport) const
{
    const Vector4f ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f,
                       (viewport.z - m_NearClip) / m_FarClip * 2.0f - 1.0f, 1.0f);
    Matrix4x4f inverseProjection;
    Matrix4x4f::InvertGeneral(ProjectionMatrix(), inverseProjection);
    const Vector4f point = Multiply(inverseProjection, ndc);
    // Avoids dividing by a vanishing w and answers with a point on the view axis at the requested
    // depth.
    if (std::fabs(point.w) <= kHomogeneousEpsilon)
        return {0.0f, 0.0f, viewport.z};
    return {point.x / point.w, point.y / point.w, viewport.z};
}

// Measures the distance between the two lower corners of the view at the far distance. A 60 degree
// field of view with aspect 1 and far 1000 gives 2 * 1000 * tan(30°), about 1155.
float Camera::FarPlaneWidth() const
{
    const PixelViewport pixels = RoundedPixelRect(ComputePixelRect(true));
    const Vector3f left = ScreenToWorldPoint(Vector3f(pixels.x, pixels.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(pixels.x + pixels.width, pixels.y, m_FarClip));
    return Magnitude(right - left);
}

// ---- Rendering ----

// Culling and drawing are in CameraRender.cpp.

void Camera::CopyFrom(const Camera& other)
{
    GameObject* go = GetGameObjectPtr();
    GameObject* otherGo = other.GetGameObjectPtr();
    // The layer and pose belong to the game objects, so they are copied only when both cameras
    // have one. Scale is not copied.
    if (go != nullptr && otherGo != nullptr) {
        go->SetLayer(otherGo->GetLayer());
        Transform* transform = go->GetTransform();
        const Transform* otherTransform = otherGo->GetTransform();
        if (transform != nullptr && otherTransform != nullptr) {
            // These setters come before the matrix copies below, so the other camera's flags have
            // the last word over any invalidation they cause.
            transform->SetRotation(otherTransform->GetRotation());
            transform->SetPosition(otherTransform->GetPosition());
        }
    }
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    // The flags travel with the cached matrices: a matrix that was stale in the other camera stays
    // marked stale here and is rebuilt on the next request.
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_CurrentTargetFace = other.m_CurrentTargetFace;
    std::copy_n(other.m_TargetColorBuffers, kMaxColorTargets, m_TargetColorBuffers);
    std::copy_n(other.m_TargetColorTextures, kMaxColorTargets, m_TargetColorTextures);
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoSeparation = other.m_StereoSeparation;
    m_TargetDisplay = other.m_TargetDisplay;
    m_RenderingPath = other.m_RenderingPath;
    std::copy_n(other.m_LayerCullDistances, kLayerCount, m_LayerCullDistances);
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    // The copied depth and target take effect in the registry.
    ReRegister();
}

// ---- Class ----

void DeclareCameraClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Camera, ClassIDs::Behaviour, "Camera", sizeof(Camera), &ProduceObject<Camera>,
                           false, ComponentCallbackTraitsOf<Camera>());
}

// Installs the handler through which transform changes reach OnTransformChanged; without it the
// cached view would not follow a moving object.
void InitializeCameraClass()
{
    class_field_renames::RegisterCamera();
    RegisterMessageHandler(ClassIDs::Camera, kOnTransformChanged, &HandleCameraTransformChanged, kPayloadInt);
}
