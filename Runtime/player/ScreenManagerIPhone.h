#pragma once

#include "Runtime/player/ScreenManager.h"

// The screen manager of this platform: size, refresh rate and DPI come from
// the device's screen (HeadlessScreen), and the sleep timeout drives the
// application's idle timer.
class ScreenManagerIPhone : public ScreenManager {
public:
    // The game's resolution becomes the screen's target resolution, which the
    // host sizes its render surface from; the full-screen part and the refresh
    // rate do not apply. True.
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    // (surface width, surface height, 60).
    Resolution GetCurrentResolution() const override;
    // The render surface's size in pixels.
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    // -1 turns the idle timer off (the screen never sleeps); any other value
    // turns it on.
    void SetSleepTimeout(int timeout) override;
};
