/*
 * Sets the current device's projection, view and viewport for two-dimensional drawing, and saves
 * and restores its matrices around such work. No state is held here: each helper looks up the
 * device again and writes straight to it. SetupWindowPixelOrtho chains the pieces: the window
 * rectangle is rounded, flipped where the target needs it and set as viewport, then used again for
 * the projection. The ortho helpers do not call UpdateDeviceFrustumPlanes, so a caller that culls
 * with the device's planes afterwards has to refresh them.
 */
#include "Runtime/rendering/CameraUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/rendering/CameraRegistry.h"

namespace {

constexpr float kPixelOrthoNear = -1.0f;
constexpr float kPixelOrthoFar = 100.0f;

bool RenderTextureBound(GfxDevice& device)
{
    return device.GetActiveRenderTextureCount() > 0 && device.GetActiveRenderTextures()[0] != nullptr;
}

// The half-texel y offset: +0.5 into a render texture, -0.5 on the back buffer.
float HalfTexelY(GfxDevice& device, bool flip)
{
    const float offset = RenderTextureBound(device) ? 0.5f : -0.5f;
    return flip ? -offset : offset;
}

// A whole pixel coordinate as an int. Rectangles come from loaded viewports
// and window sizes: values past any real target are held at a billion pixels
// (so differences of two stay in range) and a NaN counts as 0.
int ToPixel(float value)
{
    constexpr float kLimit = 1e9f;
    // Only a NaN differs from itself. It has to be caught before the clamp, which would let it
    // through to an int conversion that is undefined for NaN.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

Rectf WindowRect()
{
    const CameraRegistry* registry = CurrentCameraRegistry();
    return registry != nullptr ? registry->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
}

}  // namespace

void UpdateDeviceFrustumPlanes()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // Projection times view, without the world matrix, so the planes come out in world space.
    Matrix4x4f viewProjection = device->GetProjectionMatrix();
    viewProjection *= device->GetViewMatrix();
    ExtractFrustumPlanes(viewProjection, device->GetFrustumPlanes());
}

void RectfToViewport(const Rectf& rect, int viewport[4])
{
    viewport[0] = ToPixel(std::floor(rect.x + 0.5f));
    viewport[1] = ToPixel(std::floor(rect.y + 0.5f));
    // The size comes from the rounded right and top edges, so adjoining rectangles leave no gap: x
    // 10.4 with width 20.3 gives 10 and 31 - 10 = 21, and a neighbour starting at 30.7 rounds to
    // 31.
    viewport[2] = ToPixel(std::trunc(rect.x + rect.width + 0.5f)) - viewport[0];
    viewport[3] = ToPixel(std::trunc(rect.y + rect.height + 0.5f)) - viewport[1];
}

void FlipViewportForDevice(int viewport[4])
{
    GfxDevice* device = CurrentGfxDevice();
    // Metal's back buffer has its origin at the upper left; OpenGL targets and
    // render textures keep the lower left.
    if (device == nullptr || device->GetRenderer() != GfxRenderer::Metal || RenderTextureBound(*device))
        return;
    const RenderSurfaceHandle backBuffer = device->GetBackBufferColorSurface();
    const int height = backBuffer != nullptr && backBuffer->height > 0
                           ? backBuffer->height
                           : static_cast<int>(WindowRect().height);
    // With a target 600 high, y 100 and height 200 become y 300. With y 500 the result is -100, so
    // the height shrinks to 100 and y becomes 0.
    int y = height - viewport[1] - viewport[3];
    if (y < 0) {
        viewport[3] += y;
        y = 0;
    }
    viewport[1] = y;
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    int viewport[4];
    RectfToViewport(rect, viewport);
    // The flip depends on the render texture bound at this moment, so the target has to be bound
    // before the viewport is set.
    FlipViewportForDevice(viewport);
    device->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SetupPixelOrtho(const Rectf& rect, bool identityView, bool flip)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    Matrix4x4f projection;
    projection.MakeOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, kPixelOrthoNear, kPixelOrthoFar);
    if (device->UsesHalfTexelOffset()) {
        // Element (0, 0) is 2 / width, the clip-space size of one pixel, so half of it moves the
        // image by half a pixel: 0.00125 for a width of 800.
        projection.Get(0, 3) -= 0.5f * projection.Get(0, 0);
        projection.Get(1, 3) -= HalfTexelY(*device, flip) * projection.Get(1, 1);
    }
    device->SetProjectionMatrix(projection);
    if (identityView) {
        Matrix4x4f identity;
        device->SetViewMatrix(identity.MakeIdentity());
    }
}

void SetupUnitOrtho(bool noOffset, float nearPlane, float farPlane)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    Matrix4x4f projection;
    projection.MakeOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    if (device->UsesHalfTexelOffset() && !noOffset) {
        int viewport[4];
        device->GetViewport(viewport);
        // One pixel is 1 / width of the unit range here, so the viewport has to be set before this
        // call. An empty viewport skips the shift, which would divide by zero.
        if (viewport[2] > 0 && viewport[3] > 0) {
            projection.Get(0, 3) -= 0.5f / static_cast<float>(viewport[2]) * projection.Get(0, 0);
            projection.Get(1, 3) -= HalfTexelY(*device, false) / static_cast<float>(viewport[3]) * projection.Get(1, 1);
        }
    }
    device->SetProjectionMatrix(projection);
    Matrix4x4f identity;
    device->SetViewMatrix(identity.MakeIdentity());
}

void SetupWindowPixelOrtho()
{
    const Rectf window = WindowRect();
    SetGLViewport(window);
    SetupPixelOrtho(window, true, false);
}

// ---- Savers ----

DeviceMatrixSaver::DeviceMatrixSaver()
{
    if (GfxDevice* device = CurrentGfxDevice()) {
        m_World = device->GetWorldMatrix();
        m_View = device->GetViewMatrix();
        m_Projection = device->GetProjectionMatrix();
    }
}

DeviceMatrixSaver::~DeviceMatrixSaver()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    device->SetProjectionMatrix(m_Projection);
    device->SetViewMatrix(m_View);
    device->SetWorldMatrix(m_World);
    // Comes last because the planes are computed from the projection and view just restored.
    UpdateDeviceFrustumPlanes();
}

DeviceViewProjMatricesSaver::DeviceViewProjMatricesSaver()
{
    if (GfxDevice* device = CurrentGfxDevice()) {
        m_View = device->GetViewMatrix();
        m_Projection = device->GetProjectionMatrix();
    }
}

// Unlike DeviceMatrixSaver, this leaves the world matrix alone and does not recompute the frustum
// planes.
DeviceViewProjMatricesSaver::~DeviceViewProjMatricesSaver()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    device->SetProjectionMatrix(m_Projection);
    device->SetViewMatrix(m_View);
}
