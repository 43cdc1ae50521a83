#pragma once

#include <memory>
#include <string>
#include <vector>

class NotificationCenter;

// A size in points or pixels, as the screens and views measure it.
struct DisplaySize {
    double width = 0.0;
    double height = 0.0;
};

// A screen the device offers: the built-in one (its pixel size is the
// headless screen's, HeadlessScreen.h, at scale 1) or an external one that
// an input script connects with a size and a scale. Its bounds are points;
// its current mode is the preferred one (the pixel size). Main thread only.
class DisplayScreen {
public:
    // The built-in screen of the process.
    static DisplayScreen& Main();

    // An external screen of width x height pixels at `scale` pixels a point.
    DisplayScreen(double pixelWidth, double pixelHeight, double scale);

    bool IsMain() const { return m_IsMain; }
    // Bounds in points: the pixel size over the scale.
    DisplaySize Bounds() const;
    double Scale() const { return m_Scale; }
    // Every screen of this host answers a native scale (its scale).
    double NativeScale() const { return m_Scale; }
    // The preferred mode's size in pixels; the current mode is made it.
    DisplaySize PreferredModeSize() const;
    DisplaySize CurrentModeSize() const { return m_CurrentMode; }
    void SetCurrentModeToPreferred() { m_CurrentMode = PreferredModeSize(); }
    int OverscanCompensation() const { return m_OverscanCompensation; }
    void SetOverscanCompensation(int compensation) { m_OverscanCompensation = compensation; }

private:
    struct MainTag {};
    explicit DisplayScreen(MainTag);

    bool m_IsMain = false;
    double m_PixelWidth = 0.0;
    double m_PixelHeight = 0.0;
    double m_Scale = 1.0;
    DisplaySize m_CurrentMode;
    int m_OverscanCompensation = 0;
};

// The notifications a screen's coming and going posts (NotificationCenter.h),
// with the screen as the object.
inline constexpr const char* kScreenDidConnectNotification = "UIScreenDidConnectNotification";
inline constexpr const char* kScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

// The screens the device offers: the built-in one first, then the external
// ones in the order they connected.
std::vector<DisplayScreen*> ConnectedScreens();
// Connects an external screen (kept until it disconnects) and posts
// kScreenDidConnectNotification for it.
DisplayScreen& ConnectExternalScreen(double pixelWidth, double pixelHeight, double scale,
                                     NotificationCenter& notifications);
// Posts kScreenDidDisconnectNotification for the external screen connected
// last, then lets it go; false when none is connected.
bool DisconnectLastExternalScreen(NotificationCenter& notifications);
