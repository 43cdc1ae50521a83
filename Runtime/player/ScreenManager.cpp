/*
 * Stores display state and pending requests in a base class with neutral defaults, and owns the
 * single process-wide screen manager. A resolution request is only recorded when made;
 * HandlePendingResolutionRequest later hands it to the virtual SetResolutionImmediate, which the
 * platform subclass overrides. Creation also feeds the platform's initial surface into the new
 * manager, so it has to run before ScreenManagerInstance or the orientation functions that use it.
 * Those functions translate player settings into orientation requests and enabled bits.
 */
#include "Runtime/player/ScreenManager.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cmath>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/player/LowerResBlitTexture.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/rendering/CameraRegistry.h"

namespace {

constexpr MemoryLabel kScreenManagerLabel = MemoryLabel::Manager;
constexpr int kUnset = -1;
// Hidden, not saved, not editable.
constexpr uint32_t kBlitTextureHideFlags = 13;

ScreenManager* s_ScreenManager = nullptr;

// Nearest pixel count; negative and non-number sizes give 0, sizes past the
// int range the largest int.
unsigned int RoundToPixels(float size)
{
    // Negated so that NaN also takes this branch; converting it to an integer would be undefined.
    if (!(size > 0.0f))
        return 0;
    // The sum is formed in double because a float can lose the half: 8388609 + 0.5 in float rounds
    // to 8388610, while in double it stays exact and truncates back to 8388609. A size of 1023.5
    // gives 1024.
    const double rounded = static_cast<double>(size) + 0.5;
    // Checked before the conversion, since a value too large for the integer type, such as
    // infinity, has no defined result.
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<unsigned int>(rounded);
}

}  // namespace

ScreenManager::~ScreenManager() { DestroyObjectAndFree(m_LowerResBlitTexture); }

LowerResBlitTexture& ScreenManager::GetLowerResBlitTexture()
{
    // Made lazily, so a process that never asks for the texture never creates one. The object gets
    // its instance ID, then its reset and awake calls, and is stored only once it is ready.
    if (m_LowerResBlitTexture == nullptr)
    {
        auto* texture = static_cast<LowerResBlitTexture*>(
            ProduceObject<LowerResBlitTexture>(MemoryLabel::Texture, ObjectCreationMode::Register));
        Object::AssignNewInstanceID(texture);
        texture->Reset();
        texture->OnAwake(0);
        texture->SetHideFlags(kBlitTextureHideFlags);
        m_LowerResBlitTexture = texture;
    }
    return *m_LowerResBlitTexture;
}

void ScreenManager::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::HandlePendingResolutionRequest()
{
    // Both sizes are needed for a mode change; with only one set, the full-screen part alone can
    // be applied and the lone size stays pending.
    if (m_RequestedWidth != kUnset && m_RequestedHeight != kUnset)
    {
        // Comparing with 1 makes an unset full-screen part (-1) count as windowed.
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen == 1, m_RequestedRefreshRate);
        // Clears through the virtual call, so a subclass that keeps its own copy of the request,
        // as ScreenManagerIPhone does, drops it as well. The mode change must come first because
        // it reads these fields.
        RequestResolution(kUnset, kUnset, kUnset, kUnset);
        return true;
    }
    if (m_RequestedFullscreen != kUnset)
    {
        SetIsFullscreen(m_RequestedFullscreen != 0);
        m_RequestedFullscreen = kUnset;
        return true;
    }
    // Lets the caller tell an idle frame from one in which a request was handled; the result of
    // SetResolutionImmediate is not part of the answer.
    return false;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int) { return false; }

std::vector<ScreenManager::Resolution> ScreenManager::GetResolutions() const { return {}; }

ScreenManager::Resolution ScreenManager::GetCurrentResolution() const { return Resolution{GetWidth(), GetHeight(), 0}; }

bool ScreenManager::GetShowCursor() const { return true; }

void ScreenManager::SetShowCursor(bool) {}

bool ScreenManager::GetLockCursor() const { return false; }

void ScreenManager::SetLockCursor(bool) {}

int ScreenManager::GetSleepTimeout() const { return -1; }

void ScreenManager::SetSleepTimeout(int) {}

bool ScreenManager::GetCursorInsideWindow() const { return m_CursorInsideWindow; }

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    // Looks redundant but passes the visibility through the virtual setter again, giving a
    // subclass the chance to act on the new inside state.
    SetShowCursor(GetShowCursor());
}

int ScreenManager::GetWidth() const { return static_cast<int>(m_Width); }

