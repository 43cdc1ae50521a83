/*
 * Keeps the main screen as a static object and the external ones in an owned list. Connecting and
 * disconnecting work at the end of that list and announce themselves through the notification
 * center, passing the screen's address as the sender.
 */
#include "Platform/UIKit/DisplayScreen.h"

#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/NotificationCenter.h"

namespace {

// Held by pointer so that a screen's address survives growth of the list.
std::vector<std::unique_ptr<DisplayScreen>>& ExternalScreens()
{
    static std::vector<std::unique_ptr<DisplayScreen>> screens;
    return screens;
}

}  // namespace

DisplayScreen& DisplayScreen::Main()
{
    static DisplayScreen screen{MainTag{}};
    return screen;
}

DisplayScreen::DisplayScreen(MainTag) : m_IsMain(true) {}

DisplayScreen::DisplayScreen(double pixelWidth, double pixelHeight, double scale)
    : m_PixelWidth(pixelWidth), m_PixelHeight(pixelHeight), m_Scale(scale)
{
}

DisplaySize DisplayScreen::PreferredModeSize() const
{
    // The built-in screen's pixels are the headless screen's, as it is now.
    if (m_IsMain) {
        const HeadlessScreen& screen = GetHeadlessScreen();
        return {static_cast<double>(screen.GetSurfaceWidth()), static_cast<double>(screen.GetSurfaceHeight())};
    }
    return {m_PixelWidth, m_PixelHeight};
}

DisplaySize DisplayScreen::Bounds() const
{
    const DisplaySize pixels = PreferredModeSize();
    // Pixels to points: 1920 x 1080 at scale 2 gives 960 x 540.
    return {pixels.width / m_Scale, pixels.height / m_Scale};
}

std::vector<DisplayScreen*> ConnectedScreens()
{
    // The main screen comes first. The list is a snapshot, and its external pointers dangle once
    // their screen is disconnected.
    std::vector<DisplayScreen*> screens{&DisplayScreen::Main()};
    for (const std::unique_ptr<DisplayScreen>& screen : ExternalScreens())
        screens.push_back(screen.get());
    return screens;
}

DisplayScreen& ConnectExternalScreen(double pixelWidth, double pixelHeight, double scale,
                                     NotificationCenter& notifications)
{
    // Added before the notification, so observers calling ConnectedScreens already find it.
    DisplayScreen& screen = *ExternalScreens().emplace_back(std::make_unique<DisplayScreen>(pixelWidth, pixelHeight, scale));
    notifications.Post(kScreenDidConnectNotification, &screen);
    return screen;
}

bool DisconnectLastExternalScreen(NotificationCenter& notifications)
{
    std::vector<std::unique_ptr<DisplayScreen>>& screens = ExternalScreens();
    if (screens.empty())
        return false;
    // Observers still see the screen while they hear of its departure.
    notifications.Post(kScreenDidDisconnectNotification, screens.back().get());
    // Destroys the screen, so observers must have dropped their pointers by the time Post returns.
    screens.pop_back();
    return true;
}
