#pragma once

#include "Runtime/player/ScreenManager.h"

// The screen manager of this platform. The screen is always full screen; the
// main view reports its size in pixels and its orientation
// (UpdateSurfaceSizeAndOrientation), the surface code the size it rendered
// at (SetCurrentScreenSize), and a requested rendering size is kept in the
// shape of the requested orientation. The sleep timeout drives the
// application's idle timer. Main thread only.
class ScreenManagerIPhone : public ScreenManager {
public:
    // Records the pending request as the base does; then, when width and
    // height are both above 0, keeps them as the requested size, swapped when
    // they do not suit the requested orientation (the current one while
    // automatic rotation is requested): landscape with width < height,
    // portrait with height < width. Otherwise the requested size becomes the
    // pair as given (no request).
    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override;
    // The host's surface follows the request: it becomes the headless
    // screen's target resolution. True.
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    // (current width, current height, 60).
    Resolution GetCurrentResolution() const override;
    // -1 while the idle timer is off, else 15.
    int GetSleepTimeout() const override;
    // -1 turns the idle timer off (the screen never sleeps); any other value
    // turns it on.
    void SetSleepTimeout(int timeout) override;
    // The current rendering size.
    int GetWidth() const override { return m_CurrentWidth; }
    int GetHeight() const override { return m_CurrentHeight; }
    // ScreenDPI.
    float GetDPI() const override;
    // Stores the request, and swaps a requested size that does not suit it.
    void RequestOrientation(int orientation) override;
    // The content's orientation (0 until the view reports one).
    int GetScreenOrientation() const override { return m_CurrentOrientation; }
    // Orientation changes go through RequestOrientation: prints
    // "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n" and does nothing else.
    void SetScreenOrientation(int orientation) override;

    // The main view's size in pixels and orientation: the orientation is
    // fitted to the shape (landscape taller than wide becomes portrait,
    // upside down from 3 and upright from 4; portrait wider than tall becomes
    // landscape, 3 from 1 and 4 from 2), a requested size that does not suit
    // it is swapped, and the current size becomes the requested one where it
    // is above 0, else the view's.
    void UpdateSurfaceSizeAndOrientation(int width, int height, int orientation);
    // The size the main surface was made at becomes the current size, and the
    // cameras' window (when the camera registry exists).
    void SetCurrentScreenSize(int width, int height);

    int GetSurfacePixelWidth() const { return m_SurfacePixelWidth; }
    int GetSurfacePixelHeight() const { return m_SurfacePixelHeight; }
    // The requested rendering size (0 or less: none).
    int GetRequestedWidth() const { return m_RequestedSizeWidth; }
    int GetRequestedHeight() const { return m_RequestedSizeHeight; }
    // The orientation the game asks for (1 to 4, 5 automatic rotation; 0 unset).
    int GetRequestedScreenOrientation() const { return m_RequestedScreenOrientation; }

private:
    void SwapRequestedSizeToSuit(int orientation);

    int m_SurfacePixelWidth = 0;
    int m_SurfacePixelHeight = 0;
    int m_CurrentWidth = 0;
    int m_CurrentHeight = 0;
    int m_RequestedSizeWidth = -1;
    int m_RequestedSizeHeight = -1;
    int m_CurrentOrientation = 0;
    int m_RequestedScreenOrientation = 0;
};
