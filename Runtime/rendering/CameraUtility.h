#pragma once

#include "Runtime/core/math/FrustumGeometry.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector4f.h"

// Helpers shared by the camera code, image filters, the GUI and the script GL
// calls for the device's matrices, viewport and frustum planes. Every one
// that touches the device does nothing without a device. Main thread only.

// The device's planes from its projection x view.
void UpdateDeviceFrustumPlanes();

// A pixel rectangle as an integer viewport (x, y, width, height): corners
// rounded to the nearest pixel, width = trunc(x + width + 0.5) - rounded x.
void RectfToViewport(const Rectf& rect, int viewport[4]);
// Turns a viewport to the device's top-left origin (Metal's back buffer) when
// no render texture is bound: y = back-buffer height - y - height, a part
// above the target cut off.
void FlipViewportForDevice(int viewport[4]);
// Rounds, flips and sets the device viewport.
void SetGLViewport(const Rectf& rect);

// The device projection becomes the orthographic one over the pixel
// rectangle (near -1, far 100), moved by half a texel on devices that need
// it (flip: the y offset negated); with identityView the view becomes
// identity.
void SetupPixelOrtho(const Rectf& rect, bool identityView, bool flip);
// The orthographic projection over 0..1 in x and y, moved by half a pixel of
// the current viewport on devices that need it unless noOffset; identity view.
void SetupUnitOrtho(bool noOffset, float nearPlane, float farPlane);
// The device viewport becomes the window and pixel ortho over it.
void SetupWindowPixelOrtho();

// Saves the device's world, view and projection matrices and restores them
// (projection, view, world) when it goes, then the device frustum planes.
class DeviceMatrixSaver {
public:
    DeviceMatrixSaver();
    ~DeviceMatrixSaver();
    DeviceMatrixSaver(const DeviceMatrixSaver&) = delete;
    DeviceMatrixSaver& operator=(const DeviceMatrixSaver&) = delete;

private:
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The lighter saver: view and projection only.
class DeviceViewProjMatricesSaver {
public:
    DeviceViewProjMatricesSaver();
    ~DeviceViewProjMatricesSaver();
    DeviceViewProjMatricesSaver(const DeviceViewProjMatricesSaver&) = delete;
    DeviceViewProjMatricesSaver& operator=(const DeviceViewProjMatricesSaver&) = delete;

private:
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
