#pragma once

// The device's screen on a host without a display: a render surface of a set
// size in pixels, refreshed at 60 Hz, with no orientation sensor (its
// density is the device profile's, ScreenDPI). The host
// configures it at launch (tests do too). Main thread only.
class HeadlessScreen {
public:
    static constexpr int kRefreshRate = 60;

    // The render surface's size in pixels (1280 x 720 until set).
    int GetSurfaceWidth() const { return m_SurfaceWidth; }
    int GetSurfaceHeight() const { return m_SurfaceHeight; }
    // Negative sizes count as 0.
    void SetSurfaceSize(int width, int height);
    // Whether the application's idle timer is off (the screen never dims).
    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void SetIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }
    // The resolution the game asked for (0 x 0 until it asks); the host sizes
    // its render surface from it. Negative sizes count as 0.
    int GetTargetWidth() const { return m_TargetWidth; }
    int GetTargetHeight() const { return m_TargetHeight; }
    void SetTargetResolution(int width, int height);
    // Matches the interface orientation to the device's; without an
    // orientation sensor the device orientation never changes, so the
    // interface keeps its orientation.
    void ReevaluateInterfaceOrientation() {}

private:
    int m_SurfaceWidth = 1280;
    int m_SurfaceHeight = 720;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    bool m_IdleTimerDisabled = false;
};

// The process's screen.
HeadlessScreen& GetHeadlessScreen();
