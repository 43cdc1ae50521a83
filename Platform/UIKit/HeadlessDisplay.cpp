/*
 * Answers size and buffer queries for displays named by native handles. The handle services
 * resolve the handle, mark the display connected and then read from it. The main display asks the
 * shared headless screen at each query, so its own width and height stay 0, while an external one
 * answers with the size last requested.
 */
#include "Platform/UIKit/HeadlessDisplay.h"

#include <algorithm>

#include "Platform/UIKit/HeadlessScreen.h"

HeadlessDisplay HeadlessDisplay::MakeExternal(int width, int height)
{
    HeadlessDisplay display(false);
    // Goes through the request so that its clamping applies: -5 x 600 becomes 0 x 600.
    display.RequestRenderingResolution(width, height);
    return display;
}

int HeadlessDisplay::GetSurfaceWidth() const
{
    return m_IsMainScreen ? GetHeadlessScreen().GetSurfaceWidth() : m_Width;
}

int HeadlessDisplay::GetSurfaceHeight() const
{
    return m_IsMainScreen ? GetHeadlessScreen().GetSurfaceHeight() : m_Height;
}

void HeadlessDisplay::RequestRenderingResolution(int width, int height)
{
    if (m_IsMainScreen)
        return;
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
}

HeadlessDisplay& GetMainDisplay()
{
    static HeadlessDisplay display(true);
    return display;
}

HeadlessDisplay& DisplayFromHandle(void* nativeDisplay)
{
    // The cast checks nothing: a non-null handle must be the address of a HeadlessDisplay that
    // still exists.
    return nativeDisplay != nullptr ? *static_cast<HeadlessDisplay*>(nativeDisplay) : GetMainDisplay();
}

void DisplaySurfaceExtent(void* nativeDisplay, int& width, int& height)
{
    HeadlessDisplay& display = DisplayFromHandle(nativeDisplay);
    display.EnsureConnected();
    width = display.GetSurfaceWidth();
    height = display.GetSurfaceHeight();
}

void DisplaySurfaceBuffers(void* nativeDisplay, void** colorBuffer, void** depthBuffer)
{
    HeadlessDisplay& display = DisplayFromHandle(nativeDisplay);
    display.EnsureConnected();
    if (colorBuffer != nullptr)
        *colorBuffer = display.GetColorBuffer();
    if (depthBuffer != nullptr)
        *depthBuffer = display.GetDepthBuffer();
}
