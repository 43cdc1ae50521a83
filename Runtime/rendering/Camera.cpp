#include "Runtime/rendering/Camera.h"

#include <algorithm>
#include <cstring>

#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/RenderManagerCameraLists.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

struct Vector4 {
    float x, y, z, w;
};

Vector4 Multiply(const Matrix4x4f& m, const Vector4& v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// The point of a homogeneous vector (w of 0 is taken as is).
Vector3f Project(const Vector4& v)
{
    if (v.w == 0.0f)
        return {v.x, v.y, v.z};
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

Matrix4x4f Inverse(const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertGeneral(m, inverse);
    return inverse;
}

}  // namespace

Camera::Camera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_WorldToCamera.MakeIdentity();
    m_Projection.MakeIdentity();
}

ClassID Camera::GetClassID() const
{
    return ClassIDs::Camera;
}

void Camera::AddToManager()
{
    RenderManagerCameraListsInstance().Add(*this);
}

void Camera::RemoveFromManager()
{
    RenderManagerCameraListsInstance().Remove(*this);
}

// ---- Properties ----

void Camera::SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
void Camera::SetNear(float distance) { m_NearClip = distance; }
void Camera::SetFar(float distance) { m_FarClip = distance; }
void Camera::SetOrthographicSize(float halfHeight) { m_OrthographicSize = halfHeight; }
void Camera::SetOrthographic(bool orthographic) { m_Orthographic = orthographic ? 1 : 0; }

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    RefreshListPlace();
}

void Camera::SetLayerCullDistances(const float* distances)
{
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

bool Camera::GetUsingHDR() const
{
    constexpr bool kDeviceHasHDRFormat = false;
    return GetHDR() && kDeviceHasHDRFormat;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect) { m_NormalizedViewPortRect = rect; }

void Camera::SetTargetTexture(Object* renderTexture)
{
    m_TargetTexture.SetInstanceID(renderTexture == nullptr ? 0 : renderTexture->GetInstanceID());
    m_TargetColorBuffer = nullptr;
    m_TargetDepthBuffer = nullptr;
    RefreshListPlace();
}

void Camera::SetTargetBuffers(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    m_TargetTexture.SetInstanceID(0);
    m_TargetColorBuffer = color;
    m_TargetDepthBuffer = depth;
    RefreshListPlace();
}

void Camera::RefreshListPlace()
{
    if (IsAddedToManager())
        RenderManagerCameraListsInstance().Add(*this);
}

Rectf Camera::ComputePixelRect() const
{
    const ScreenManager& screen = ScreenManagerInstance();
    const float width = static_cast<float>(screen.GetWidth());
    const float height = static_cast<float>(screen.GetHeight());
    // The viewport is clamped to the target.
    const Rectf& v = m_NormalizedViewPortRect;
    const float x0 = std::clamp(v.x, 0.0f, 1.0f);
    const float y0 = std::clamp(v.y, 0.0f, 1.0f);
    const float x1 = std::clamp(v.x + v.width, 0.0f, 1.0f);
    const float y1 = std::clamp(v.y + v.height, 0.0f, 1.0f);
    return {x0 * width, y0 * height, std::max(0.0f, x1 - x0) * width, std::max(0.0f, y1 - y0) * height};
}

float Camera::GetAspect() const
{
    const Rectf pixels = ComputePixelRect();
    return pixels.width > 0.0f && pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

// ---- Matrices ----

Matrix4x4f Camera::GetWorldToCameraMatrix() const
{
    if (m_ExplicitWorldToCamera)
        return m_WorldToCamera;
    Matrix4x4f view;
    view.MakeScale(Vector3f(1.0f, 1.0f, -1.0f));
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform != nullptr)
        view *= transform->GetWorldToLocalMatrixNoScale();
    return view;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_ExplicitWorldToCamera = true;
}

Matrix4x4f Camera::GetProjectionMatrix() const
{
    if (m_ExplicitProjection)
        return m_Projection;
    Matrix4x4f projection;
    const float aspect = GetAspect();
    if (GetOrthographic())
    {
        const float halfWidth = m_OrthographicSize * aspect;
        projection.MakeOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
    }
    else
    {
        projection.MakePerspective(m_FieldOfView, aspect, m_NearClip, m_FarClip);
    }
    return projection;
}

void Camera::SetCustomProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ExplicitProjection = true;
}