int ScreenManager::GetHeight() const { return static_cast<int>(m_Height); }

float ScreenManager::GetDPI() const { return 0.0f; }

bool ScreenManager::GetIsFullscreen() const { return m_IsFullscreen; }

bool ScreenManager::IsStereoEnabled() const { return false; }

void ScreenManager::RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }

int ScreenManager::GetScreenOrientation() const { return m_ScreenOrientation; }

void ScreenManager::SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }

void ScreenManager::SetSize(float width, float height)
{
    m_Width = RoundToPixels(width);
    m_Height = RoundToPixels(height);
}

void ScreenManager::EnableOrientation(int mask, bool enabled)
{
    // Touches only the bits in mask: from 5, disabling 4 leaves 1. The re-evaluation below runs
    // even if no bit changed.
    if (enabled)
        m_EnabledOrientations |= mask;
    else
        m_EnabledOrientations &= ~mask;
    GetHeadlessScreen().ReevaluateInterfaceOrientation();
}

void ScreenManager::SetIsFullscreen(bool fullscreen)
{
    // The comparison avoids a mode change when the state already matches. Width and height are
    // passed unchanged, so only the full-screen part differs.
    if (fullscreen != GetIsFullscreen())
        SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, 0);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    // Allowing the lock again does not restore it; the cursor stays unlocked until someone calls
    // SetLockCursor.
    if (!allow)
        SetLockCursor(false);
}

ScreenManager& CreateScreenManager()
{
    if (s_ScreenManager == nullptr) {
        ScreenManagerIPhone* screen = ORVANE_NEW(ScreenManagerIPhone, kScreenManagerLabel)();
        s_ScreenManager = screen;
        // The screen the platform starts with, as the main view reports it,
        // is the cameras' window.
        const HeadlessScreen& display = GetHeadlessScreen();
        // Computes the starting size and orientation from the surface but does not reach the
        // cameras; SetCurrentScreenSize below does that, so it has to come second.
        screen->UpdateSurfaceSizeAndOrientation(display.GetSurfaceWidth(), display.GetSurfaceHeight(),
                                                screen->GetRequestedScreenOrientation());
        screen->SetCurrentScreenSize(screen->GetWidth(), screen->GetHeight());
    }
    return *s_ScreenManager;
}

void ReleaseScreenManager()
{
    ORVANE_DELETE(s_ScreenManager, kScreenManagerLabel);
    // Without the reset, FindScreenManager would return a dangling pointer and CreateScreenManager
    // would never build a new manager.
    s_ScreenManager = nullptr;
}

ScreenManager* FindScreenManager() { return s_ScreenManager; }

ScreenManager& ScreenManagerInstance()
{
    // The assert disappears when NDEBUG is defined, so callers that cannot be sure of creation
    // should use FindScreenManager.
    assert(s_ScreenManager != nullptr && "no screen manager was created");
    return *s_ScreenManager;
}

void SetOrientationFromDefault(int defaultOrientation)
{
    // Indexed by the setting, whose numbering differs from the Orientation enum: setting 0
    // requests 1, while setting 2 requests 4 and setting 3 requests 3.
    constexpr int kOrientations[] = {ScreenManager::kPortrait, ScreenManager::kPortraitUpsideDown,
                                     ScreenManager::kLandscapeRight, ScreenManager::kLandscapeLeft};
    if (defaultOrientation >= 0 && defaultOrientation < 4)
        ScreenManagerInstance().RequestOrientation(kOrientations[defaultOrientation]);
}

void EnableOrientationsFromPlayerSettings()
{
    // Checked before the screen manager is fetched, so without settings this may run even when no
    // screen manager exists.
    const PlayerSettings* settings = PlayerSettingsIfLoaded();
    if (settings == nullptr)
        return;
    ScreenManager& screen = ScreenManagerInstance();
    // Every call re-evaluates the interface orientation, so the platform sees the intermediate
    // masks as well as the final one.
    screen.EnableOrientation(ScreenManager::kPortraitMask, settings->allowedAutorotateToPortrait);
    screen.EnableOrientation(ScreenManager::kPortraitUpsideDownMask, settings->allowedAutorotateToPortraitUpsideDown);
    screen.EnableOrientation(ScreenManager::kLandscapeRightMask, settings->allowedAutorotateToLandscapeRight);
    screen.EnableOrientation(ScreenManager::kLandscapeLeftMask, settings->allowedAutorotateToLandscapeLeft);
}
