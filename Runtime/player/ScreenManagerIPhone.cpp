/*
 * Tracks the screen's requested, surface and current sizes, and keeps the requested one in the
 * shape of the orientation. Requests and orientation changes adjust the requested size; a surface
 * update then corrects the orientation to the real surface and derives the current size from both.
 * Target resolution and idle timer are passed on to the headless screen, and SetCurrentScreenSize
 * passes the size to the cameras.
 */
#include "Runtime/player/ScreenManagerIPhone.h"

#include <utility>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/rendering/CameraRegistry.h"

namespace {

constexpr int kAwakeSleepTimeout = 15;

// Values outside 1 to 4, such as kAutoRotation (5), are neither portrait nor landscape, so no size
// is ever swapped for them.
bool IsPortrait(int orientation) { return orientation == 1 || orientation == 2; }
bool IsLandscape(int orientation) { return orientation == 3 || orientation == 4; }

// Whether a width x height size does not suit the orientation.
bool MisfitsOrientation(int orientation, int width, int height)
{
    return (IsLandscape(orientation) && width < height) || (IsPortrait(orientation) && height < width);
}

}  // namespace

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    // The guard keeps the -1 values that clear a request out of the swap.
    if (width > 0 && height > 0) {
        // Auto-rotation names no shape, so the orientation the surface has now decides. For
        // portrait, 1024 x 768 is kept here as 768 x 1024, while the base class still holds the
        // size as passed.
        const int orientation =
            m_RequestedScreenOrientation == kAutoRotation ? m_CurrentOrientation : m_RequestedScreenOrientation;
        if (MisfitsOrientation(orientation, width, height))
            std::swap(width, height);
    }
    m_RequestedSizeWidth = width;
    m_RequestedSizeHeight = height;
}

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool /*fullscreen*/, int /*refreshRate*/)
{
    GetHeadlessScreen().SetTargetResolution(width, height);
    return true;
}

ScreenManager::Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return Resolution{m_CurrentWidth, m_CurrentHeight, HeadlessScreen::kRefreshRate};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    // Only the timer's on or off state exists, not the number set: after SetSleepTimeout(30) this
    // returns 15, and after -1 it returns -1.
    return GetHeadlessScreen().IsIdleTimerDisabled() ? -1 : kAwakeSleepTimeout;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    GetHeadlessScreen().SetIdleTimerDisabled(timeout == -1);
}

float ScreenManagerIPhone::GetDPI() const { return static_cast<float>(ScreenDPI()); }

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    m_RequestedScreenOrientation = orientation;
    SwapRequestedSizeToSuit(orientation);
}

void ScreenManagerIPhone::SetScreenOrientation(int /*orientation*/)
{
    ConsolePrint("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::UpdateSurfaceSizeAndOrientation(int width, int height, int orientation)
{
    m_SurfacePixelWidth = width;
    m_SurfacePixelHeight = height;
    // The surface's real shape overrides the given orientation: 3 on a 768 x 1024 surface becomes
    // 2, and 1 on a 1024 x 768 surface becomes 3. A square surface changes nothing.
    if (IsLandscape(orientation) && width < height)
        orientation = orientation == 3 ? 2 : 1;
    else if (IsPortrait(orientation) && height < width)
        orientation = orientation == 1 ? 3 : 4;
    m_CurrentOrientation = orientation;
    // Uses the corrected orientation, and must precede the two lines below, which read the swapped
    // size. A requested 640 x 480 on a portrait surface becomes a current size of 480 x 640; with
    // no request the surface size is used.
    SwapRequestedSizeToSuit(orientation);
    m_CurrentWidth = m_RequestedSizeWidth > 0 ? m_RequestedSizeWidth : width;
    m_CurrentHeight = m_RequestedSizeHeight > 0 ? m_RequestedSizeHeight : height;
}

void ScreenManagerIPhone::SetCurrentScreenSize(int width, int height)
{
    m_CurrentWidth = width;
    m_CurrentHeight = height;
    // The registry may not exist yet; the size is still stored, but the cameras are not told later
    // by this method.
    if (CameraRegistry* cameras = CurrentCameraRegistry())
        cameras->SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
}

void ScreenManagerIPhone::SwapRequestedSizeToSuit(int orientation)
{
    // Swapping happens only on a misfit, so repeated calls with the same orientation leave the
    // size stable.
    if (m_RequestedSizeWidth > 0 && m_RequestedSizeHeight > 0 &&
        MisfitsOrientation(orientation, m_RequestedSizeWidth, m_RequestedSizeHeight))
        std::swap(m_RequestedSizeWidth, m_RequestedSizeHeight);
}
