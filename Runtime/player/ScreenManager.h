#pragma once

#include <vector>

class LowerResBlitTexture;

// The engine's view of the display: size and full-screen state, the pending
// resolution request, orientation, cursor state and sleep timeout.
//
// A plain engine object (not serialized): one exists per process, made by
// CreateScreenManager as the platform's subclass, which overrides what needs
// the device; the base keeps the state and gives every operation a neutral
// default. Resolution and full-screen requests are stored during a frame and
// applied at its end by HandlePendingResolutionRequest. Main thread only.
class ScreenManager {
public:
    struct Resolution {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
    };

    // Orientation bits of EnableOrientation.
    enum OrientationMask : int {
        kPortraitMask = 1,
        kPortraitUpsideDownMask = 2,
        kLandscapeLeftMask = 4,
        kLandscapeRightMask = 8,
    };
    // Orientations of GetScreenOrientation / RequestOrientation.
    enum Orientation : int {
        kPortrait = 1,
        kPortraitUpsideDown = 2,
        kLandscapeLeft = 3,
        kLandscapeRight = 4,
        kAutoRotation = 5,
    };

    ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;
    // Destroys the lower-resolution blit texture when one was made.
    virtual ~ScreenManager();

    // Stores the pending request; -1 leaves a part unset (full screen: 0
    // windowed, 1 full screen).
    virtual void RequestResolution(int width, int height, int fullscreen, int refreshRate);
    // Applies the pending request: a resolution whose width and height are both
    // set goes through one SetResolutionImmediate together with its full-screen
    // part, and the whole request is cleared; otherwise a pending full-screen
    // part alone goes through SetIsFullscreen and only it is cleared. Returns
    // whether anything was applied.
    virtual bool HandlePendingResolutionRequest();
    // Changes the display mode at once; false (nothing changes) in the base.
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    // Empty in the base.
    virtual std::vector<Resolution> GetResolutions() const;
    // (GetWidth, GetHeight, 0) in the base.
    virtual Resolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const;
    virtual void SetShowCursor(bool show);
    virtual bool GetLockCursor() const;
    virtual void SetLockCursor(bool lock);
    // -1 in the base.
    virtual int GetSleepTimeout() const;
    virtual void SetSleepTimeout(int timeout);
    virtual bool GetCursorInsideWindow() const;
    // Stores it and re-applies the cursor visibility.
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    // 0 in the base.
    virtual float GetDPI() const;
    virtual bool GetIsFullscreen() const;
    virtual bool IsStereoEnabled() const;
    virtual void RequestOrientation(int orientation);
    virtual int GetScreenOrientation() const;
    virtual void SetScreenOrientation(int orientation);
    // Rounds to the nearest pixel; a negative or non-number size counts as 0
    // and sizes are capped at the largest int.
    virtual void SetSize(float width, float height);
    // Sets or clears the mask's bits among the enabled orientations, then has
    // the platform re-evaluate the interface orientation.
    virtual void EnableOrientation(int mask, bool enabled);

    // Through SetResolutionImmediate (current size, refresh rate 0) when the
    // value differs from GetIsFullscreen.
    void SetIsFullscreen(bool fullscreen);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // Disallowing also unlocks the cursor.
    void SetAllowCursorLock(bool allow);
    int GetEnabledOrientations() const { return m_EnabledOrientations; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    // The resolution request still to be applied (-1 fields: none), and its
    // full-screen part (-1: none).
    Resolution GetRequestedResolution() const
    {
        return {m_RequestedWidth, m_RequestedHeight, m_RequestedRefreshRate};
    }
    int GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    // The texture that wraps a surface rendered below the screen's resolution;
    // made on first use (a new run-time object, reset, awakened, hidden and
    // not saved: hide flags 13) and kept until the screen manager goes.
    LowerResBlitTexture& GetLowerResBlitTexture();

protected:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullscreen = -1;
    int m_RequestedRefreshRate = -1;
    bool m_ShowCursor = true;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_IsFullscreen = false;
    unsigned int m_Width = 0;
    unsigned int m_Height = 0;
    int m_EnabledOrientations = 0;
    int m_ScreenOrientation = kPortrait;
    int m_RequestedOrientation = 0;
    LowerResBlitTexture* m_LowerResBlitTexture = nullptr;
};

// Creates the platform's screen manager and makes it the process-wide one.
// While one exists it is returned as it is.
ScreenManager& CreateScreenManager();
// Destroys the process-wide screen manager; nothing when there is none.
void ReleaseScreenManager();
// The process-wide screen manager. Precondition: CreateScreenManager ran.
ScreenManager& ScreenManagerInstance();
// The process-wide screen manager, or null when none was created.
ScreenManager* FindScreenManager();

// Requests the orientation of a default-orientation setting: 0 portrait,
// 1 portrait upside down, 2 landscape right, 3 landscape left; other values
// do nothing.
void SetOrientationFromDefault(int defaultOrientation);
// Enables each auto-rotation orientation the player settings allow and
// disables the others (portrait, upside down, landscape right, landscape
// left). Nothing while no player settings are loaded.
void EnableOrientationsFromPlayerSettings();
