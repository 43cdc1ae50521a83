#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/RenderSurface.h"
#include "Runtime/scene/Behaviour.h"

class Shader;

// A camera (ClassID 20): what of the scene is seen from its game object's
// transform and where on its target it lands. It joins the render manager's
// camera lists while enabled on an active game object.
//
// Spaces: view space looks down -z from the transform (its +z is the viewing
// direction); viewport points are (0, 0) at the lower left and (1, 1) at the
// upper right of the camera's rectangle; screen points are pixels of the
// render target. The z of a viewport or screen point is the distance along the
// viewing direction. Pixel sizes of the screen come from the screen manager,
// which must exist when a conversion or the pixel rectangle is asked for.
class Camera : public Behaviour {
public:
    static constexpr int kLayerCount = 32;
    // The rendering path value under which HDR does not need the quality level.
    static constexpr int kRenderingPathDeferred = 2;

    struct Ray {
        Vector3f origin;
        Vector3f direction;  // unit length
    };

    Camera(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- Projection ----
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    float GetNear() const { return m_NearClip; }
    void SetNear(float distance);
    float GetFar() const { return m_FarClip; }
    void SetFar(float distance);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float halfHeight);
    bool GetOrthographic() const { return m_Orthographic != 0; }
    void SetOrthographic(bool orthographic);
    // Width over height of the pixel rectangle (1 for an empty one).
    float GetAspect() const;

    // ---- Ordering, masks and clearing ----
    float GetDepth() const { return m_Depth; }
    // Stores the depth and re-sorts the camera among the cameras.
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    int GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(int flags) { m_ClearFlags = flags; }
    ColorRGBA GetBackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const ColorRGBA& color) { m_BackgroundColor = color; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    // Copies kLayerCount floats.
    void SetLayerCullDistances(const float* distances);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical != 0; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical ? 1 : 0; }
    bool GetHDR() const { return m_HDR != 0; }
    void SetHDR(bool hdr) { m_HDR = hdr ? 1 : 0; }
    // The HDR flag, and the platform rendering HDR: the build allowing it,
    // the device supporting the HDR format, and the quality level permitting
    // it unless the camera renders deferred. The null device has no HDR
    // format, so this is false there.
    bool GetUsingHDR() const;

    // ---- Target ----
    Rectf GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    // Stores the rectangle (the aspect follows it).
    void SetNormalizedViewportRect(const Rectf& rect);
    // The render texture rendered into (null: the screen), resolved.
    Object* GetTargetTexture() const { return m_TargetTexture.Resolve(); }
    InstanceID GetTargetTextureReference() const { return m_TargetTexture.GetInstanceID(); }
    // Stores the texture, drops explicit target surfaces and moves the camera
    // to the list it now belongs to.
    void SetTargetTexture(Object* renderTexture);
    // Explicit surfaces rendered into (a display's pair) instead of a target
    // texture; null: the target texture, else the device's back buffer.
    // Setting them drops the target texture.
    RenderSurfaceHandle GetTargetColorBuffer() const { return m_TargetColorBuffer; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    void SetTargetBuffers(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    // The viewport rectangle in pixels of the target (the screen's size, also
    // for a target texture, whose size is not known to cameras yet), with the
    // origin at the target's corner.
    Rectf ComputePixelRect() const;

    // ---- Matrices (computed from the transform and properties unless explicit) ----
    Matrix4x4f GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    Matrix4x4f GetProjectionMatrix() const;
    void SetCustomProjectionMatrix(const Matrix4x4f& matrix);

    // ---- Conversions ----
    Vector3f WorldToViewportPoint(const Vector3f& world) const;
    Vector3f WorldToScreenPoint(const Vector3f& world) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport) const;
    Vector3f ScreenToWorldPoint(const Vector3f& screen) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    // The ray from the near plane through the screen point (x and y used).
    Ray ScreenPointToRay(const Vector3f& screen) const;

    // ---- Rendering ----
    // Renders the camera once now; the null device draws nothing.
    void StandaloneRender(int mode, Shader* replacementShader, const char* replacementTag);
    // Renders the faces of `faceMask` into a cube render texture; false when
    // the device cannot render cubemaps (the null device cannot).
    bool RenderToCubemap(Object* cubeRenderTexture, int faceMask);
    // Copies every setting of `source` (not its enabled state or game object).
    void CopyFrom(const Camera& source);

private:
    void RefreshListPlace();
    // The view-space point of normalised device coordinates (x, y) at the
    // given distance along the viewing direction.
    Vector3f UnprojectAtDistance(float ndcX, float ndcY, float distance) const;

    float m_FieldOfView = 60.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_OrthographicSize = 5.0f;
    uint8_t m_Orthographic = 0;
    int m_RenderingPath = -1;
    float m_Depth = 0.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    int m_ClearFlags = 1;
    ColorRGBA m_BackgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    PPtr<Object> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffer = nullptr;
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    int m_TransparencySortMode = 0;
    int m_DepthTextureMode = 0;
    float m_LayerCullDistances[kLayerCount] = {};
    uint8_t m_LayerCullSpherical = 0;
    uint8_t m_HDR = 0;
    bool m_ExplicitWorldToCamera = false;
    bool m_ExplicitProjection = false;
    Matrix4x4f m_WorldToCamera;
    Matrix4x4f m_Projection;
};

// Register callback: ("Camera", 20, base Behaviour).
void DeclareCameraClass();
