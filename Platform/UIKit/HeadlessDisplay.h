#pragma once

#include <cstdint>

// A display the application renders to, on a host without displays. The main
// display's rendering surface is the device screen's (HeadlessScreen); any
// other display keeps a surface of its own, which takes the size its
// rendering is asked for. Scripts hold a display by its native handle, the
// address of its HeadlessDisplay; the handle 0 stands for the main display.
// Main thread only.
class HeadlessDisplay {
public:
    // The main display, or an external one with a surface of that size
    // (negative sizes count as 0).
    static HeadlessDisplay MakeExternal(int width, int height);

    bool IsMainScreen() const { return m_IsMainScreen; }
    // Connects the display to the display manager once; the surface exists from then on.
    void EnsureConnected() { m_Connected = true; }
    bool IsConnected() const { return m_Connected; }

    int GetSurfaceWidth() const;
    int GetSurfaceHeight() const;
    // Opaque handles of the surface's colour and depth buffers, stable for the
    // life of the display.
    void* GetColorBuffer() { return &m_ColorBuffer; }
    void* GetDepthBuffer() { return &m_DepthBuffer; }
    // An external display renders at the size from now on (negative sizes
    // count as 0); ignored for the main display, whose size the screen
    // manager decides.
    void RequestRenderingResolution(int width, int height);

private:
    friend HeadlessDisplay& GetMainDisplay();
    explicit HeadlessDisplay(bool isMainScreen) : m_IsMainScreen(isMainScreen) {}

    bool m_IsMainScreen;
    bool m_Connected = false;
    int m_Width = 0;
    int m_Height = 0;
    uint8_t m_ColorBuffer = 0;
    uint8_t m_DepthBuffer = 0;
};

// The process's main display.
HeadlessDisplay& GetMainDisplay();

// ---- Display services on native handles (null is the main display) ----

// The display of a native handle.
HeadlessDisplay& DisplayFromHandle(void* nativeDisplay);
// Width and height of the display's rendering surface, after making sure the
// display is connected.
void DisplaySurfaceExtent(void* nativeDisplay, int& width, int& height);
// The surface's two buffer handles, each written only when its pointer is non-null.
void DisplaySurfaceBuffers(void* nativeDisplay, void** colorBuffer, void** depthBuffer);