// ---- Conversions ----

Vector3f Camera::WorldToViewportPoint(const Vector3f& world) const
{
    const Matrix4x4f view = GetWorldToCameraMatrix();
    const Vector3f viewPoint = view.MultiplyPoint3(world);
    const Vector3f ndc = Project(Multiply(GetProjectionMatrix(), {viewPoint.x, viewPoint.y, viewPoint.z, 1.0f}));
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, -viewPoint.z};
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& world) const
{
    const Vector3f viewport = WorldToViewportPoint(world);
    const Rectf pixels = ComputePixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3f Camera::UnprojectAtDistance(float ndcX, float ndcY, float distance) const
{
    const Matrix4x4f inverseProjection = Inverse(GetProjectionMatrix());
    const Vector3f nearPoint = Project(Multiply(inverseProjection, {ndcX, ndcY, -1.0f, 1.0f}));
    const Vector3f farPoint = Project(Multiply(inverseProjection, {ndcX, ndcY, 1.0f, 1.0f}));
    const float depthSpan = farPoint.z - nearPoint.z;
    if (depthSpan == 0.0f)
        return nearPoint;
    const float t = (-distance - nearPoint.z) / depthSpan;
    return nearPoint + (farPoint - nearPoint) * t;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport) const
{
    const Vector3f viewPoint = UnprojectAtDistance(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, viewport.z);
    return Inverse(GetWorldToCameraMatrix()).MultiplyPoint3(viewPoint);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf pixels = ComputePixelRect();
    const float x = pixels.width != 0.0f ? (screen.x - pixels.x) / pixels.width : 0.0f;
    const float y = pixels.height != 0.0f ? (screen.y - pixels.y) / pixels.height : 0.0f;
    return {x, y, screen.z};
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Camera::Ray Camera::ScreenPointToRay(const Vector3f& screen) const
{
    const Vector3f viewport = ScreenToViewportPoint(screen);
    const float ndcX = viewport.x * 2.0f - 1.0f;
    const float ndcY = viewport.y * 2.0f - 1.0f;
    const Matrix4x4f cameraToWorld = Inverse(GetWorldToCameraMatrix());
    const Vector3f origin = cameraToWorld.MultiplyPoint3(UnprojectAtDistance(ndcX, ndcY, m_NearClip));
    const Vector3f further = cameraToWorld.MultiplyPoint3(UnprojectAtDistance(ndcX, ndcY, m_NearClip + 1.0f));
    return {origin, Normalize(further - origin)};
}

// ---- Rendering ----

void Camera::StandaloneRender(int, Shader*, const char*) {}

bool Camera::RenderToCubemap(Object*, int)
{
    return false;
}

void Camera::CopyFrom(const Camera& source)
{
    m_FieldOfView = source.m_FieldOfView;
    m_NearClip = source.m_NearClip;
    m_FarClip = source.m_FarClip;
    m_OrthographicSize = source.m_OrthographicSize;
    m_Orthographic = source.m_Orthographic;
    m_RenderingPath = source.m_RenderingPath;
    m_CullingMask = source.m_CullingMask;
    m_EventMask = source.m_EventMask;
    m_ClearFlags = source.m_ClearFlags;
    m_BackgroundColor = source.m_BackgroundColor;
    m_NormalizedViewPortRect = source.m_NormalizedViewPortRect;
    m_TransparencySortMode = source.m_TransparencySortMode;
    m_DepthTextureMode = source.m_DepthTextureMode;
    std::memcpy(m_LayerCullDistances, source.m_LayerCullDistances, sizeof(m_LayerCullDistances));
    m_LayerCullSpherical = source.m_LayerCullSpherical;
    m_HDR = source.m_HDR;
    m_ExplicitWorldToCamera = source.m_ExplicitWorldToCamera;
    m_WorldToCamera = source.m_WorldToCamera;
    m_ExplicitProjection = source.m_ExplicitProjection;
    m_Projection = source.m_Projection;
    m_TargetTexture = source.m_TargetTexture;
    m_TargetColorBuffer = source.m_TargetColorBuffer;
    m_TargetDepthBuffer = source.m_TargetDepthBuffer;
    m_Depth = source.m_Depth;
    RefreshListPlace();
}

void DeclareCameraClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Camera, ClassIDs::Behaviour, "Camera", sizeof(Camera), &ProduceObject<Camera>,
                           false);
}
