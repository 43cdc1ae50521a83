#pragma once

#include <cstdint>

// The graphics device as the player sees it. The base class is the null
// device of the headless host: always in a valid state, draws nothing, and
// reads back a black frame. Real devices override what they do differently.
// Main thread.
class GfxDevice {
public:
    virtual ~GfxDevice() = default;

    // False while the device is lost.
    virtual bool IsValidState() { return true; }
    // Tries to restore a lost device; true when it could.
    virtual bool HandleInvalidState() { return true; }
    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // Hands the finished frame to the host ("callbackPresent:").
    virtual void PresentFrame();
    // Waits for the GPU to finish (nothing on the null device).
    virtual void FinishRendering() {}
    // Forgets cached render state.
    virtual void InvalidateState() {}
    virtual void ResetFrameStatistics() {}
    virtual void BeginFrameStatistics() {}
    // Reads the rectangle of the back buffer as RGBA32 (4 bytes a pixel, rows
    // bottom-up, tightly packed) into destination; false on failure.
    virtual bool ReadbackImage(int x, int y, int width, int height, uint8_t* destination);

private:
    bool m_InsideFrame = false;
};

// The current device; created on first use as the null device unless one was
// created for a renderer or installed.
GfxDevice& CurrentGfxDevice();
bool IsGfxDeviceCreated();
// Creates the device for a rendering API level (4 Metal, 3 OpenGL ES 3.0,
// 2 OpenGL ES 2.0) and makes it current; false on failure. Headless: the null
// device for every level.
bool CreateGfxDeviceForRenderer(int apiLevel);
// Installs a device (tests, other hosts); the caller keeps ownership; null
// goes back to the null device.
void SetGfxDevice(GfxDevice* device);
